// The graphics module's state and functions over the device.
#include "framework/graphics/graphics_module.h"

#include <cmath>

#include "framework/app/app_module.h"
#include "framework/app/data_path.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/surface.h"

namespace {

gxtkGraphics* device = nullptr;        // for loading at any time
gxtkGraphics* renderDevice = nullptr;  // device between BeginRender and EndRender
// Replaced as a whole by InitGraphicsModule, so a pointer from GetGraphicsContext must not be kept
// across that call.
std::unique_ptr<GraphicsContext> context = std::make_unique<GraphicsContext>();

constexpr int kBuiltinFontFrames = 96;
constexpr int kBuiltinFirstChar = 32;

// Has to follow every write to the six matrix fields: without the dirty mark, Validate returns
// early and the device goes on using the old matrix.
void MatrixChanged(GraphicsContext& g) {
  g.transformed = (g.a != 1 || g.b != 0 || g.c != 0 || g.d != 1 || g.tx != 0 || g.ty != 0) ? 1 : 0;
  g.matrixDirty = 1;
}

// Guards the frames[frame] lookups in the drawing functions, which do no range check of their own.
bool ValidFrame(const Image& image, int frame) {
  return image.surface && frame >= 0 && frame < image.Frames();
}

}  // namespace

// The flag is cleared even with no render device; BeginRender marks the matrix dirty again, so a
// new frame still hands it over.
void GraphicsContext::Validate() {
  if (!matrixDirty) return;
  if (renderDevice) renderDevice->SetMatrix(a, b, c, d, tx, ty);
  matrixDirty = 0;
}

void InitGraphicsModule() {
  context = std::make_unique<GraphicsContext>();
  device = nullptr;
  renderDevice = nullptr;
}

GraphicsContext* GetGraphicsContext() {
  return context.get();
}

// The pointer is not owned. Null also ends drawing at once, while another device takes over
// drawing only at the next BeginRender.
void SetGraphicsDevice(gxtkGraphics* dev) {
  device = dev;
  if (!dev) renderDevice = nullptr;
}

gxtkGraphics* GetGraphicsDevice() {
  return device;
}

gxtkGraphics* GetRenderDevice() {
  return renderDevice;
}

void BeginRender() {
  // Comes first so that the setters below reach the device as well as the context. The matrix is
  // only marked dirty here and goes out with the first draw.
  renderDevice = device;
  context->stackDepth = 0;
  SetMatrix(1, 0, 0, 1, 0, 0);
  SetColor(255, 255, 255);
  SetAlpha(1);
  SetBlend(0);
  SetScissor(0, 0, static_cast<float>(DeviceWidth()), static_cast<float>(DeviceHeight()));
}

void EndRender() {
  renderDevice = nullptr;
}

void SetColor(float r, float g, float b) {
  context->colorR = r;
  context->colorG = g;
  context->colorB = b;
  if (renderDevice) renderDevice->SetColor(r, g, b);
}

void SetAlpha(float alpha) {
  context->alpha = alpha;
  if (renderDevice) renderDevice->SetAlpha(alpha);
}

void SetBlend(int blend) {
  context->blend = blend;
  if (renderDevice) renderDevice->SetBlend(blend);
}

// Not recorded in the context, so a call outside a frame has no effect.
void SetOpaque(bool on) {
  if (renderDevice) renderDevice->SetOpaque(on);
}

void SetScissor(float x, float y, float w, float h) {
  context->scissorX = x;
  context->scissorY = y;
  context->scissorW = w;
  context->scissorH = h;
  if (renderDevice) {
    // The context keeps the fractions; the device gets values cut toward zero, so 10.7 becomes 10.
    renderDevice->SetScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                             static_cast<int>(h));
  }
}

void SetFont(std::shared_ptr<Image> font, int firstChar) {
  if (!font) {
    // A failed load leaves builtinFont null, so the next call with a null font tries again. The
    // caller's firstChar is ignored on this path.
    if (!context->builtinFont)
      context->builtinFont = LoadImage("kesh_font.png", kBuiltinFontFrames, Image::PadX);
    context->font = context->builtinFont;
    context->fontFirstChar = kBuiltinFirstChar;
    return;
  }
  context->font = std::move(font);
  context->fontFirstChar = firstChar;
}

std::shared_ptr<Image> GetFont() {
  return context->font;
}

void SetMatrix(float a, float b, float c, float d, float tx, float ty) {
  GraphicsContext& g = *context;
  g.a = a;
  g.b = b;
  g.c = c;
  g.d = d;
  g.tx = tx;
  g.ty = ty;
  MatrixChanged(g);
}

void SetMatrix2(std::span<const float> m) {
  if (m.size() < 6) return;
  SetMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void Transform(float a, float b, float c, float d, float tx, float ty) {
  GraphicsContext& g = *context;
  // The old values are copied first because each new field mixes several of them. After
  // Translate(10, 20), Scale(2, 3) gives a = 2, d = 3, tx = 10, ty = 20, so the point (1, 1) lands
  // on (12, 23).
  const float A = g.a, B = g.b, C = g.c, D = g.d, TX = g.tx, TY = g.ty;
  g.a = a * A + b * C;
  g.b = a * B + b * D;
  g.c = c * A + d * C;
  g.d = c * B + d * D;
  g.tx = tx * A + ty * C + TX;
  g.ty = tx * B + ty * D + TY;
  MatrixChanged(g);
}

void Transform2(std::span<const float> m) {
  if (m.size() < 6) return;
  Transform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void Translate(float x, float y) {
  Transform(1, 0, 0, 1, x, y);
}

void Scale(float x, float y) {
  Transform(x, 0, 0, y, 0, 0);
}

void Rotate(float angle) {
  const float r = angle * kD2R;
  const auto cr = static_cast<float>(std::cos(static_cast<double>(r)));
  const auto sr = static_cast<float>(std::sin(static_cast<double>(r)));
  // The minus sign sits in b because y grows downward: at 90 degrees the point (1, 0) goes to
  // about (0, -1), which is up on the screen.
  Transform(cr, -sr, sr, cr, 0, 0);
}

void PushMatrix() {
  GraphicsContext& g = *context;
  // The 33rd nested push needs 198 floats but finds 192, so the stack grows to 384. The pointer
  // below is taken after this, since resizing can move the storage.
  if (static_cast<std::size_t>(g.stackDepth) + 6 > g.matrixStack.size()) {
    g.matrixStack.resize(g.matrixStack.size() * 2, 0.0f);
  }
  float* m = &g.matrixStack[static_cast<std::size_t>(g.stackDepth)];
  m[0] = g.a;
  m[1] = g.b;
  m[2] = g.c;
  m[3] = g.d;
  m[4] = g.tx;
  m[5] = g.ty;
  g.stackDepth += 6;
}

void PopMatrix() {
  GraphicsContext& g = *context;
  if (g.stackDepth < 6) return;  // nothing saved: keep the matrix
  g.stackDepth -= 6;
  const float* m = &g.matrixStack[static_cast<std::size_t>(g.stackDepth)];
  // Going through SetMatrix marks the restored matrix dirty, so the next draw sends it to the
  // device.
  SetMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void DrawRect(float x, float y, float w, float h) {
  if (!renderDevice) return;
  // Must precede the draw: the device transforms points with its current matrix as it queues them.
  context->Validate();
  renderDevice->DrawRect(x, y, w, h);
}

void DrawLine(float x1, float y1, float x2, float y2) {
  if (!renderDevice) return;
  context->Validate();
  renderDevice->DrawLine(x1, y1, x2, y2);
}

void DrawPoly(std::span<const float> verts) {
  if (!renderDevice) return;
  context->Validate();
  renderDevice->DrawPoly(verts);
}

void DrawEllipse(float x, float y, float xr, float yr) {
  if (!renderDevice) return;
  context->Validate();
  // The device wants the bounding box: centre (50, 40) with radii 10 and 5 becomes x 40, y 35,
  // width 20, height 10.
  renderDevice->DrawOval(x - xr, y - yr, xr * 2, yr * 2);
}

void DrawPoly2(std::span<const float> verts, const std::shared_ptr<Image>& image, int frame) {
  if (!renderDevice || !image || !ValidFrame(*image, frame)) return;
  context->Validate();
  const Frame& f = image->frames[static_cast<std::size_t>(frame)];
  // The frame's corner is passed as the origin, so the u, v values in `verts` count texels from
  // the frame, not from the whole surface.
  renderDevice->DrawPoly2(verts, image->surface, static_cast<float>(f.x), static_cast<float>(f.y));
}

void DrawImage(const std::shared_ptr<Image>& image, float x, float y, int frame) {
  if (!renderDevice || !image || !ValidFrame(*image, frame)) return;
  context->Validate();
  const Image& im = *image;
  if (im.flags & Image::WholeSurface) {
    renderDevice->DrawSurface(im.surface, x - im.handleX, y - im.handleY);
  } else {
    const Frame& f = im.frames[static_cast<std::size_t>(frame)];
    renderDevice->DrawSurface2(im.surface, x - im.handleX, y - im.handleY, f.x, f.y, im.width, im.height);
  }
}

void DrawImage2(const std::shared_ptr<Image>& image, float x, float y, float rotation, float scaleX,
                float scaleY, int frame) {
  if (!renderDevice || !image || !ValidFrame(*image, frame)) return;
  const Image& im = *image;
  // The last transform acts first on a point: handle offset, scale, rotation, then position. With
  // handle (8, 8), scale 2, no rotation and position (100, 50), the image's corner goes to (-8,
  // -8), (-16, -16) and finally (84, 34).
  PushMatrix();
  Translate(x, y);
  Rotate(rotation);
  Scale(scaleX, scaleY);
  Translate(-im.handleX, -im.handleY);
  context->Validate();
  if (im.flags & Image::WholeSurface) {
    renderDevice->DrawSurface(im.surface, 0, 0);
  } else {
    const Frame& f = im.frames[static_cast<std::size_t>(frame)];
    renderDevice->DrawSurface2(im.surface, 0, 0, f.x, f.y, im.width, im.height);
  }
  // The queued vertices are already transformed, so restoring the caller's matrix does not move
  // them.
  PopMatrix();
}

std::shared_ptr<Image> LoadImage(const String& path, int frameCount, int flags) {
  // Loading needs an installed device but no frame in progress.
  if (!device) return nullptr;
  std::shared_ptr<gxtkSurface> surface = device->LoadSurface(FixDataPath(path));
  if (!surface) return nullptr;
  auto image = std::make_shared<Image>();
  image->Init(std::move(surface), frameCount, flags);
  return image;
}

std::shared_ptr<Image> LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount,
                                  int flags) {
  if (!device) return nullptr;
  std::shared_ptr<gxtkSurface> surface = device->LoadSurface(FixDataPath(path));
  if (!surface) return nullptr;
  // Read before the move below, which can leave `surface` empty.
  const int w = surface->Width(), h = surface->Height();
  auto image = std::make_shared<Image>();
  image->Init2(std::move(surface), 0, 0, frameWidth, frameHeight, frameCount, flags, nullptr, 0, 0, w, h);
  return image;
}

std::shared_ptr<Image> CreateImage(int width, int height, int frameCount, int flags) {
  if (!device) return nullptr;
  // The frames share one surface as a horizontal strip: 4 frames of width 32 need 128 pixels.
  std::shared_ptr<gxtkSurface> surface = device->CreateSurface(width * frameCount, height);
  if (!surface) return nullptr;
  auto image = std::make_shared<Image>();
  image->Init(std::move(surface), frameCount, flags);
  return image;
}
