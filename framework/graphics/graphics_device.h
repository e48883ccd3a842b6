// gxtkGraphics: the one graphics device, a 2D renderer over fixed-function OpenGL. All
// primitives go into a single client-side array of 1024 vertices and are drawn in
// batches; images, fonts and the matrix stack belong to the graphics module above it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "framework/runtime/string.h"

class gxtkSurface;

// One vertex of the batch as GL reads it: position, texture coordinate and the colour
// bytes R, G, B, A (premultiplied).
struct gxtkVertex {
  float x, y, u, v;
  std::uint32_t color;
};
static_assert(sizeof(gxtkVertex) == 20);

class gxtkGraphics {
 public:
  // Every primitive shares this many vertices; a primitive that does not fit flushes.
  static constexpr int kMaxVertices = 1024;
  static constexpr int kMaxQuads = kMaxVertices / 4;
  // Batch kinds; a kind of 5 or more is a convex polygon of that many vertices.
  static constexpr int kPoints = 1;
  static constexpr int kLines = 2;
  static constexpr int kTriangles = 3;
  static constexpr int kQuads = 4;

  // Takes the back-buffer size the platform last reported.
  gxtkGraphics();
  virtual ~gxtkGraphics();
  gxtkGraphics(const gxtkGraphics&) = delete;
  gxtkGraphics& operator=(const gxtkGraphics&) = delete;

  // What the platform tells graphics about its window, so that graphics never asks the
  // window system. A new window is a new GL context: its generation grows and every
  // texture made under an earlier one is gone (surfaces compare generations). Without a
  // current context (before the first window, after the last) no GL call is made.
  static void ContextChanged();
  static void ContextLost();
  // 0 before the first context.
  static int ContextGeneration();
  static bool ContextCurrent();
  // The size in pixels of the framebuffer that the next frame is drawn into.
  static void BackbufferChanged(int width, int height);
  // Clears the whole framebuffer to opaque black, with no device made yet: the start-up
  // frame that the platform shows before the game's devices and pictures are ready.
  static void ClearToBlack();

  virtual int Width() { return width; }
  virtual int Height() { return height; }
  // Sets up the frame (viewport, y-down projection, client arrays, premultiplied
  // blending); returns 1, telling the delegate to go on rendering.
  virtual int BeginRender();
  // Draws what is still queued. Swapping buffers is the main loop's job.
  virtual void EndRender();
  virtual void DiscardGraphics() {}

  // `path` is already a resolved data path. Null when the picture cannot be loaded. The
  // texture is made on the first draw (surface.h).
  virtual std::shared_ptr<gxtkSurface> LoadSurface(const String& path);
  // An empty RGBA surface; its texture is made on first use (contents undefined).
  virtual std::shared_ptr<gxtkSurface> CreateSurface(int width, int height);
  // Decodes through the platform game into `surface`; makes no GL call.
  virtual bool LoadSurface__UNSAFE__(gxtkSurface& surface, const String& path);

  // Drops the queued primitives undrawn and clears the colour buffer (0-255 components).
  virtual void Cls(float r, float g, float b);
  // Colour and alpha travel with each vertex, so neither flushes. Not clamped.
  virtual void SetAlpha(float alpha);
  virtual void SetColor(float r, float g, float b);
  // The vertex colour SetAlpha and SetColor make of these values: what a primitive's
  // pixels follow from, so two colours that pack alike draw alike.
  static std::uint32_t PackColor(float r, float g, float b, float alpha);
  // Mode 1 is additive, anything else premultiplied alpha. Changing the blend function
  // flushes; asking for the one already in force keeps the batch going.
  virtual void SetBlend(int mode);
  // With `on`, primitives replace the pixels they cover (no blending) until it is turned
  // off: for an opaque colour the very bytes blending writes, without reading the pixels
  // underneath. Changing it flushes; each frame starts with it off.
  virtual void SetOpaque(bool on);
  // Window pixels, y downward. The whole window turns the scissor test off.
  virtual void SetScissor(int x, int y, int w, int h);
  // Points are transformed as they are queued, so a new matrix never flushes.
  virtual void SetMatrix(float a, float b, float c, float d, float tx, float ty);

  virtual void DrawPoint(float x, float y);
  virtual void DrawRect(float x, float y, float w, float h);
  virtual void DrawLine(float x1, float y1, float x2, float y2);
  virtual void DrawOval(float x, float y, float w, float h);
  // x, y pairs; one polygon of size/2 vertices, nothing unless 1..1024 vertices.
  virtual void DrawPoly(std::span<const float> verts);
  // x, y, u, v quadruples with u, v in texels relative to (srcX, srcY).
  virtual void DrawPoly2(std::span<const float> verts, const std::shared_ptr<gxtkSurface>& surface,
                         float srcX, float srcY);
  virtual void DrawSurface(const std::shared_ptr<gxtkSurface>& surface, float x, float y);
  virtual void DrawSurface2(const std::shared_ptr<gxtkSurface>& surface, float x, float y, int srcX, int srcY,
                            int srcW, int srcH);
  // Reads a w x h window rectangle (y downward) as 0xAARRGGBB ints, row i at
  // offset + i * pitch. Does nothing when `pixels` is too short.
  virtual void ReadPixels(std::span<int> pixels, int x, int y, int w, int h, int offset, int pitch);
  virtual void WritePixels2(gxtkSurface& surface, std::span<const int> pixels, int x, int y, int w, int h,
                            int offset, int pitch);

  // Reserves `count` vertices of a primitive of `kind` on `surface` (null: untextured),
  // flushing first when the pending batch is of another kind or surface or is full.
  gxtkVertex* Begin(int kind, int count, const std::shared_ptr<gxtkSurface>& surface);
  // Draws and empties the pending batch; nothing when it is empty.
  void Flush();

  // The number of segments DrawOval uses for radii rx, ry under the current matrix.
  int OvalSegments(float rx, float ry) const;

  int BatchKind() const { return batchKind; }
  int BatchCount() const { return batchCount; }
  const gxtkVertex* Vertices() const { return vertexBuffer.data(); }
  std::uint32_t PackedColor() const { return packedColor; }

  // Non-empty flushes and GL draw calls since the device was made (a polygon batch is
  // one flush but one draw call per polygon). Benchmarks and tests count with these.
  long long flushCount = 0;
  long long drawCallCount = 0;
  // When set, every SetBlend flushes, even when the blend function stays the same: the
  // device's first behaviour, kept to compare draw calls and pictures against.
  bool flushOnEveryBlend = false;
  // When set, an untextured opaque rectangle that covers the whole window (the game's
  // background) is drawn as a clear to its colour: the same pixels at a fraction of the
  // cost. Cleared to compare pictures against the plain fill.
  bool fillAsClear = true;
  // Rectangles drawn as clears since the device was made.
  long long clearFillCount = 0;
  // Flushes whose texture (none counts as one) differs from the flush before it in the
  // frame: what makes the software driver copy its texture state.
  long long textureSwitchCount = 0;

 private:
  void TakeBackbufferSize();
  // True when DrawRect(x, y, w, h) may be drawn as a clear (see fillAsClear).
  bool CoversWindowOpaquely(float x, float y, float w, float h) const;
  // Applies the matrix to (x, y) in place.
  void Transform(float& x, float& y) const {
    if (!transformed) return;
    const float px = x;
    x = a * px + c * y + tx;
    y = b * px + d * y + ty;
  }
  // Queues a textured quad at (x, y, w, h) showing texels (u0, v0)-(u1, v1), already
  // scaled to texture coordinates.
  void TexturedQuad(const std::shared_ptr<gxtkSurface>& surface, float x, float y, float w, float h, float u0,
                    float v0, float u1, float v1);

  int width = 0;
  int height = 0;
  std::uint32_t packedColor = 0xffffffff;
  float red = 255, green = 255, blue = 255;
  float alpha = 1;
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool transformed = false;
  bool additiveBlend = false;  // the blend function in force: (1, 1) or (1, 1 - src alpha)
  bool opaque = false;         // blending off (SetOpaque)
  bool scissored = false;      // the scissor test is on
  std::array<gxtkVertex, kMaxVertices> vertexBuffer{};
  // The six indices of each quad's two triangles, so a batch of up to 256 quads is one
  // indexed draw.
  std::array<std::uint16_t, kMaxQuads * 6> quadIndices{};
  int batchKind = 0;
  int batchCount = 0;
  // The texture of the frame's previous flush (0: none), for textureSwitchCount.
  unsigned int lastFlushTexture = 0;
  bool anyFlushThisFrame = false;
  // Untextured primitives keep GL's texturing off rather than sampling a white texel:
  // it would spare llvmpipe two pixel programs (about 0.3 MiB) but sampling a texel per
  // pixel doubles the CPU of large translucent fills (the pause screen's shade).
  std::shared_ptr<gxtkSurface> batchSurface;
};
