// The graphics module: the drawing interface application code sees. Free functions keep
// the current drawing state (matrix with a stack, colour, alpha, blend, scissor, font) in
// one GraphicsContext and forward drawing to the device. Only the matrix reaches the
// device lazily, when something is drawn; the rest is passed on at once.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "framework/graphics/image.h"
#include "framework/runtime/angles.h"
#include "framework/runtime/string.h"

class gxtkGraphics;

class GraphicsContext {
 public:
  // Hands the matrix to the render device if it changed since it was last handed over.
  void Validate();

  std::shared_ptr<Image> builtinFont;  // loaded on the first SetFont(null, ...)
  std::shared_ptr<Image> font;         // one frame per character
  int fontFirstChar = 0;               // character code of frame 0
  int stackDepth = 0;                  // floats in use on matrixStack, 6 per saved matrix
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  int transformed = 0;  // the matrix differs from identity
  int matrixDirty = 0;  // changed since it was last given to the device
  float colorR = 0, colorG = 0, colorB = 0;
  float alpha = 0;
  int blend = 0;
  float scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;
  // Saved matrices (a, b, c, d, tx, ty each); 32 levels at first, doubling when full and
  // never shrinking.
  std::vector<float> matrixStack = std::vector<float>(32 * 6);
};

// Starts the module afresh: a new context, no device. Called once at start-up.
void InitGraphicsModule();
GraphicsContext* GetGraphicsContext();

// Installs the device used for loading at any time and for drawing between BeginRender
// and EndRender.
void SetGraphicsDevice(gxtkGraphics* device);
gxtkGraphics* GetGraphicsDevice();
// The device while a frame is being drawn, else null.
gxtkGraphics* GetRenderDevice();

// Starts a frame: identity matrix, empty stack, white, alpha 1, alpha blending, scissor
// over the whole recorded window size.
void BeginRender();
void EndRender();

// State. Without a frame in progress the values are only stored.
void SetColor(float r, float g, float b);
void SetAlpha(float alpha);
void SetBlend(int blend);
// Opaque fills replace the pixels they cover without blending (the same bytes, less
// work); see gxtkGraphics::SetOpaque.
void SetOpaque(bool on);
void SetScissor(float x, float y, float w, float h);
// Null selects the built-in font "kesh_font.png" (96 characters from 32, padded cells),
// loaded on first use; when it cannot be loaded there is no font and no message.
void SetFont(std::shared_ptr<Image> font, int firstChar);
std::shared_ptr<Image> GetFont();

// Matrix. A point passes through the newest transform first, then the older matrix.
void SetMatrix(float a, float b, float c, float d, float tx, float ty);
void SetMatrix2(std::span<const float> m);
void Transform(float a, float b, float c, float d, float tx, float ty);
void Transform2(std::span<const float> m);
void Translate(float x, float y);
void Scale(float x, float y);
// Degrees; a positive angle turns drawing counter-clockwise on the y-down screen.
void Rotate(float angle);
void PushMatrix();
void PopMatrix();

// Drawing, in device pixels before the current matrix. Outside a frame nothing is drawn;
// a missing image or a frame number outside the image draws nothing.
void DrawRect(float x, float y, float w, float h);
void DrawLine(float x1, float y1, float x2, float y2);
void DrawPoly(std::span<const float> verts);
// Centre (x, y), radii xr and yr.
void DrawEllipse(float x, float y, float xr, float yr);
void DrawPoly2(std::span<const float> verts, const std::shared_ptr<Image>& image, int frame);
void DrawImage(const std::shared_ptr<Image>& image, float x, float y, int frame);
// The frame's handle lands on (x, y); rotation (degrees) and scale turn about it.
void DrawImage2(const std::shared_ptr<Image>& image, float x, float y, float rotation, float scaleX,
                float scaleY, int frame);

// Images; paths are game paths (a bare name is a file in the data folder). Null when
// the picture cannot be loaded or made.
std::shared_ptr<Image> LoadImage(const String& path, int frameCount, int flags);
std::shared_ptr<Image> LoadImage2(const String& path, int frameWidth, int frameHeight, int frameCount,
                                  int flags);
std::shared_ptr<Image> CreateImage(int width, int height, int frameCount, int flags);
