// Surfaces: premultiplication on load, texture creation per GL context (with a retry at
// power-of-two size for GLs that refuse other sizes) and pixel updates.
#include "framework/graphics/surface.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/app/bb_game.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/image_decode.h"

namespace {

unsigned int FormatForDepth(int depth) {
  switch (depth) {
    case 1:
      return GL_LUMINANCE;
    case 2:
      return GL_LUMINANCE_ALPHA;
    case 3:
      return GL_RGB;
    default:
      return GL_RGBA;
  }
}

int NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

// GL errors are sticky until read; only the one raised by our own allocation matters.
void DrainGlErrors() {
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

gxtkSurface::~gxtkSurface() {
  Discard();
}

void gxtkSurface::DropTexture() {
  // A texture of an earlier context went with that context; a texture of the current
  // one is ours to delete (only while a context is current to delete it in).
  if (texture != 0 && TextureCurrent() && gxtkGraphics::ContextCurrent()) glDeleteTextures(1, &texture);
  texture = 0;
  textureSeq = -1;
}

void gxtkSurface::Discard() {
  DropTexture();
  data.reset();
  source = String();
}

bool gxtkSurface::TextureCurrent() const {
  return textureSeq >= 0 && textureSeq == gxtkGraphics::ContextGeneration();
}

namespace {

// Premultiply so that blending with (1, 1 - source alpha) gives straight alpha's look.
void Premultiply(unsigned char* pixels, int w, int h, int d) {
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  unsigned char* p = pixels;
  if (d == 2) {
    for (std::size_t i = 0; i < count; ++i, p += 2) p[0] = static_cast<unsigned char>(p[0] * p[1] / 255);
  } else if (d == 4) {
    for (std::size_t i = 0; i < count; ++i, p += 4) {
      const int a = p[3];
      p[0] = static_cast<unsigned char>(p[0] * a / 255);
      p[1] = static_cast<unsigned char>(p[1] * a / 255);
      p[2] = static_cast<unsigned char>(p[2] * a / 255);
    }
  }
}

}  // namespace

void gxtkSurface::SetData(unsigned char* pixels, int w, int h, int d) {
  data.reset(pixels);
  width = w;
  height = h;
  depth = d;
  format = FormatForDepth(d);
  if (pixels) Premultiply(pixels, w, h, d);
}

PixelBuffer gxtkSurface::ReadSource() const {
  if (source.Empty() || !BBGame::_game) return nullptr;
  int w = 0, h = 0, d = 0;
  PixelBuffer pixels(BBGame::_game->LoadImageData(source, &w, &h, &d));
  // A file replaced by a picture of another shape cannot stand in for this one.
  if (!pixels || w != width || h != height || d != depth) return nullptr;
  Premultiply(pixels.get(), w, h, d);
  return pixels;
}

namespace {

// Bytes of decoded rows gathered before each upload: fewer, larger uploads than one per
// row, with a buffer far smaller than the picture.
constexpr std::size_t kStripBytes = 256 * 1024;

// Only the picture's size and channel count; the rows are decoded and dropped.
class SizeOnly : public ImageRowSink {
 public:
  bool Begin(int w, int h, int d) override {
    width = w;
    height = h;
    depth = d;
    return true;
  }
  void Row(int /*y*/, unsigned char* /*pixels*/) override {}
  int width = 0, height = 0, depth = 0;
};

// Premultiplies rows and uploads them to the bound texture in strips: whole rows, or
// the columns [bandX, bandX + bandWidth) of each.
class TextureStrips : public ImageRowSink {
 public:
  TextureStrips(int w, int h, int d, unsigned int f, int bx, int bw)
      : width(w), height(h), depth(d), format(f), bandX(bx), bandWidth(bw > 0 ? bw : w) {}
  bool Begin(int w, int h, int d) override {
    // A file replaced by a picture of another shape cannot stand in for this one.
    if (w != width || h != height || d != depth) return false;
    rowBytes = static_cast<std::size_t>(bandWidth) * static_cast<std::size_t>(d);
    stripRows = std::max<std::size_t>(1, kStripBytes / rowBytes);
    strip.resize(std::min(stripRows, static_cast<std::size_t>(h)) * rowBytes);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
  }
  void Row(int y, unsigned char* pixels) override {
    unsigned char* band = pixels + static_cast<std::size_t>(bandX) * static_cast<std::size_t>(depth);
    Premultiply(band, bandWidth, 1, depth);
    std::memcpy(strip.data() + filled * rowBytes, band, rowBytes);
    if (++filled < stripRows && y + 1 < height) return;
    const int first = y + 1 - static_cast<int>(filled);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, bandWidth, static_cast<int>(filled),
                    static_cast<GLenum>(format), GL_UNSIGNED_BYTE, strip.data());
    filled = 0;
  }

 private:
  int width, height, depth;
  unsigned int format;
  int bandX, bandWidth;
  std::size_t rowBytes = 0;
  std::size_t stripRows = 1;
  std::size_t filled = 0;
  std::vector<unsigned char> strip;
};

}  // namespace

bool gxtkSurface::CheckSource(const String& path) {
  if (!BBGame::_game) return false;
  UniqueFile file = BBGame::_game->OpenFile(path, "rb");
  SizeOnly size;
  if (!file || !StreamImageFile(file.get(), size)) return false;
  SetData(nullptr, size.width, size.height, size.depth);
  source = path;
  return true;
}

bool gxtkSurface::StreamSource() const {
  if (source.Empty() || !BBGame::_game) return false;
  UniqueFile file = BBGame::_game->OpenFile(source, "rb");
  TextureStrips strips(width, height, depth, format, bandX, bandWidth);
  return file && StreamImageFile(file.get(), strips);
}

void gxtkSurface::KeepColumns(int x, int w) {
  const bool band =
      w > 0 && w < width && (w & (w - 1)) == 0 && width % w == 0 && x >= 0 && x % w == 0 && x + w <= width;
  bandX = band ? x : 0;
  bandWidth = band ? w : 0;
}

void gxtkSurface::SetEmpty(int w, int h) {
  data.reset();
  width = w;
  height = h;
  depth = 4;
  format = GL_RGBA;
}

void gxtkSurface::SetSubData(int x, int y, int w, int h, const int* src, int pitch) {
  if (format != GL_RGBA || !src) return;
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) return;
  if (bandWidth > 0) {
    // The program may write anywhere: the texture holds the whole picture again.
    DropTexture();
    bandX = bandWidth = 0;
  }
  if (!data) {
    // Pixels the program writes exist nowhere else: from now on memory holds them all.
    data = ReadSource();
    if (!data)
      data.reset(static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(width) * height, 4)));
    if (!data) return;
  }
  source = String();
  for (int i = 0; i < h; ++i) {
    const int* row = src + static_cast<std::ptrdiff_t>(i) * pitch;
    unsigned char* out = data.get() + (static_cast<std::size_t>(y + i) * width + x) * 4;
    for (int j = 0; j < w; ++j, out += 4) {
      const auto p = static_cast<std::uint32_t>(row[j]);
      const unsigned a = p >> 24;
      out[0] = static_cast<unsigned char>(((p >> 16) & 255) * a / 255);
      out[1] = static_cast<unsigned char>(((p >> 8) & 255) * a / 255);
      out[2] = static_cast<unsigned char>((p & 255) * a / 255);
      out[3] = static_cast<unsigned char>(a);
    }
  }
  if (!TextureCurrent() || !gxtkGraphics::ContextCurrent()) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const unsigned char* first = data.get() + (static_cast<std::size_t>(y) * width + x) * 4;
  if (w == width) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, first);
  } else {
    // Rows of a narrower rectangle are not contiguous in `data`: one upload per row.
    for (int i = 0; i < h; ++i) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + i, w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      first + static_cast<std::size_t>(i) * width * 4);
    }
  }
}

void gxtkSurface::Bind() {
  if (!gxtkGraphics::ContextCurrent()) return;
  if (TextureCurrent()) {
    glBindTexture(GL_TEXTURE_2D, texture);
    return;
  }
  // A new context (or none made yet): the old texture name means nothing here.
  textureSeq = gxtkGraphics::ContextGeneration();
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  // A band repeats across the picture's width (KeepColumns).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, bandWidth > 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  DrainGlErrors();
  const int keptWidth = bandWidth > 0 ? bandWidth : width;
  int texWidth = keptWidth, texHeight = height;
  const auto fmt = static_cast<GLenum>(format);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt), texWidth, texHeight, 0, fmt, GL_UNSIGNED_BYTE,
               nullptr);
  if (glGetError() != GL_NO_ERROR) {
    texWidth = NextPowerOfTwo(keptWidth);
    texHeight = NextPowerOfTwo(height);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(fmt), texWidth, texHeight, 0, fmt, GL_UNSIGNED_BYTE,
                 nullptr);
  }
  uScale = 1.0f / static_cast<float>(texWidth > 0 ? texWidth : 1);
  vScale = 1.0f / static_cast<float>(texHeight > 0 ? texHeight : 1);
  // Decoding straight into the texture keeps no second copy of the picture in memory.
  if (!data && StreamSource()) return;
  if (!data && !source.Empty()) {
    data = ReadSource();
    // Unreadable now: a transparent picture rather than whatever the new texture holds.
    if (!data) {
      data.reset(static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(width) * height, depth)));
    }
  }
  if (data) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, bandX);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, keptWidth, height, fmt, GL_UNSIGNED_BYTE, data.get());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  }
  // The texture is now the one copy of a picture that can be read again from its file.
  if (!source.Empty()) data.reset();
}
