// Bank 1 "gfx": the two block colours, the empty board cell and spare block styles in
// other hues. Blocks are 32-unit squares centred in 36-unit cells with a soft shadow.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

constexpr double kCell = 36;
constexpr double kSide = 32;

struct BlockPalette {
  uint32_t light, base, dark, rim;
};

enum class Pattern { kNone, kStripes, kInset, kDots, kGem };

const BlockPalette kAmberPalette{kAmberLight, kAmber, kAmberDark, kAmberRim};
const BlockPalette kTealPalette{kTealLight, kTeal, kTealDark, kTealRim};

// Spare hues for frames past the three the game draws: red, orange, yellow, green, mint,
// blue, violet, pink.
const BlockPalette kSpare[] = {
    {0xFF8A80, 0xE8473D, 0xC02E26, 0x7A1612}, {0xFFB36B, 0xF27B1F, 0xCC5C0C, 0x7F3606},
    {0xFFF08A, 0xF2D130, 0xCFA914, 0x7D6408}, {0x9BE37A, 0x58C13A, 0x3C9A24, 0x1F5A12},
    {0x8FF0D6, 0x3CCFAB, 0x239E80, 0x115C4A}, {0x8FB2FF, 0x4C7BEA, 0x3157C4, 0x182F75},
    {0xC8A2FF, 0x9461E8, 0x6F3FC2, 0x3D1C77}, {0xFFA6D8, 0xEC5FA9, 0xC53E86, 0x761D4D},
};

void DrawPattern(cairo_t* cr, double x, double y, double s, Pattern pattern, double px) {
  cairo_save(cr);
  RoundedRect(cr, x, y, s, s, s * 0.15);
  cairo_clip(cr);
  switch (pattern) {
    case Pattern::kNone:
      break;
    case Pattern::kStripes:
      // Three thin diagonal light stripes, rising to the right.
      cairo_set_line_width(cr, s * 0.07);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      for (int i = -1; i <= 1; ++i) {
        const double off = i * s * 0.27;
        cairo_move_to(cr, x + s * 0.5 + off - s, y + s * 0.5 + s);
        cairo_line_to(cr, x + s * 0.5 + off + s, y + s * 0.5 - s);
      }
      cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
      cairo_stroke(cr);
      break;
    case Pattern::kInset: {
      const double m = s * 0.3;
      RoundedRect(cr, x + m, y + m, s - 2 * m, s - 2 * m, s * 0.06);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
      cairo_fill_preserve(cr);
      cairo_set_line_width(cr, std::max(px, s * 0.03));
      cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
      cairo_stroke(cr);
      break;
    }
    case Pattern::kDots:
      for (int i = 0; i < 4; ++i) {
        Circle(cr, x + s * (i % 2 ? 0.68 : 0.32), y + s * (i / 2 ? 0.68 : 0.34), s * 0.075);
      }
      cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
      cairo_fill(cr);
      break;
    case Pattern::kGem: {
      const double c = s * 0.5;
      cairo_move_to(cr, x + c, y + s * 0.2);
      cairo_line_to(cr, x + s * 0.8, y + c);
      cairo_line_to(cr, x + c, y + s * 0.8);
      cairo_line_to(cr, x + s * 0.2, y + c);
      cairo_close_path(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
      cairo_fill(cr);
      break;
    }
  }
  cairo_restore(cr);
}

void DrawStyledBlock(cairo_t* cr, double x, double y, double s, const BlockPalette& p, Pattern pattern,
                     double px) {
  const double r = s * 0.15;
  // Body: vertical gradient from the light top face to the darker foot.
  cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + s);
  AddStop(body, 0.0, p.light);
  AddStop(body, 0.42, p.base);
  AddStop(body, 1.0, p.dark);
  RoundedRect(cr, x, y, s, s, r);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  DrawPattern(cr, x, y, s, pattern, px);

  // Soft highlight along the top edge.
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y + s * 0.06, 0, y + s * 0.46);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
  RoundedRect(cr, x + s * 0.09, y + s * 0.06, s * 0.82, s * 0.4, r * 0.7);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);

  // A faint darker band along the bottom inside edge gives the block some depth.
  cairo_pattern_t* foot = cairo_pattern_create_linear(0, y + s * 0.78, 0, y + s);
  cairo_pattern_add_color_stop_rgba(foot, 0, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(foot, 1, 0, 0, 0, 0.18);
  RoundedRect(cr, x, y, s, s, r);
  cairo_set_source(cr, foot);
  cairo_fill(cr);
  cairo_pattern_destroy(foot);

  // One-pixel darker rim, drawn inside the edge so the block keeps its size.
  RoundedRect(cr, x + px / 2, y + px / 2, s - px, s - px, r - px / 2);
  SetRgb(cr, p.rim, 0.9);
  cairo_set_line_width(cr, px);
  cairo_stroke(cr);
}

void BlockShadow(Frame& f, double x, double y, double s) {
  PaintBlurred(f, 1.0, 0.5, [&](cairo_t* cr) {
    RoundedRect(cr, x + 0.4, y + 1.3, s, s, s * 0.15);
    cairo_set_source_rgba(cr, 0.02, 0.03, 0.08, 1);
    cairo_fill(cr);
  });
}

void DrawEmptyCell(Frame& f) {
  cairo_t* cr = f.cr;
  const double o = (kCell - kSide) / 2;
  const double px = f.Px();
  // The game draws this at alpha 0.3 behind the board: a dark outline over a faint fill,
  // with a lighter lower-right inner edge so the well looks slightly sunk.
  RoundedRect(cr, o + 1, o + 1, kSide - 2, kSide - 2, kSide * 0.13);
  cairo_set_source_rgba(cr, 0.03, 0.04, 0.09, 0.45);
  cairo_fill(cr);
  RoundedRect(cr, o + 1.5 + px, o + 1.5 + px, kSide - 3 - px, kSide - 3 - px, kSide * 0.12);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_set_line_width(cr, std::max(px, 0.75));
  cairo_stroke(cr);
  RoundedRect(cr, o + 1, o + 1, kSide - 2, kSide - 2, kSide * 0.13);
  cairo_set_source_rgba(cr, 0.02, 0.03, 0.07, 0.95);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void DrawOutlineBlock(Frame& f, uint32_t rgb, double alpha, double width) {
  const double o = (kCell - kSide) / 2;
  RoundedRect(f.cr, o + width / 2, o + width / 2, kSide - width, kSide - width, kSide * 0.15);
  SetRgb(f.cr, rgb, alpha);
  cairo_set_line_width(f.cr, width);
  cairo_stroke(f.cr);
}

void DrawGfxFrame(Frame& f) {
  const double o = (kCell - kSide) / 2;
  const double px = f.Px();
  const int i = f.index;
  if (i == 2) return DrawEmptyCell(f);
  if (i == 5) return DrawOutlineBlock(f, kAmberLight, 0.9, 2);  // ghost of colour 1
  if (i == 6) return DrawOutlineBlock(f, kTealLight, 0.9, 2);   // ghost of colour 2
  if (i == 8) return DrawOutlineBlock(f, 0xFFFFFF, 1.0, 2.5);   // white selection frame
  BlockShadow(f, o, o, kSide);
  if (i == 0 || i == 1) return DrawBlock(f.cr, o, o, kSide, i + 1, px);
  if (i == 3 || i == 4) {
    // Flash versions of the two colours, for a lit-up block.
    const BlockPalette& p = i == 3 ? kAmberPalette : kTealPalette;
    const BlockPalette lit{Mix(p.light, 0xFFFFFF, 0.5), Mix(p.base, 0xFFFFFF, 0.45),
                           Mix(p.dark, 0xFFFFFF, 0.35), p.rim};
    return DrawStyledBlock(f.cr, o, o, kSide, lit, i == 3 ? Pattern::kNone : Pattern::kStripes, px);
  }
  if (i == 7) {
    const BlockPalette white{0xFFFFFF, 0xE8ECF2, 0xC2C8D2, 0x70788A};
    return DrawStyledBlock(f.cr, o, o, kSide, white, Pattern::kNone, px);
  }
  const int spare = i - 9;  // 40 frames: 8 hues x 5 patterns
  const Pattern patterns[] = {Pattern::kNone, Pattern::kStripes, Pattern::kInset, Pattern::kDots,
                              Pattern::kGem};
  DrawStyledBlock(f.cr, o, o, kSide, kSpare[spare % 8], patterns[spare / 8], px);
}

}  // namespace

void DrawBlock(cairo_t* cr, double x, double y, double side, int colour, double px) {
  if (colour == 1) {
    DrawStyledBlock(cr, x, y, side, kAmberPalette, Pattern::kNone, px);
  } else {
    DrawStyledBlock(cr, x, y, side, kTealPalette, Pattern::kStripes, px);
  }
}

void WriteBlocks(const fs::path& data) {
  WriteBank(data, BankFiles::kBlocks, DrawGfxFrame);
}

}  // namespace assetgen
