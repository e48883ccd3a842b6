// Helpers for the screen tests: booting the game to its menu with a known font and
// button sizes, reading the texts a frame drew back out of its draw list, and finding
// records of one kind.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "tests/support/game_harness.h"

namespace screens {

inline constexpr int kJoyButton0 = 256;  // unit 0, logical button 0

// Runs OnCreate and the loader, then gives the font and the buttons the sizes the tests
// assume: a 7 x 10 font of 128 frames, 32 x 32 button frames, full detail.
inline void Boot(GameHarness& h) {
  h.Start();
  for (int i = 0; i < 600 && h.app->loader.loadStep != 0; ++i) h.Frame();
  MyApp& app = *h.app;
  app.banks.imageScale = 1;
  auto info = [&app](int bank, int w, int hgt, int frames) {
    app.banks.info[static_cast<std::size_t>(bank)] = BankInfo{w, hgt, frames};
  };
  info(app.banks.fontBank, 7, 10, 128);
  info(95, 32, 32, 16);
  info(97, 32, 32, 8);
}

// Boots and lets the menu slide fully in with nothing held.
inline void BootToMenu(GameHarness& h) {
  Boot(h);
  h.Frame(40);
}

inline std::span<const DrawRecord> Records(const MyApp& app) {
  return app.draw.DrawnRecords();
}

// The texts of this frame: runs of glyph records of the font bank on one baseline, with a
// space wherever the pen skipped a glyph.
inline std::vector<std::string> DrawnTexts(const MyApp& app) {
  std::vector<std::string> texts;
  std::string run;
  float lastX = 0, lastY = 0, lastAdvance = 0;
  bool inRun = false;
  for (const DrawRecord& r : Records(app)) {
    bool glyph = r.kind == static_cast<float>(app.banks.fontBank) && r.frame >= 1 && r.frame <= 127;
    if (!glyph) {
      if (inRun) texts.push_back(run);
      inRun = false;
      continue;
    }
    float x = r.x, y = r.y;
    char c = static_cast<char>(32 + static_cast<int>(r.frame));
    if (inRun && std::fabs(y - lastY) < 0.01f && x > lastX) {
      if (x - lastX > 1.6f * lastAdvance) run += ' ';
      run += c;
    } else {
      if (inRun) texts.push_back(run);
      run = std::string(1, c);
      inRun = true;
    }
    lastX = x;
    lastY = y;
    lastAdvance = 7 * r.sizeX;
  }
  if (inRun) texts.push_back(run);
  return texts;
}

inline bool Drew(const MyApp& app, const std::string& text) {
  for (const std::string& t : DrawnTexts(app)) {
    if (t.find(text) != std::string::npos) return true;
  }
  return false;
}

// Image records of a bank and frame.
inline int CountImages(const MyApp& app, int bank, int frame) {
  int n = 0;
  for (const DrawRecord& r : Records(app)) {
    if (r.kind == static_cast<float>(bank) && static_cast<int>(r.frame) == frame) ++n;
  }
  return n;
}

// Presses the pointer at a virtual position for one frame, then releases it for one.
inline void Tap(GameHarness& h, float x, float y) {
  h.PointerMove(x, y);
  h.PointerDown(x, y);
  h.Frame();
  h.PointerUp();
  h.Frame();
}

}  // namespace screens
