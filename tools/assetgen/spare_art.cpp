// Banks the game loads but never draws: 80 "BadgesA" (medals), 94 "common/dpad" (pad
// diagrams) and 99 "menu" (panels). Simple shapes in the same style as the rest.
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

// Draws three banks of frames with cairo and gives WriteBank one drawing callback per bank. Each
// callback chooses its design from the frame's index and works in fixed coordinates. For a medal,
// the index splits into a metal and an emblem; ribbon, shadow, disc and rim go down first, because
// later paint covers earlier paint. The medal callback then sets a white source with round caps
// and joins, and the emblem functions draw with that state, adding only shapes and line widths, or
// a block colour.
double Rad(double deg) {
  return deg * M_PI / 180.0;
}

// Colours along the disc's diagonal gradient: light at the start, base halfway, dark at the end.
// Light also tints the inner ring and dark outlines the rim.
struct Metal {
  uint32_t light, base, dark;
};
// Indexed by frame index / 16 with no bounds check, so these four rows cover frames 0 to 63. More
// frames would need more rows.
const Metal kMetals[] = {
    {0xF3C08A, 0xC98245, 0x7E4A1E},  // bronze
    {0xF4F6FA, 0xBFC6D2, 0x6E7787},  // silver
    {0xFFF1A6, 0xF2C335, 0xA87A0E},  // gold
    {0xC9F3FF, 0x6CCDEB, 0x2A7A9C},  // crystal
};

// The emblems sit on the medal's centre line, a little below the middle of the frame.
constexpr double kEmblemY = 34;

void StarEmblem(cairo_t* cr) {
  StarPath(cr, 32, kEmblemY, 5, 10, 4.2, 0);
  cairo_fill(cr);
}

void BlockEmblem(cairo_t* cr, int colour) {
  DrawBlock(cr, 24, kEmblemY - 8, 16, colour, 0.5);
}

void GridEmblem(cairo_t* cr) {
  // Column is k % 3 and row is k / 3, so k = 5 lands at x 35.6, y 31.3. A step of 6.3 with cells
  // of 5.2 leaves gaps of 1.1.
  for (int k = 0; k < 9; ++k) RoundedRect(cr, 23 + (k % 3) * 6.3, kEmblemY - 9 + (k / 3) * 6.3, 5.2, 5.2, 1);
  cairo_fill(cr);
}

void LightningEmblem(cairo_t* cr) {
  cairo_move_to(cr, 35, 22);
  cairo_line_to(cr, 26, 36);
  cairo_line_to(cr, 32, 36);
  cairo_line_to(cr, 29, 46);
  cairo_line_to(cr, 39, 31);
  cairo_line_to(cr, 33, 31);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void CrownEmblem(cairo_t* cr) {
  cairo_move_to(cr, 22, 41);
  cairo_line_to(cr, 22, 28);
  cairo_line_to(cr, 27, 34);
  cairo_line_to(cr, 32, 25);
  cairo_line_to(cr, 37, 34);
  cairo_line_to(cr, 42, 28);
  cairo_line_to(cr, 42, 41);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Both halves share the end points (32, 44) and (32, 29), and their control points mirror around x
// = 32 (18 with 46, 22 with 42). Change them in pairs to keep the heart symmetrical.
void HeartEmblem(cairo_t* cr) {
  cairo_move_to(cr, 32, 44);
  cairo_curve_to(cr, 18, 35, 22, 22, 32, 29);
  cairo_curve_to(cr, 42, 22, 46, 35, 32, 44);
  cairo_fill(cr);
}

void ClockEmblem(cairo_t* cr) {
  Circle(cr, 32, kEmblemY, 9);
  cairo_set_line_width(cr, 2.5);
  // Stroking also clears the path, so the hands start afresh; the line width stays in force for
  // them.
  cairo_stroke(cr);
  cairo_move_to(cr, 32, kEmblemY - 6);
  cairo_line_to(cr, 32, kEmblemY);
  cairo_line_to(cr, 36, kEmblemY + 3);
  cairo_stroke(cr);
}

// The outline runs from the tip down the right side to the base, up the left side to (29, 30),
// then dips to (32, 35) and returns to the tip, which cuts the notch between two tongues.
void FlameEmblem(cairo_t* cr) {
  cairo_move_to(cr, 32, 22);
  cairo_curve_to(cr, 42, 31, 41, 45, 32, 45);
  cairo_curve_to(cr, 23, 45, 23, 34, 29, 30);
  cairo_curve_to(cr, 29, 34, 31, 35, 32, 35);
  cairo_curve_to(cr, 30, 30, 31, 26, 32, 22);
  cairo_fill(cr);
}

void DiamondEmblem(cairo_t* cr) {
  cairo_move_to(cr, 24, 30);
  cairo_line_to(cr, 28, 25);
  cairo_line_to(cr, 36, 25);
  cairo_line_to(cr, 40, 30);
  cairo_line_to(cr, 32, 44);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void CheckEmblem(cairo_t* cr) {
  cairo_move_to(cr, 24, 34);
  cairo_line_to(cr, 30, 40);
  cairo_line_to(cr, 41, 27);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// The shaft and the head are separate subpaths drawn by one stroke, so they share the same width.
void ArrowUpEmblem(cairo_t* cr) {
  cairo_move_to(cr, 32, 44);
  cairo_line_to(cr, 32, 25);
  cairo_move_to(cr, 25, 31);
  cairo_line_to(cr, 32, 24);
  cairo_line_to(cr, 39, 31);
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
}

void InfinityEmblem(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 32, kEmblemY);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, 5, -7, 11, -5, 11, 0);
  cairo_curve_to(cr, 11, 5, 5, 7, 0, 0);
  cairo_curve_to(cr, -5, -7, -11, -5, -11, 0);
  cairo_curve_to(cr, -11, 5, -5, 7, 0, 0);
  // Cairo keeps the current path across a restore, and its points were already transformed when
  // added. Only the translation is undone here, and the loop stays centred on the medal.
  cairo_restore(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void ShieldEmblem(cairo_t* cr) {
  cairo_move_to(cr, 32, 23);
  cairo_line_to(cr, 41, 27);
  cairo_curve_to(cr, 41, 36, 38, 42, 32, 46);
  cairo_curve_to(cr, 26, 42, 23, 36, 23, 27);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void SparkleEmblem(cairo_t* cr) {
  StarPath(cr, 32, kEmblemY, 4, 11, 2.5, 0);
  cairo_fill(cr);
}

// A number-like tally: three bars.
void TallyEmblem(cairo_t* cr) {
  // Bars grow from left to right on a shared baseline: k = 0 spans y 32 to 42 and k = 2 spans 26
  // to 42. What is added to the top is taken off the height.
  for (int k = 0; k < 3; ++k)
    RoundedRect(cr, 24 + k * 6, kEmblemY - 8 + (2 - k) * 3, 4, 16 - (2 - k) * 3, 1.2);
  cairo_fill(cr);
}

// The emblem in the middle of a medal: 16 designs, drawn white over the metal.
void Emblem(cairo_t* cr, int kind) {
  switch (kind) {
    case 0:
      return StarEmblem(cr);
    case 1:
      return BlockEmblem(cr, 1);
    case 2:
      return BlockEmblem(cr, 2);
    case 3:
      return GridEmblem(cr);
    case 4:
      return LightningEmblem(cr);
    case 5:
      return CrownEmblem(cr);
    case 6:
      return HeartEmblem(cr);
    case 7:
      return ClockEmblem(cr);
    case 8:
      return FlameEmblem(cr);
    case 9:
      return DiamondEmblem(cr);
    case 10:
      return CheckEmblem(cr);
    case 11:
      return ArrowUpEmblem(cr);
    case 12:
      return InfinityEmblem(cr);
    case 13:
      return ShieldEmblem(cr);
    case 14:
      return SparkleEmblem(cr);
    // Reached by kind 15, since the caller passes a remainder of 16.
    default:
      return TallyEmblem(cr);
  }
}

void DrawBadge(Frame& f) {
  cairo_t* cr = f.cr;
  // Frames run metal by metal with 16 designs each: index 37 gives metal 2 (gold) and kind 5 (the
  // crown).
  const Metal& m = kMetals[f.index / 16];
  const int kind = f.index % 16;
  // Ribbon tails behind the medal, in one of two colours per row of designs.
  const uint32_t ribbon = (kind % 2) ? kTeal : 0xE2604F;
  // Side mirrors one tail around x = 32. The point at y 58 between two at y 62 makes the
  // swallow-tail notch, and the upper ends are hidden by the disc painted later.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, 32 + side * 4, 40);
    cairo_line_to(cr, 32 + side * 16, 62);
    cairo_line_to(cr, 32 + side * 10, 58);
    cairo_line_to(cr, 32 + side * 7, 62);
    cairo_line_to(cr, 32 + side * -4, 44);
    cairo_close_path(cr);
  }
  SetRgb(cr, ribbon);
  cairo_fill_preserve(cr);
  SetRgb(cr, kInk, 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The shadow is one unit larger than the disc and shifted by (0.5, 1.5), so it shows mainly
  // below. It must come before the disc, which covers the rest.
  PaintBlurred(f, 1.5, 0.5, [](cairo_t* g) {
    Circle(g, 32.5, 35.5, 22);
    cairo_set_source_rgb(g, 0, 0, 0.05);
    cairo_fill(g);
  });
  Circle(cr, 32, 34, 21);
  cairo_pattern_t* p = cairo_pattern_create_linear(14, 16, 50, 52);
  AddStop(p, 0, m.light);
  AddStop(p, 0.5, m.base);
  AddStop(p, 1, m.dark);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern once it is set as source, so this only
  // gives up the local one.
  cairo_pattern_destroy(p);
  SetRgb(cr, m.dark);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  Circle(cr, 32, 34, 17);
  SetRgb(cr, m.light, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Set before the emblem because the stroked designs (clock, check, arrow, infinity) take their
  // rounded ends and corners from here.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  Emblem(cr, kind);
}

// Pad diagrams: a cross with one of its arms lit, face buttons with one lit, and sticks.
void DrawDpad(Frame& f) {
  cairo_t* cr = f.cr;
  const int i = f.index;
  const double c = 16;
  if (i < 9) {
    // 0 idle, 1-4 up/right/down/left, 5-8 the diagonals.
    RoundedRect(cr, c - 4.5, 3, 9, 26, 2);
    RoundedRect(cr, 3, c - 4.5, 26, 9, 2);
    cairo_set_source_rgba(cr, 0.85, 0.87, 0.92, 1);
    cairo_fill(cr);
    if (i > 0) {
      // Angles run clockwise from straight up. Index 2 gives 90 degrees (right) and index 5 gives
      // 45 (up and right).
      const double a = Rad(i <= 4 ? 90.0 * (i - 1) : 45 + 90.0 * (i - 5));
      // Y grows downwards, hence the minus before the cosine: index 2 puts the marker at (24, 16).
      Circle(cr, c + 8 * std::sin(a), c - 8 * std::cos(a), 3.5);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      SetRgb(cr, kAmber);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
    Circle(cr, c, c, 2.5);
    cairo_set_source_rgba(cr, 0.5, 0.53, 0.6, 1);
    cairo_fill(cr);
    return;
  }
  if (i < 14) {
    // 9 idle face buttons, 10-13 one of them lit (top, right, bottom, left).
    for (int k = 0; k < 4; ++k) {
      const double a = Rad(90.0 * k);
      Circle(cr, c + 9 * std::sin(a), c - 9 * std::cos(a), 4.5);
      // Index 9 gives -1, which matches no button, so all four stay grey. Index 12 matches k = 2,
      // the bottom button at (16, 25).
      if (i - 10 == k) {
        SetRgb(cr, kAmber);
      } else {
        cairo_set_source_rgba(cr, 0.85, 0.87, 0.92, 1);
      }
      cairo_fill(cr);
    }
    return;
  }
  // 14 stick at rest, 15 stick pushed.
  Circle(cr, c, c, 12);
  cairo_set_source_rgba(cr, 0.6, 0.63, 0.7, 1);
  cairo_fill(cr);
  // The pushed cap moves 4 right and 4 up, to (20, 12).
  Circle(cr, c + (i == 15 ? 4 : 0), c - (i == 15 ? 4 : 0), 7.5);
  cairo_set_source_rgba(cr, 0.92, 0.93, 0.96, 1);
  cairo_fill(cr);
}

// Panels: a plain rounded panel, one with a header band, an outline frame and a vignette.
void DrawMenuPanel(Frame& f) {
  cairo_t* cr = f.cr;
  switch (f.index) {
    case 0:
    case 1:
      RoundedRect(cr, 8, 8, 240, 240, 24);
      cairo_set_source_rgba(cr, 0.08, 0.1, 0.18, 0.85);
      cairo_fill_preserve(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      if (f.index == 1) {
        // Clipping to the panel outline rounds the top corners of the square-cornered band. The
        // save and restore pair keeps that clip from affecting later drawing.
        cairo_save(cr);
        RoundedRect(cr, 8, 8, 240, 240, 24);
        cairo_clip(cr);
        cairo_rectangle(cr, 8, 8, 240, 48);
        SetRgb(cr, kTeal, 0.9);
        cairo_fill(cr);
        cairo_restore(cr);
      }
      break;
    case 2:
      RoundedRect(cr, 6, 6, 244, 244, 28);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    default: {
      // Clear out to radius 60, then darkening to 0.8 black at 182. A corner 128 units away on
      // both axes is about 181 from the centre, so it gets nearly full strength.
      cairo_pattern_t* p = cairo_pattern_create_radial(128, 128, 60, 128, 128, 182);
      cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
      cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.8);
      cairo_set_source(cr, p);
      cairo_paint(cr);
      cairo_pattern_destroy(p);
      break;
    }
  }
}

}  // namespace

// Each callback reads the frame index in its own way, so a bank must stay paired with its own
// callback.
void WriteSpareArt(const fs::path& data) {
  WriteBank(data, BankFiles::kBadges, DrawBadge);
  WriteBank(data, BankFiles::kDpad, DrawDpad);
  WriteBank(data, BankFiles::kMenu, DrawMenuPanel);
}

}  // namespace assetgen
