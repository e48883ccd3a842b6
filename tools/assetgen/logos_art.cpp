// The coloured emblems: the title (bank 98 "logo"), the maker's logo (bank 93
// "common/VexoLogo") and the desktop icons built from the game's blocks.
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/lettering.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

struct Palette3 {
  uint32_t light, base, dark;
};

// Strokes the current path with a vertical three-stop gradient between top and bottom.
void StrokeGradient(cairo_t* cr, const Palette3& p, double top, double bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
  AddStop(g, 0.0, p.light);
  AddStop(g, 0.45, p.base);
  AddStop(g, 1.0, p.dark);
  cairo_set_source(cr, g);
  cairo_stroke(cr);
  cairo_pattern_destroy(g);
}

void SetRoundPen(cairo_t* cr, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

struct TitleLine {
  const char* text;
  double baseline;
  Palette3 colour;
};

// Bank 98: "Frobble" in amber over "Blocks" in teal, heavy rounded strokes with a dark
// outline, a glossy top and a soft shadow. The game draws it at 1.5x.
void DrawTitle(Frame& f) {
  constexpr double kCap = 36, kStroke = 9.5, kOutline = 3;
  const TitleLine lines[] = {
      {"Frobble", 54, {kAmberLight, kAmber, kAmberDark}},
      {"Blocks", 110, {kTealLight, kTeal, kTealDark}},
  };
  auto path = [&](cairo_t* cr, const TitleLine& line, double dx, double dy) {
    const double width = LetterWidth(line.text, kCap, kStroke);
    cairo_new_path(cr);
    LetterPath(cr, line.text, (f.w - width) / 2 + dx, line.baseline + dy, kCap, kStroke);
  };
  PaintBlurred(f, 2.5, 0.55, [&](cairo_t* cr) {
    SetRoundPen(cr, kStroke + 2 * kOutline);
    cairo_set_source_rgb(cr, 0, 0, 0.05);
    for (const TitleLine& line : lines) {
      path(cr, line, 1.5, 3.5);
      cairo_stroke(cr);
    }
  });
  cairo_t* cr = f.cr;
  SetRoundPen(cr, kStroke + 2 * kOutline);
  SetRgb(cr, kInk);
  for (const TitleLine& line : lines) {
    path(cr, line, 0, 0);
    cairo_stroke(cr);
  }
  for (const TitleLine& line : lines) {
    const double top = line.baseline - kCap - kStroke / 2;
    const double bottom = line.baseline + kStroke / 2;
    cairo_push_group(cr);
    SetRoundPen(cr, kStroke);
    path(cr, line, 0, 0);
    StrokeGradient(cr, line.colour, top, bottom);
    // Gloss over the upper part of the letters only (ATOP keeps it inside the strokes).
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, top, 0, top + (bottom - top) * 0.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, gloss);
    cairo_paint(cr);
    cairo_pattern_destroy(gloss);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
  }
}

// A pointy-topped hexagon of radius r around (cx, cy).
void HexPath(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < 6; ++i) {
    const double a = (-90 + 60 * i) * M_PI / 180;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// One face of the cube emblem: the rhombus from the centre to three hexagon corners.
void CubeFace(cairo_t* cr, double cx, double cy, double r, int firstCorner) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy);
  for (int k = 0; k < 3; ++k) {
    const double a = (-90 + 60 * (firstCorner + k)) * M_PI / 180;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// The maker's cube: a rounded hexagon around (kCubeX, kCubeY) of corner radius kCubeR,
// its corners rounded off by a pen kCubeRound wide on each side.
constexpr double kCubeX = 128, kCubeY = 110, kCubeR = 33, kCubeRound = 6;

// The cube's three faces in three shades of violet, each clipped to the rounded hexagon.
void CubeFaces(cairo_t* cr) {
  const uint32_t faces[] = {0xB79CFF, 0x7A4FEA, 0x4B2BB0};  // top, right, left
  const int corners[] = {5, 1, 3};
  for (int k = 0; k < 3; ++k) {
    cairo_save(cr);
    HexPath(cr, kCubeX, kCubeY, kCubeR);
    SetRoundPen(cr, kCubeRound * 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Clip to the rounded hexagon: its fill plus its stroke.
    cairo_push_group(cr);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_IN);
    CubeFace(cr, kCubeX, kCubeY, kCubeR * 2, corners[k]);
    SetRgb(cr, faces[k]);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

// Edges between the faces and a gloss spot on the top face.
void CubeEdgesAndGloss(cairo_t* cr) {
  SetRoundPen(cr, 2.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  for (int corner : {1, 3, 5}) {
    const double a = (-90 + 60 * corner) * M_PI / 180;
    cairo_move_to(cr, kCubeX, kCubeY);
    cairo_line_to(cr, kCubeX + (kCubeR + 2) * std::cos(a), kCubeY + (kCubeR + 2) * std::sin(a));
  }
  cairo_stroke(cr);
  cairo_pattern_t* spot =
      cairo_pattern_create_radial(kCubeX - 7, kCubeY - 22, 0, kCubeX - 7, kCubeY - 22, 18);
  cairo_pattern_add_color_stop_rgba(spot, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(spot, 1, 1, 1, 1, 0);
  cairo_set_source(cr, spot);
  Circle(cr, kCubeX - 7, kCubeY - 22, 18);
  cairo_fill(cr);
  cairo_pattern_destroy(spot);
}

// The rounded cube seen corner-on: shadow, dark outline, the faces, edges and gloss.
void DrawCube(Frame& f) {
  cairo_t* cr = f.cr;
  PaintBlurred(f, 4, 0.5, [&](cairo_t* c) {
    HexPath(c, kCubeX + 1, kCubeY + 4, kCubeR);
    SetRoundPen(c, kCubeRound * 2 + 6);
    cairo_set_source_rgb(c, 0, 0, 0.05);
    cairo_stroke_preserve(c);
    cairo_fill(c);
  });
  // Outline, then the three faces; round joins on a wide pen round the corners off.
  HexPath(cr, kCubeX, kCubeY, kCubeR);
  SetRoundPen(cr, kCubeRound * 2 + 6);
  SetRgb(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  CubeFaces(cr);
  CubeEdgesAndGloss(cr);
}

// The maker's name under the cube: light violet strokes on a dark outline.
void DrawMakerName(Frame& f) {
  cairo_t* cr = f.cr;
  constexpr double kCap = 18, kStroke = 5;
  const double width = LetterWidth("VEXO", kCap, kStroke);
  const double x = (f.w - width) / 2, base = 180;
  SetRoundPen(cr, kStroke + 5);
  SetRgb(cr, kInk);
  LetterPath(cr, "VEXO", x, base, kCap, kStroke);
  cairo_stroke(cr);
  SetRoundPen(cr, kStroke);
  LetterPath(cr, "VEXO", x, base, kCap, kStroke);
  StrokeGradient(cr, {0xFFFFFF, 0xEDE6FF, 0xC9B8FF}, base - kCap - kStroke / 2, base + kStroke / 2);
}

// Bank 93: a rounded cube seen corner-on (a hexagon in three shades of violet) over the
// word VEXO, all inside the middle half of the frame because the loading screen doubles it.
void DrawMakerLogo(Frame& f) {
  DrawCube(f);
  DrawMakerName(f);
}

// The desktop icon on a 256-unit canvas: four blocks of the two colours on a dark tile.
void DrawDesktopIcon(cairo_t* cr, double px) {
  RoundedRect(cr, 8, 8, 240, 240, 48);
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, 8, 0, 248);
  AddStop(tile, 0, 0x2B3560);
  AddStop(tile, 1, 0x121830);
  cairo_set_source(cr, tile);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(tile);
  SetRgb(cr, 0x0A0E1E);
  cairo_set_line_width(cr, std::max(px, 4.0));
  cairo_stroke(cr);
  constexpr double side = 92, gap = 12, start = 128 - side - gap / 2;
  for (int k = 0; k < 4; ++k) {
    const double x = start + (k % 2) * (side + gap), y = start + (k / 2) * (side + gap);
    RoundedRect(cr, x + 2, y + 6, side, side, side * 0.15);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    DrawBlock(cr, x, y, side, (k == 0 || k == 3) ? 1 : 2, std::max(px, 2.5));
  }
}

}  // namespace

void WriteLogos(const fs::path& data) {
  WriteBank(data, BankFiles::kTitle, DrawTitle);
  WriteBank(data, BankFiles::kMakerLogo, DrawMakerLogo);
}

void WriteDesktopIcons(const fs::path& icons) {
  for (int size : {48, 64, 128, 256}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, size / 256.0, size / 256.0);
    DrawDesktopIcon(cr, 256.0 / size);
    cairo_destroy(cr);
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    WritePng(s, icons / "hicolor" / dim / "apps" / "frobble-blocks.png");
    cairo_surface_destroy(s);
  }
  const fs::path svg = icons / "hicolor" / "scalable" / "apps" / "frobble-blocks.svg";
  fs::create_directories(svg.parent_path());
  cairo_surface_t* s = cairo_svg_surface_create(svg.c_str(), 256, 256);
  cairo_t* cr = cairo_create(s);
  DrawDesktopIcon(cr, 1);
  cairo_destroy(cr);
  cairo_surface_finish(s);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "frobble-assetgen: cannot write %s\n", svg.c_str());
    std::exit(1);
  }
  cairo_surface_destroy(s);
}

}  // namespace assetgen
