// Frame layout of images and the flags applied after it.
#include "framework/graphics/image.h"

#include "framework/app/errors.h"
#include "framework/graphics/surface.h"

Image* Image::Init(std::shared_ptr<gxtkSurface> s, int frameCount, int f) {
  if (surface) Error("Image already initialized");
  // A frame count below one has no meaning; one frame keeps the arithmetic defined.
  if (frameCount < 1) frameCount = 1;
  // A null surface leaves the image uninitialised, so a later Init or Init2 can still fill it.
  if (!s) return this;
  surface = std::move(s);
  // Integer division drops the remainder: a surface 100 wide with 3 frames gives width 33 and
  // origins 0, 33 and 66.
  width = surface->Width() / frameCount;
  height = surface->Height();
  frames.clear();
  for (int i = 0; i < frameCount; ++i) frames.emplace_back(i * width, 0);
  ApplyFlags(f);
  return this;
}

Image* Image::Init2(std::shared_ptr<gxtkSurface> s, int x, int y, int frameWidth, int frameHeight,
                    int frameCount, int f, std::shared_ptr<Image> src, int srcX, int srcY, int srcW,
                    int srcH) {
  if (surface) Error("Image already initialized");
  if (!s) return this;
  surface = std::move(s);
  source = std::move(src);
  width = frameWidth;
  height = frameHeight;
  frames.clear();
  int cx = x, cy = y;
  for (int i = 0; i < frameCount; ++i) {
    // A full row wraps to 0, not back to x: with srcW 64, 32-pixel frames and x = 32, the first
    // frame is at 32 and the second at 0, one frameHeight lower.
    if (cx + frameWidth > srcW) {
      cx = 0;
      cy += frameHeight;
      if (frameWidth > srcW) Error("Image frame outside surface");
    }
    if (cy + frameHeight > srcH) Error("Image frame outside surface");
    frames.emplace_back(srcX + cx, srcY + cy);
    cx += frameWidth;
  }
  ApplyFlags(f);
  return this;
}

// Must follow the layout, which steps by the unpadded cell: 34-pixel cells at 0 and 34 become
// frames at 1 and 35, 32 wide. A second call with PadX or PadY would shrink the frames again.
void Image::ApplyFlags(int f) {
  flags = f;
  if (flags & PadX) {
    for (Frame& frame : frames) frame.x += 1;
    width -= 2;
  }
  if (flags & PadY) {
    for (Frame& frame : frames) frame.y += 1;
    height -= 2;
  }
  // Done after padding, so the handle is the middle of the drawn area: 16 for that 34-pixel cell.
  if (flags & CenterHandle) {
    flags &= ~CenterHandle;
    handleX = static_cast<float>(width) * 0.5f;
    handleY = static_cast<float>(height) * 0.5f;
  }
  if (frames.size() == 1 && frames[0].x == 0 && frames[0].y == 0 && surface && width == surface->Width() &&
      height == surface->Height()) {
    flags |= WholeSurface;
  }
}

void Image::SetHandle(float x, float y) {
  handleX = x;
  handleY = y;
  flags &= ~CenterHandle;
}
