// The menu dial: bank 85 "common/circle" (disc, hub, glow, the turning ring) and bank 95
// "common/Buttons" (coloured item discs, the three gear layers, the code-bracket icon).
// What the game tints is drawn white or light grey with its own shading.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

double Rad(double deg) {
  return deg * M_PI / 180.0;
}

// Radial shading of a white part: bright upper left, light grey towards the rim.
cairo_pattern_t* WhiteShade(double cx, double cy, double r) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.05);
  AddStop(p, 0, 0xFFFFFF);
  AddStop(p, 0.6, 0xF0F2F6);
  AddStop(p, 1, 0xC4C9D4);
  return p;
}

void FillShaded(cairo_t* cr, double cx, double cy, double r) {
  cairo_pattern_t* p = WhiteShade(cx, cy, r);
  cairo_set_source(cr, p);
  cairo_fill_rule_t old = cairo_get_fill_rule(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill_preserve(cr);
  cairo_set_fill_rule(cr, old);
  cairo_pattern_destroy(p);
}

constexpr double kMid = 128;  // the centre of a 256-unit circle frame

void DrawPlainDisc(cairo_t* cr) {
  Circle(cr, kMid, kMid, 122);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

// The hub disc: a soft radial shade, a darker rim and an inner ring.
void DrawHubDisc(cairo_t* cr) {
  Circle(cr, kMid, kMid, 120);
  cairo_pattern_t* p = cairo_pattern_create_radial(kMid - 30, kMid - 40, 10, kMid, kMid, 124);
  AddStop(p, 0, 0xFFFFFF);
  AddStop(p, 0.7, 0xE6E9EF);
  AddStop(p, 1, 0xA9AFBD);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Circle(cr, kMid, kMid, 119);
  cairo_set_source_rgba(cr, 0.35, 0.38, 0.46, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  Circle(cr, kMid, kMid, 100);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Circle(cr, kMid, kMid, 102);
  cairo_set_source_rgba(cr, 0.3, 0.33, 0.4, 0.25);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void DrawGlow(cairo_t* cr) {
  cairo_pattern_t* p = cairo_pattern_create_radial(kMid, kMid, 0, kMid, kMid, 126);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.25, 1, 1, 1, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.15);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// The dial ring: ticks every 32 degrees where the items rest, a bright arc.
void DrawDialRing(Frame& f) {
  cairo_t* cr = f.cr;
  constexpr double kRing = 74;
  PaintBlurred(f, 2, 0.6, [&](cairo_t* g) {
    cairo_arc(g, kMid, kMid, kRing, Rad(-90 + 20), Rad(-90 + 80));
    cairo_set_source_rgb(g, 1, 1, 1);
    cairo_set_line_width(g, 6);
    cairo_stroke(g);
  });
  Circle(cr, kMid, kMid, kRing);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Circle(cr, kMid, kMid, kRing + 30);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 11; ++k) {
    const double a = Rad(-90 + 16 + 32 * k);
    cairo_move_to(cr, kMid + (kRing - 7) * std::cos(a), kMid + (kRing - 7) * std::sin(a));
    cairo_line_to(cr, kMid + (kRing + 7) * std::cos(a), kMid + (kRing + 7) * std::sin(a));
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Small dots halfway between the ticks.
  for (int k = 0; k < 11; ++k) {
    const double a = Rad(-90 + 32 * k);
    Circle(cr, kMid + kRing * std::cos(a), kMid + kRing * std::sin(a), 2.2);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_fill(cr);
  cairo_arc(cr, kMid, kMid, kRing, Rad(-90 + 20), Rad(-90 + 80));
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

void DrawCircleFrame(Frame& f) {
  switch (f.index) {
    case 0:
      return DrawPlainDisc(f.cr);
    case 1:
      return DrawHubDisc(f.cr);
    case 2:
      return DrawGlow(f.cr);
    case 3:
      return DrawDialRing(f);
  }
}

// The dial item discs: soft colours (0 Slow mint, 1 Medium sky, 2 Fast coral, then amber,
// lavender, pink) with a light rim, so white names with dark shadows read on top.
const uint32_t kDiscColours[] = {0x3DB67D, 0x3E93D6, 0xE2604F, 0xE9A32E, 0x8E6AD8, 0xD95FA3};

void DrawDisc(Frame& f, uint32_t base, bool dark) {
  cairo_t* cr = f.cr;
  const double c = 32, r = 27;
  PaintBlurred(f, 1.5, 0.5, [&](cairo_t* g) {
    Circle(g, c + 0.5, c + 2, r + 1);
    cairo_set_source_rgb(g, 0, 0, 0.05);
    cairo_fill(g);
  });
  Circle(cr, c, c, r);
  cairo_pattern_t* p = cairo_pattern_create_radial(c - 9, c - 11, 2, c, c, r * 1.1);
  AddStop(p, 0, Mix(base, 0xFFFFFF, 0.45));
  AddStop(p, 0.55, base);
  AddStop(p, 1, Mix(base, dark ? 0x000000 : 0x101830, 0.35));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Gloss across the upper half.
  cairo_save(cr);
  cairo_translate(cr, c, c - r * 0.42);
  cairo_scale(cr, r * 0.72, r * 0.45);
  Circle(cr, 0, 0, 1);
  cairo_restore(cr);
  cairo_pattern_t* gloss = cairo_pattern_create_linear(0, c - r, 0, c);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  // Light rim inside a thin dark edge.
  Circle(cr, c, c, r - 1.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  Circle(cr, c, c, r);
  SetRgb(cr, kInk, 0.7);
  cairo_set_line_width(cr, std::max(f.Px(), 0.8));
  cairo_stroke(cr);
}

// The outer gear layer: a toothed ring.
void DrawGearRing(Frame& f) {
  cairo_t* cr = f.cr;
  const double c = 32;
  constexpr int kTeeth = 12;
  constexpr double kRoot = 24.5, kTip = 30, kHole = 17.5;
  auto outline = [&](cairo_t* g) {
    cairo_new_sub_path(g);
    for (int t = 0; t < kTeeth; ++t) {
      const double a0 = 2 * M_PI * t / kTeeth;
      const double step = 2 * M_PI / kTeeth;
      // A tooth is a trapezoid: wide at the root, narrower at the tip.
      const double pts[4][2] = {{a0 - step * 0.30, kRoot},
                                {a0 - step * 0.17, kTip},
                                {a0 + step * 0.17, kTip},
                                {a0 + step * 0.30, kRoot}};
      for (auto& p : pts) cairo_line_to(g, c + p[1] * std::sin(p[0]), c - p[1] * std::cos(p[0]));
      cairo_arc(g, c, c, kRoot, a0 + step * 0.30 - M_PI / 2, a0 + step * 0.70 - M_PI / 2);
    }
    cairo_close_path(g);
    cairo_new_sub_path(g);
    cairo_arc_negative(g, c, c, kHole, 0, -2 * M_PI);
    cairo_close_path(g);
  };
  PaintBlurred(f, 1.2, 0.45, [&](cairo_t* g) {
    cairo_translate(g, 0.4, 1.2);
    outline(g);
    cairo_set_source_rgb(g, 0, 0, 0.05);
    cairo_fill(g);
  });
  outline(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  FillShaded(cr, c, c, kTip);
  cairo_set_source_rgba(cr, 0.35, 0.38, 0.46, 0.8);
  cairo_set_line_width(cr, std::max(f.Px(), 0.8));
  cairo_stroke(cr);
  Circle(cr, c, c, kHole + 2.5);
  cairo_set_source_rgba(cr, 0.45, 0.48, 0.56, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The middle gear layer: a thin rim held by six spokes.
void DrawGearSpokes(Frame& f) {
  cairo_t* cr = f.cr;
  const double c = 32;
  auto shape = [&](cairo_t* g) {
    cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 6; ++k) {
      const double a = Rad(60 * k);
      cairo_move_to(g, c + 6 * std::sin(a), c - 6 * std::cos(a));
      cairo_line_to(g, c + 15 * std::sin(a), c - 15 * std::cos(a));
    }
    cairo_set_line_width(g, 3.2);
    cairo_stroke(g);
    Circle(g, c, c, 15);
    cairo_set_line_width(g, 2.6);
    cairo_stroke(g);
  };
  PaintBlurred(f, 1, 0.45, [&](cairo_t* g) {
    cairo_translate(g, 0.3, 1);
    cairo_set_source_rgb(g, 0, 0, 0.05);
    shape(g);
  });
  cairo_pattern_t* p = WhiteShade(c, c, 16);
  cairo_set_source(cr, p);
  shape(cr);
  cairo_pattern_destroy(p);
}

// The gear's hub: a small disc with a hole and three bolt heads, so its turning shows.
void DrawGearHub(Frame& f) {
  cairo_t* cr = f.cr;
  const double c = 32, r = 8;
  PaintBlurred(f, 1, 0.5, [&](cairo_t* g) {
    Circle(g, c + 0.3, c + 1, r);
    cairo_set_source_rgb(g, 0, 0, 0.05);
    cairo_fill(g);
  });
  Circle(cr, c, c, r);
  Circle(cr, c, c, 2.2);
  FillShaded(cr, c, c, r);
  cairo_set_source_rgba(cr, 0.35, 0.38, 0.46, 0.8);
  cairo_set_line_width(cr, std::max(f.Px(), 0.7));
  cairo_stroke(cr);
  for (int k = 0; k < 3; ++k) {
    const double a = Rad(120 * k);
    Circle(cr, c + 5 * std::sin(a), c - 5 * std::cos(a), 1.2);
  }
  cairo_set_source_rgba(cr, 0.4, 0.43, 0.5, 0.7);
  cairo_fill(cr);
}

// A white bold glyph with a soft dark shadow, drawn by `shape` as a stroked path.
void ShadowedGlyph(Frame& f, double width, const std::function<void(cairo_t*)>& shape) {
  auto pen = [&](cairo_t* g) {
    cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(g, width);
    shape(g);
  };
  PaintBlurred(f, 1.5, 0.7, [&](cairo_t* g) {
    cairo_translate(g, 0.5, 1.5);
    cairo_set_source_rgb(g, 0, 0, 0.05);
    pen(g);
    cairo_stroke(g);
  });
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 16, 0, 48);
  AddStop(p, 0, 0xFFFFFF);
  AddStop(p, 1, 0xD8DCE4);
  cairo_set_source(f.cr, p);
  pen(f.cr);
  cairo_stroke(f.cr);
  cairo_pattern_destroy(p);
}

void DrawButtonsFrame(Frame& f) {
  const int i = f.index;
  if (i < 6) return DrawDisc(f, kDiscColours[i], false);
  if (i == 6) return DrawDisc(f, 0xE4E8EE, false);
  if (i == 7) return DrawDisc(f, 0x3A4258, true);
  if (i == 8) return DrawGearRing(f);
  if (i == 9) return DrawGearSpokes(f);
  if (i == 10) return DrawGearHub(f);
  if (i == 12) {
    // Code brackets: "</>".
    return ShadowedGlyph(f, 4.5, [](cairo_t* g) {
      cairo_move_to(g, 22, 20);
      cairo_line_to(g, 11, 32);
      cairo_line_to(g, 22, 44);
      cairo_move_to(g, 42, 20);
      cairo_line_to(g, 53, 32);
      cairo_line_to(g, 42, 44);
      cairo_move_to(g, 35.5, 17);
      cairo_line_to(g, 28.5, 47);
    });
  }
  // Spare frames: a grey disc carrying a simple white mark.
  DrawDisc(f, 0x6B7690, false);
  ShadowedGlyph(f, 4, [i](cairo_t* g) {
    switch (i) {
      case 11:  // back arrow
        cairo_move_to(g, 40, 32);
        cairo_line_to(g, 22, 32);
        cairo_move_to(g, 30, 23);
        cairo_line_to(g, 21, 32);
        cairo_line_to(g, 30, 41);
        break;
      case 13:  // check
        cairo_move_to(g, 21, 33);
        cairo_line_to(g, 29, 41);
        cairo_line_to(g, 44, 24);
        break;
      case 14:  // plus
        cairo_move_to(g, 32, 21);
        cairo_line_to(g, 32, 43);
        cairo_move_to(g, 21, 32);
        cairo_line_to(g, 43, 32);
        break;
      default:  // question mark
        cairo_arc(g, 32, 26, 6.5, Rad(180), Rad(400));
        cairo_line_to(g, 32, 36);
        cairo_move_to(g, 32, 43);
        cairo_line_to(g, 32, 43.1);
        break;
    }
  });
}

}  // namespace

void WriteDialArt(const fs::path& data) {
  WriteBank(data, BankFiles::kCircle, DrawCircleFrame);
  WriteBank(data, BankFiles::kButtons, DrawButtonsFrame);
}

}  // namespace assetgen
