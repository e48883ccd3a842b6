// The batched renderer: primitives are transformed on the processor and appended to one
// client-side vertex array; a draw call is issued only when the kind or texture changes,
// the array is full, the blend function changes, the scissor is set, pixels are read,
// or the frame ends.
#include "framework/graphics/graphics_device.h"

#include <GL/gl.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/app/bb_game.h"
#include "framework/graphics/surface.h"

static_assert(std::endian::native == std::endian::little,
              "packedColor is written as one 32-bit value and read by GL as bytes R, G, B, A");

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kMinOvalSegments = 12;

// One window, one GL context at a time in a process: the platform's reports are global.
int contextGeneration = 0;
bool contextCurrent = false;
int backbufferWidth = 0;
int backbufferHeight = 0;

}  // namespace

void gxtkGraphics::ContextChanged() {
  ++contextGeneration;
  contextCurrent = true;
}

void gxtkGraphics::ContextLost() {
  contextCurrent = false;
}

int gxtkGraphics::ContextGeneration() {
  return contextGeneration;
}

bool gxtkGraphics::ContextCurrent() {
  return contextCurrent;
}

void gxtkGraphics::BackbufferChanged(int w, int h) {
  backbufferWidth = w;
  backbufferHeight = h;
}

void gxtkGraphics::ClearToBlack() {
  if (!contextCurrent) return;
  glViewport(0, 0, backbufferWidth, backbufferHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

gxtkGraphics::gxtkGraphics() {
  TakeBackbufferSize();
  for (int q = 0; q < kMaxQuads; ++q) {
    auto* i = &quadIndices[static_cast<std::size_t>(q) * 6];
    const auto base = static_cast<std::uint16_t>(q * 4);
    i[0] = base;
    i[1] = static_cast<std::uint16_t>(base + 1);
    i[2] = static_cast<std::uint16_t>(base + 2);
    i[3] = base;
    i[4] = static_cast<std::uint16_t>(base + 2);
    i[5] = static_cast<std::uint16_t>(base + 3);
  }
}

gxtkGraphics::~gxtkGraphics() = default;

void gxtkGraphics::TakeBackbufferSize() {
  // Without a window the last size stands, as the frame has nowhere else to go.
  if (!contextCurrent) return;
  width = backbufferWidth;
  height = backbufferHeight;
}

int gxtkGraphics::BeginRender() {
  TakeBackbufferSize();
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertexBuffer[0].x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(gxtkVertex), &vertexBuffer[0].u);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(gxtkVertex), &vertexBuffer[0].color);

  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  additiveBlend = false;
  opaque = false;
  glDisable(GL_TEXTURE_2D);
  batchCount = 0;
  anyFlushThisFrame = false;
  return 1;
}

void gxtkGraphics::EndRender() {
  Flush();
  // Do not keep the last batch's surface alive past the frame.
  batchSurface.reset();
}

std::shared_ptr<gxtkSurface> gxtkGraphics::LoadSurface(const String& path) {
  auto surface = std::make_shared<gxtkSurface>();
  // Decoding checked the file and gave the size; the pixels themselves are read again
  // when the picture is first drawn. A picture that is loaded but never drawn so holds no
  // memory. The check decodes row by row where it can (every picture but an interlaced
  // one), so that no whole picture is in memory at a load.
  if (surface->CheckSource(path)) return surface;
  if (!LoadSurface__UNSAFE__(*surface, path)) return nullptr;
  surface->SetSource(path);
  surface->ReleasePixels();
  return surface;
}

std::shared_ptr<gxtkSurface> gxtkGraphics::CreateSurface(int w, int h) {
  // Its texture too comes with the first use; until pixels are written, none is needed.
  auto surface = std::make_shared<gxtkSurface>();
  surface->SetEmpty(w, h);
  return surface;
}

bool gxtkGraphics::LoadSurface__UNSAFE__(gxtkSurface& surface, const String& path) {
  if (!BBGame::_game) return false;
  int w = 0, h = 0, depth = 0;
  unsigned char* pixels = BBGame::_game->LoadImageData(path, &w, &h, &depth);
  if (!pixels) return false;
  surface.SetData(pixels, w, h, depth);
  return true;
}

void gxtkGraphics::Cls(float r, float g, float b) {
  batchCount = 0;  // queued primitives would be covered anyway
  glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void gxtkGraphics::SetAlpha(float value) {
  alpha = value;
  SetColor(red, green, blue);
}

void gxtkGraphics::SetColor(float r, float g, float b) {
  red = r;
  green = g;
  blue = b;
  packedColor = PackColor(r, g, b, alpha);
}

std::uint32_t gxtkGraphics::PackColor(float r, float g, float b, float alpha) {
  // Callers keep colours in 0-255 and alpha in 0-1; a value outside is held at the
  // nearest end rather than spilling into the next byte.
  const auto byte = [](float v) {
    if (!(v > 0)) return 0u;
    return v >= 255.0f ? 255u : static_cast<std::uint32_t>(static_cast<int>(v));
  };
  return (byte(alpha * 255.0f) << 24) | (byte(b * alpha) << 16) | (byte(g * alpha) << 8) | byte(r * alpha);
}

void gxtkGraphics::SetBlend(int mode) {
  const bool additive = mode == 1;
  if (additive == additiveBlend && !flushOnEveryBlend) return;
  Flush();
  additiveBlend = additive;
  glBlendFunc(GL_ONE, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

void gxtkGraphics::SetOpaque(bool on) {
  if (on == opaque) return;
  Flush();
  opaque = on;
  if (on) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
  }
}

void gxtkGraphics::SetScissor(int x, int y, int w, int h) {
  Flush();
  scissored = !(x == 0 && y == 0 && w == Width() && h == Height());
  if (!scissored) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, Height() - y - h, w, h);
  }
}

void gxtkGraphics::SetMatrix(float ma, float mb, float mc, float md, float mtx, float mty) {
  a = ma;
  b = mb;
  c = mc;
  d = md;
  tx = mtx;
  ty = mty;
  transformed = a != 1 || b != 0 || c != 0 || d != 1 || tx != 0 || ty != 0;
}

gxtkVertex* gxtkGraphics::Begin(int kind, int count, const std::shared_ptr<gxtkSurface>& surface) {
  if (kind != batchKind || surface != batchSurface || batchCount + count > kMaxVertices) {
    Flush();
    batchKind = kind;
    batchSurface = surface;
  }
  gxtkVertex* v = &vertexBuffer[static_cast<std::size_t>(batchCount)];
  batchCount += count;
  return v;
}

void gxtkGraphics::Flush() {
  if (batchCount == 0) return;
  ++flushCount;
  const bool textured = batchSurface != nullptr;
  if (textured) {
    glEnable(GL_TEXTURE_2D);
    batchSurface->Bind();
  }
  const unsigned int texture = textured ? batchSurface->Texture() : 0;
  if (anyFlushThisFrame && texture != lastFlushTexture) ++textureSwitchCount;
  anyFlushThisFrame = true;
  lastFlushTexture = texture;
  switch (batchKind) {
    case kPoints:
      glDrawArrays(GL_POINTS, 0, batchCount);
      ++drawCallCount;
      break;
    case kLines:
      glDrawArrays(GL_LINES, 0, batchCount);
      ++drawCallCount;
      break;
    case kTriangles:
      glDrawArrays(GL_TRIANGLES, 0, batchCount);
      ++drawCallCount;
      break;
    case kQuads:
      glDrawElements(GL_TRIANGLES, batchCount / 4 * 6, GL_UNSIGNED_SHORT, quadIndices.data());
      ++drawCallCount;
      break;
    default:
      for (int start = 0; start < batchCount; start += batchKind) {
        glDrawArrays(GL_TRIANGLE_FAN, start, batchKind);
        ++drawCallCount;
      }
      break;
  }
  if (textured) glDisable(GL_TEXTURE_2D);
  batchCount = 0;
}

void gxtkGraphics::DrawPoint(float x, float y) {
  Transform(x, y);
  gxtkVertex* v = Begin(kPoints, 1, nullptr);
  // Half a pixel puts the point on the pixel centre under the y-down projection.
  v->x = x + 0.5f;
  v->y = y + 0.5f;
  v->color = packedColor;
}

void gxtkGraphics::DrawLine(float x1, float y1, float x2, float y2) {
  Transform(x1, y1);
  Transform(x2, y2);
  gxtkVertex* v = Begin(kLines, 2, nullptr);
  v[0].x = x1 + 0.5f;
  v[0].y = y1 + 0.5f;
  v[1].x = x2 + 0.5f;
  v[1].y = y2 + 0.5f;
  v[0].color = v[1].color = packedColor;
}

bool gxtkGraphics::CoversWindowOpaquely(float x, float y, float w, float h) const {
  // Blending (1, 1 - source alpha) with alpha 255 writes the source colour as it is, so
  // an opaque rectangle over every pixel centre leaves exactly what a clear to its
  // colour would: everything drawn before it is hidden. A clear keeps to the scissor box
  // as the rectangle's pixels would.
  return fillAsClear && width > 0 && height > 0 && !transformed && !additiveBlend &&
         (packedColor >> 24) == 255 && w > 0 && h > 0 && x <= 0 && y <= 0 &&
         x + w >= static_cast<float>(width) && y + h >= static_cast<float>(height);
}

void gxtkGraphics::DrawRect(float x, float y, float w, float h) {
  if (CoversWindowOpaquely(x, y, w, h)) {
    // A clear costs the software rasteriser a fraction of a blended fill of the window:
    // it neither reads the old pixels nor shades the new ones. The clear colour is the
    // vertex colour's own bytes, so each channel lands on exactly the same value.
    batchCount = 0;
    const auto channel = [this](int shift) {
      return static_cast<float>((packedColor >> shift) & 255) / 255.0f;
    };
    glClearColor(channel(0), channel(8), channel(16), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ++clearFillCount;
    return;
  }
  float px[4] = {x, x + w, x + w, x};
  float py[4] = {y, y, y + h, y + h};
  gxtkVertex* v = Begin(kQuads, 4, nullptr);
  for (int i = 0; i < 4; ++i) {
    Transform(px[i], py[i]);
    v[i].x = px[i];
    v[i].y = py[i];
    v[i].color = packedColor;
  }
}

int gxtkGraphics::OvalSegments(float rx, float ry) const {
  int segments;
  if (transformed) {
    const float ex = std::sqrt((rx * a) * (rx * a) + (rx * b) * (rx * b));
    const float ey = std::sqrt((ry * c) * (ry * c) + (ry * d) * (ry * d));
    const float sum = ex + ey;
    segments = sum < static_cast<float>(kMaxVertices) ? static_cast<int>(sum) : kMaxVertices;
  } else {
    const auto trunc = [](float r) {
      const float m = std::fabs(r);
      return m < static_cast<float>(kMaxVertices) ? static_cast<int>(m) : kMaxVertices;
    };
    segments = trunc(rx) + trunc(ry);
  }
  // Enough segments that an oval looks round on screen, never more than one batch holds,
  // and a multiple of four so the shape stays symmetric.
  if (segments < kMinOvalSegments) return kMinOvalSegments;
  if (segments > kMaxVertices) return kMaxVertices;
  return segments & ~3;
}

void gxtkGraphics::DrawOval(float x, float y, float w, float h) {
  const float rx = w * 0.5f, ry = h * 0.5f;
  const float cx = x + rx, cy = y + ry;
  const int segments = OvalSegments(rx, ry);
  gxtkVertex* v = Begin(segments, segments, nullptr);
  for (int i = 0; i < segments; ++i) {
    const float theta = static_cast<float>(i) * kTwoPi / static_cast<float>(segments);
    float px = cx + rx * std::cos(theta);
    float py = cy - ry * std::sin(theta);
    Transform(px, py);
    v[i].x = px;
    v[i].y = py;
    v[i].color = packedColor;
  }
}

void gxtkGraphics::DrawPoly(std::span<const float> verts) {
  const int n = static_cast<int>(verts.size() / 2);
  if (n < 1 || n > kMaxVertices) return;
  gxtkVertex* v = Begin(n, n, nullptr);
  for (int i = 0; i < n; ++i) {
    float px = verts[static_cast<std::size_t>(i) * 2], py = verts[static_cast<std::size_t>(i) * 2 + 1];
    Transform(px, py);
    v[i].x = px;
    v[i].y = py;
    v[i].color = packedColor;
  }
}

void gxtkGraphics::DrawPoly2(std::span<const float> verts, const std::shared_ptr<gxtkSurface>& surface,
                             float srcX, float srcY) {
  const int n = static_cast<int>(verts.size() / 4);
  if (n < 1 || n > kMaxVertices || !surface) return;
  // Texture coordinates need the texture's size in this context.
  if (!surface->TextureCurrent()) surface->Bind();
  const float us = surface->UScale(), vs = surface->VScale();
  gxtkVertex* v = Begin(n, n, surface);
  for (int i = 0; i < n; ++i) {
    const float* q = &verts[static_cast<std::size_t>(i) * 4];
    float px = q[0], py = q[1];
    Transform(px, py);
    v[i].x = px;
    v[i].y = py;
    v[i].u = (srcX + q[2]) * us;
    v[i].v = (srcY + q[3]) * vs;
    v[i].color = packedColor;
  }
}

void gxtkGraphics::TexturedQuad(const std::shared_ptr<gxtkSurface>& surface, float x, float y, float w,
                                float h, float u0, float v0, float u1, float v1) {
  float px[4] = {x, x + w, x + w, x};
  float py[4] = {y, y, y + h, y + h};
  const float u[4] = {u0, u1, u1, u0};
  const float tv[4] = {v0, v0, v1, v1};
  gxtkVertex* v = Begin(kQuads, 4, surface);
  for (int i = 0; i < 4; ++i) {
    Transform(px[i], py[i]);
    v[i].x = px[i];
    v[i].y = py[i];
    v[i].u = u[i];
    v[i].v = tv[i];
    v[i].color = packedColor;
  }
}

void gxtkGraphics::DrawSurface(const std::shared_ptr<gxtkSurface>& surface, float x, float y) {
  if (!surface) return;
  if (!surface->TextureCurrent()) surface->Bind();
  const auto w = static_cast<float>(surface->Width()), h = static_cast<float>(surface->Height());
  TexturedQuad(surface, x, y, w, h, 0, 0, w * surface->UScale(), h * surface->VScale());
}

void gxtkGraphics::DrawSurface2(const std::shared_ptr<gxtkSurface>& surface, float x, float y, int srcX,
                                int srcY, int srcW, int srcH) {
  if (!surface) return;
  if (!surface->TextureCurrent()) surface->Bind();
  const float us = surface->UScale(), vs = surface->VScale();
  const auto sx = static_cast<float>(srcX), sy = static_cast<float>(srcY);
  const auto sw = static_cast<float>(srcW), sh = static_cast<float>(srcH);
  TexturedQuad(surface, x, y, sw, sh, sx * us, sy * vs, (sx + sw) * us, (sy + sh) * vs);
}

void gxtkGraphics::ReadPixels(std::span<int> pixels, int x, int y, int w, int h, int offset, int pitch) {
  if (w <= 0 || h <= 0 || offset < 0 || pitch < w) return;
  if (static_cast<long long>(offset) + static_cast<long long>(h - 1) * pitch + w >
      static_cast<long long>(pixels.size())) {
    return;
  }
  Flush();
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // BGRA bytes read as one little-endian int are 0xAARRGGBB. GL counts rows from the
  // bottom; the caller's rows go top-down.
  glReadPixels(x, height - y - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  for (int i = 0; i < h; ++i) {
    const std::uint32_t* src = &rows[static_cast<std::size_t>(h - 1 - i) * static_cast<std::size_t>(w)];
    int* dst = &pixels[static_cast<std::size_t>(offset + i * pitch)];
    for (int j = 0; j < w; ++j) dst[j] = static_cast<int>(src[j]);
  }
}

void gxtkGraphics::WritePixels2(gxtkSurface& surface, std::span<const int> pixels, int x, int y, int w, int h,
                                int offset, int pitch) {
  if (w <= 0 || h <= 0 || offset < 0 || pitch < w) return;
  if (static_cast<long long>(offset) + static_cast<long long>(h - 1) * pitch + w >
      static_cast<long long>(pixels.size())) {
    return;
  }
  surface.SetSubData(x, y, w, h, pixels.data() + offset, pitch);
}
