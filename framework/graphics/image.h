// Images: a surface seen as a sequence of equally sized frames with a handle, the point
// of a frame that lands on the drawing position. Fonts are images with one frame per
// character. The graphics module (graphics_module.h) creates and draws them.
#pragma once

#include <memory>
#include <vector>

class gxtkSurface;

// Top-left corner of a frame in surface pixels.
struct Frame {
  Frame() = default;
  Frame(int x, int y) : x(x), y(y) {}
  int x = 0;
  int y = 0;
};

class Image {
 public:
  // Put the handle at the frame centre on initialisation (the bit does not stay set).
  static constexpr int CenterHandle = 1;
  // Each frame cell has a 1-pixel border left and right (PadX) or top and bottom (PadY)
  // that is not drawn.
  static constexpr int PadX = 2;
  static constexpr int PadY = 4;
  // Set by the image itself: one frame covering the whole surface.
  static constexpr int WholeSurface = 65536;

  // Frames side by side in one horizontal strip of the surface. An image is initialised
  // once; a second Init or Init2 is a runtime error.
  Image* Init(std::shared_ptr<gxtkSurface> surface, int frameCount, int flags);
  // Frames of frameWidth x frameHeight in reading order over the rectangle (srcX, srcY,
  // srcW, srcH), starting at (x, y) inside it; a frame that does not fit is a runtime
  // error.
  Image* Init2(std::shared_ptr<gxtkSurface> surface, int x, int y, int frameWidth, int frameHeight,
               int frameCount, int flags, std::shared_ptr<Image> source, int srcX, int srcY, int srcW,
               int srcH);
  // Padding, handle and whole-surface rules; the last step of both initialisers.
  void ApplyFlags(int flags);
  void SetHandle(float x, float y);

  int Width() const { return width; }
  int Height() const { return height; }
  int Frames() const { return static_cast<int>(frames.size()); }
  int Flags() const { return flags; }
  float HandleX() const { return handleX; }
  float HandleY() const { return handleY; }

  std::shared_ptr<gxtkSurface> surface;  // keeps the pixels alive as long as the image
  int width = 0;                         // every frame's size, after padding
  int height = 0;
  std::vector<Frame> frames;
  int flags = 0;
  float handleX = 0;  // in frame pixels; drawing subtracts it from the position
  float handleY = 0;
  std::shared_ptr<Image> source;  // the image this one was cut from, if any
};
