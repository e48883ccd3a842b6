// A small stand-in for the game's drawing, used by the review sheets: loads banks from the
// data folder and draws frames and text as the game's replay does (handle at the frame
// centre, counter-clockwise rotation, colour tint and alpha, nearest filtering).
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/app/bank_files.h"

namespace assetgen {

struct LoadedBank {
  cairo_surface_t* surface = nullptr;
  int frameW = 0, frameH = 0, frames = 0;  // frame size in pixels at the loaded level
  // Top-left corner of frame i, walking the sheet as the game's loader does.
  void FramePos(int i, int& x, int& y) const;
};

// The drawing state the game keeps between calls (size, rotation, colour, alpha).
struct DrawState {
  double sizeX = 1, sizeY = 1;
  double rotation = 0;  // degrees, counter-clockwise on screen (the game's drawRotation)
  double r = 255, g = 255, b = 255, alpha = 1;
};

class ScreenSim {
 public:
  // `level` picks the files; `unit` is device pixels per virtual unit.
  ScreenSim(const std::filesystem::path& data, int level, double unit);
  ~ScreenSim();
  ScreenSim(const ScreenSim&) = delete;
  ScreenSim& operator=(const ScreenSim&) = delete;

  bool Ok() const { return ok_; }
  const LoadedBank* Bank(int bank) const;
  int Level() const { return level_; }

  void DrawImg(cairo_t* cr, int bank, double x, double y, int frame, const DrawState& s) const;
  // The game's Text(): leading space, per-letter advances, alignment, rotation.
  void Text(cairo_t* cr, double x, double y, const std::string& text, double alignX, double alignY,
            const DrawState& s) const;

 private:
  std::map<int, LoadedBank> banks_;
  int level_;
  double unit_;
  bool ok_ = true;
};

// Draws a frame of a loaded bank at 1:1 with its top-left at (x, y) in device pixels.
void PutFrame(cairo_t* cr, const LoadedBank& bank, int frame, double x, double y);

}  // namespace assetgen
