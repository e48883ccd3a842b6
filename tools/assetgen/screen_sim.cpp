// The review sheets' stand-in for the game's image and text drawing.
#include "tools/assetgen/screen_sim.h"

#include <cmath>
#include <cstdio>

#include "tools/assetgen/pixel_font.h"

namespace assetgen {

// Loads the bank table's PNG sheets for one level and draws frames and text from them with cairo.
// A frame index turns into a pixel corner here, with the column count taken from the sheet's own
// width. Text sends its glyphs through DrawImg on bank 90, and DrawImg draws nothing for a bank
// that failed to load, so Ok() belongs right after construction.
void LoadedBank::FramePos(int i, int& x, int& y) const {
  const int sheetW = cairo_image_surface_get_width(surface);
  const int perRow = std::max(1, sheetW / frameW);
  x = (i % perRow) * frameW;
  y = (i / perRow) * frameH;
}

// Levels other than 1 and 2 select the -hd2 files, while frame sizes use the level as given, so
// pass 1, 2 or 4.
ScreenSim::ScreenSim(const std::filesystem::path& data, int level, double unit) : level_(level), unit_(unit) {
  const char* suffix = level == 1 ? "" : (level == 2 ? "-hd" : "-hd2");
  for (const BankFile& f : BankFiles::kAll) {
    const auto file = data / (std::string(f.name) + suffix + ".png");
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "frobble-assetgen: cannot read %s\n", file.c_str());
      // A failed load gives an error surface, not null, and it still has to be released; the bank
      // then stays out of the map.
      cairo_surface_destroy(s);
      ok_ = false;
      continue;
    }
    banks_[f.bank] = LoadedBank{s, f.width * level, f.height * level, f.frames};
  }
}

ScreenSim::~ScreenSim() {
  for (auto& [bank, loaded] : banks_) cairo_surface_destroy(loaded.surface);
}

const LoadedBank* ScreenSim::Bank(int bank) const {
  const auto it = banks_.find(bank);
  return it == banks_.end() ? nullptr : &it->second;
}

void PutFrame(cairo_t* cr, const LoadedBank& bank, int frame, double x, double y) {
  int fx, fy;
  bank.FramePos(frame, fx, fy);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, bank.frameW, bank.frameH);
  cairo_clip(cr);
  cairo_set_source_surface(cr, bank.surface, x - fx, y - fy);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

void ScreenSim::DrawImg(cairo_t* cr, int bank, double x, double y, int frame, const DrawState& s) const {
  const LoadedBank* b = Bank(bank);
  if (!b) return;
  int fx, fy;
  b->FramePos(frame, fx, fy);
  // Tint a copy of the frame the way the renderer does: premultiplied pixel times colour
  // and alpha.
  cairo_surface_t* tinted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b->frameW, b->frameH);
  cairo_surface_flush(b->surface);
  const uint8_t* src = cairo_image_surface_get_data(b->surface);
  const int srcStride = cairo_image_surface_get_stride(b->surface);
  uint8_t* dst = cairo_image_surface_get_data(tinted);
  const int dstStride = cairo_image_surface_get_stride(tinted);
  // Premultiplied pixels need alpha in the colour factors too: opaque white with r 128 and alpha
  // 0.5 becomes red 64, alpha 128.
  const double k[4] = {s.b / 255 * s.alpha, s.g / 255 * s.alpha, s.r / 255 * s.alpha, s.alpha};  // B G R A
  for (int yy = 0; yy < b->frameH; ++yy) {
    for (int xx = 0; xx < b->frameW; ++xx) {
      const uint8_t* p = src + size_t(fy + yy) * srcStride + size_t(fx + xx) * 4;
      uint8_t* q = dst + size_t(yy) * dstStride + size_t(xx) * 4;
      for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(std::lround(p[c] * k[c]));
    }
  }
  cairo_surface_mark_dirty(tinted);
  cairo_save(cr);
  // The calls reach the picture in reverse order: centre, scale, turn, move, which puts the handle
  // at the frame's middle.
  cairo_translate(cr, x * unit_, y * unit_);
  cairo_rotate(cr, -s.rotation * M_PI / 180);
  // Frames are level-sized pixels; one virtual unit is `unit_` device pixels.
  cairo_scale(cr, s.sizeX * unit_ / level_, s.sizeY * unit_ / level_);
  cairo_translate(cr, -b->frameW / 2.0, -b->frameH / 2.0);
  cairo_set_source_surface(cr, tinted, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(tinted);
}

void ScreenSim::Text(cairo_t* cr, double x, double y, const std::string& text, double alignX, double alignY,
                     const DrawState& s) const {
  const std::string str = " " + text;
  double measured = 0;
  for (size_t i = 0; i + 1 < str.size(); ++i) {
    // Truncating at each step is not the same as once at the end: at sizeX 1.5 two 7-unit advances
    // give 10, then 20, not 21.
    measured = std::trunc(measured + s.sizeX * Advance(static_cast<unsigned char>(str[i])));
  }
  const double r = s.rotation;
  auto rad = [](double deg) { return deg * M_PI / 180; };
  // Headings used as (sin, -cos): at rotation 0 they point left, up, down and right.
  const double a1 = rad(-r - 90), a2 = rad(-r), a3 = rad(180 - r), a4 = rad(90 - r);
  const double n = 10 * s.sizeY, m = (alignY - 1) * 0.5;
  // Unrotated, alignX 0 starts the pen at x, 1 moves it left by half the measured width, 2 by all
  // of it.
  const double x0 = x + 0.5 * alignX * measured * std::sin(a1) + m * n * std::sin(a2);
  const double y0 = y - 0.5 * alignX * measured * std::cos(a1) - m * n * std::cos(a2);
  double px = x0, py = y0;
  int line = 0;
  for (size_t i = 0; i < str.size(); ++i) {
    const int c = static_cast<unsigned char>(str[i]);
    if (c == '\\' && i + 1 < str.size() && str[i + 1] == 'n') {
      ++line;
      // Lines restart from the block's origin, 7 units in to match the leading space of the first.
      const double d = n * line;
      px = x0 + d * std::sin(a3) + 7 * s.sizeX * std::sin(a4);
      py = y0 - d * std::cos(a3);
      ++i;
      continue;
    }
    const int k = c - 32;
    if (k >= 1 && k <= 127) DrawImg(cr, 90, px, py, k, s);
    const double u = Advance(c) * s.sizeX;
    px += u * std::sin(a4);
    py -= u * std::cos(a4);
  }
}

}  // namespace assetgen
