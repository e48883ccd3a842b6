// Frame sheets: pictures made of equally sized frames in reading order, drawn with cairo
// once per resolution level. Drawing code works in level-1 units; the sheet scales them.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "game/app/bank_files.h"

namespace assetgen {

// The three resolution levels the game loads: file suffix and how many pixels per unit.
struct Level {
  int scale;
  const char* suffix;
};
inline constexpr Level kLevels[] = {{1, ""}, {2, "-hd"}, {4, "-hd2"}};

// One frame being drawn. `cr` has its origin at the frame's top-left corner, one unit per
// level-1 pixel, and is clipped to the frame less its outer pixel ring (on sheets of more
// than one frame) so nothing bleeds into a neighbour.
struct Frame {
  cairo_t* cr;
  int level;
  int index;
  double w, h;
  int originX, originY;  // the frame's top-left corner in sheet pixels
  // One pixel of this level, in drawing units: hairlines and rims stay one pixel wide.
  double Px() const { return 1.0 / level; }
};

using FrameDraw = std::function<void(Frame&)>;

// Columns of the sheet grid for n frames: close to square, which keeps textures small.
int SheetColumns(int frames);

// Draws every frame of one sheet at one level and returns the finished image surface
// (the caller destroys it).
cairo_surface_t* DrawSheet(int frameW, int frameH, int frames, int level, const FrameDraw& draw);

// Writes the bank's name + suffix + ".png" under dir for all three levels, in the frame size
// and count of its entry in the bank table; the name may contain folders.
void WriteBank(const std::filesystem::path& dir, const BankFile& bank, const FrameDraw& draw);

void WritePng(cairo_surface_t* surface, const std::filesystem::path& file);

// Draws into a scratch layer the size of the frame, blurs it by `radius` units and paints it
// over the frame with `alpha`: soft shadows and glows.
void PaintBlurred(Frame& f, double radius, double alpha, const std::function<void(cairo_t*)>& draw);

// Three passes of a box blur over premultiplied ARGB pixels: close to a gaussian.
void BlurSurface(cairo_surface_t* surface, int radius);

// Colours written as 0xRRGGBB.
void SetRgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void AddStop(cairo_pattern_t* p, double offset, uint32_t rgb, double alpha = 1.0);
// Mixes two colours: t = 0 gives a, 1 gives b.
uint32_t Mix(uint32_t a, uint32_t b, double t);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A star outline around (cx, cy): `points` tips at radius `outer`, valleys at `inner`.
void StarPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double turnDeg);
void Circle(cairo_t* cr, double cx, double cy, double r);

}  // namespace assetgen
