// gxtkSurface: a picture as a GL texture, made on its first use in each GL context.
// A picture read from a file is held once, by its texture: the file is decoded again
// when a texture is made from it (first draw, new GL context). Pixels written by the
// program (SetSubData) have no file behind them and stay in memory. Loading and
// creating surfaces is the device's job (graphics_device.h); images cut them into frames.
#pragma once

#include <cstdlib>
#include <memory>

#include "framework/runtime/string.h"

struct PixelFree {
  void operator()(unsigned char* p) const { std::free(p); }
};
using PixelBuffer = std::unique_ptr<unsigned char, PixelFree>;

class gxtkSurface {
 public:
  gxtkSurface() = default;
  virtual ~gxtkSurface();
  gxtkSurface(const gxtkSurface&) = delete;
  gxtkSurface& operator=(const gxtkSurface&) = delete;

  // Deletes the texture if it belongs to the current context, and frees the pixels.
  virtual void Discard();
  virtual int Width() const { return width; }
  virtual int Height() const { return height; }
  virtual int Loaded() const { return 1; }
  // The finishing step of a load that ran through LoadSurface__UNSAFE__.
  virtual void OnUnsafeLoadComplete() { Bind(); }

  // Takes ownership of `pixels` (malloc'd, rows top-down, depth 1-4 bytes per pixel) and
  // premultiplies them in place. The texture is left alone.
  void SetData(unsigned char* pixels, int width, int height, int depth);
  // A surface with no pixels yet: RGBA, width x height.
  void SetEmpty(int width, int height);
  // The file the pixels were decoded from (a resolved path for the platform game's
  // LoadImageData). Once the texture holds them, the pixels are dropped and read from
  // this file again whenever a new GL context needs the texture.
  void SetSource(const String& path) { source = path; }
  // Takes the size of a picture file, checking that every row of it decodes, without
  // keeping its pixels (the texture reads them again), and makes it the source. False,
  // with the surface left as it was, when the file cannot be checked that way; the
  // whole decode then decides.
  bool CheckSource(const String& path);
  // Drops the decoded pixels of a surface that has a source file; they are read again
  // when the texture is made.
  void ReleasePixels() {
    if (!source.Empty()) data.reset();
  }
  // Only columns [x, x + w) of the picture are ever drawn: the texture is made of those
  // alone, w wide, repeating across the picture's width, so that texture coordinates
  // stay those of the whole picture. w must be a power of two that divides the width and
  // x a multiple of it (otherwise the whole picture is kept). Coordinates are then the
  // whole picture's times width / w, a power of two, which scales every interpolated
  // coordinate exactly: nearest sampling picks the texel it picked in the whole
  // picture. Only samples that fall outside the band land elsewhere (the band's other
  // edge rather than the neighbouring column): the frames in the band must have a
  // transparent border, as must the columns beside it. Takes effect when the texture
  // is next made; pixels written by the program (SetSubData) bring the whole back.
  void KeepColumns(int x, int w);
  int BandX() const { return bandX; }
  int BandWidth() const { return bandWidth; }
  // Writes a w x h rectangle of 0xAARRGGBB pixels (source rows `pitch` pixels apart) at
  // (x, y), premultiplied, and updates the texture if it is current. RGBA surfaces only;
  // a rectangle that does not lie inside the surface is ignored.
  void SetSubData(int x, int y, int w, int h, const int* src, int pitch);
  // Binds the texture, creating and filling it first when the current GL context has none
  // (the context generation differs from textureSeq). Does nothing before the first window. A
  // source file that can no longer be read leaves the texture transparent.
  void Bind();
  // True when the texture was made in the current GL context.
  bool TextureCurrent() const;

  const unsigned char* Data() const { return data.get(); }
  int Depth() const { return depth; }
  unsigned int Format() const { return format; }
  int TextureSeq() const { return textureSeq; }
  unsigned int Texture() const { return texture; }
  // Reciprocal texture size: texture coordinates are texel positions times these. The
  // texture can be larger than the picture when GL wants power-of-two sizes.
  float UScale() const { return uScale; }
  float VScale() const { return vScale; }

 private:
  // Deletes the texture if it belongs to the current context; none is made until Bind.
  void DropTexture();
  // Decoded pixels of `source`, premultiplied; empty when unreadable or mismatched.
  PixelBuffer ReadSource() const;
  // Decodes `source` straight into the bound texture, a strip of rows at a time; false
  // when it could not be read that way (then some rows may be filled already).
  bool StreamSource() const;

  PixelBuffer data;
  String source;  // empty: the pixels in `data` are the only copy
  int width = 0;
  int height = 0;
  int depth = 0;
  unsigned int format = 0;  // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA
  int bandX = 0;            // KeepColumns: the columns the texture holds; width 0: all
  int bandWidth = 0;
  int textureSeq = -1;  // context generation when the texture was made; -1: none
  unsigned int texture = 0;
  float uScale = 0;
  float vScale = 0;
};
