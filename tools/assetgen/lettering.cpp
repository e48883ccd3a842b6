// Centre lines of our rounded letters on a grid of capital height 10 (y down, baseline at
// 10, lowercase from y = 3); they are scaled to the requested size as they are laid.
#include "tools/assetgen/lettering.h"

#include <cmath>

namespace assetgen {
namespace {

constexpr double kUnits = 10;  // capital height of the design grid
constexpr double kGap = 1.4;   // clear space between two inked letters, in grid units
constexpr double kX = 3.0;     // top of the lowercase letters (a large x-height reads best)
constexpr double kBowlRx = 3.4, kBowlRy = (10 - kX) / 2, kBowlY = (10 + kX) / 2;

double Rad(double deg) {
  return deg * M_PI / 180.0;
}

// An elliptical arc around (cx, cy); negative draws counter-clockwise on screen.
void Arc(cairo_t* cr, double cx, double cy, double rx, double ry, double fromDeg, double toDeg,
         bool negative) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  if (negative) {
    cairo_arc_negative(cr, 0, 0, 1, Rad(fromDeg), Rad(toDeg));
  } else {
    cairo_arc(cr, 0, 0, 1, Rad(fromDeg), Rad(toDeg));
  }
  cairo_restore(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_sub_path(cr);
  Arc(cr, cx, cy, rx, ry, 0, 360, false);
  cairo_close_path(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

constexpr double kBlankWidth = 3.0;  // the width of a space and of anything not designed

// The capitals stand on the whole grid, from 0 to the baseline at 10. Each adds its centre
// lines with the left edge at 0 and returns its width there.
double Capital(cairo_t* cr, char c) {
  switch (c) {
    case 'F':
      cairo_move_to(cr, 0, 10);
      cairo_line_to(cr, 0, 0);
      cairo_line_to(cr, 5.2, 0);
      Line(cr, 0, 4.9, 4.3, 4.9);
      return 5.2;
    case 'B':
      cairo_move_to(cr, 0, 10);
      cairo_line_to(cr, 0, 0);
      cairo_line_to(cr, 2.9, 0);
      Arc(cr, 2.9, 2.4, 2.5, 2.4, -90, 90, false);
      cairo_line_to(cr, 0, 4.8);
      cairo_move_to(cr, 0, 4.8);
      cairo_line_to(cr, 3.1, 4.8);
      Arc(cr, 3.1, 7.4, 2.8, 2.6, -90, 90, false);
      cairo_line_to(cr, 0, 10);
      return 5.9;
    case 'E':
      cairo_move_to(cr, 5.2, 0);
      cairo_line_to(cr, 0, 0);
      cairo_line_to(cr, 0, 10);
      cairo_line_to(cr, 5.2, 10);
      Line(cr, 0, 5, 4.4, 5);
      return 5.2;
    case 'O':
      Ellipse(cr, 3.7, 5, 3.7, 5);
      return 7.4;
    case 'V':
      cairo_move_to(cr, 0, 0);
      cairo_line_to(cr, 3.5, 10);
      cairo_line_to(cr, 7, 0);
      return 7;
    case 'X':
      Line(cr, 0, 0, 6.6, 10);
      Line(cr, 6.6, 0, 0, 10);
      return 6.6;
    default:
      return kBlankWidth;
  }
}

// The lowercase letters: bowls and arms on the x-height, ascenders to the top of the grid.
double Lowercase(cairo_t* cr, char c) {
  switch (c) {
    case 'b':
      Line(cr, 0, 0, 0, 10);
      Ellipse(cr, kBowlRx, kBowlY, kBowlRx, kBowlRy);
      return 2 * kBowlRx;
    case 'c':
      cairo_new_sub_path(cr);
      Arc(cr, kBowlRx, kBowlY, kBowlRx, kBowlRy, -45, 45, true);
      return kBowlRx + kBowlRx * std::cos(Rad(45));
    case 'e':
      // The bar and an open lower right keep the e apart from the o under a heavy pen.
      cairo_move_to(cr, 0.2, kBowlY);
      cairo_line_to(cr, 2 * kBowlRx, kBowlY);
      Arc(cr, kBowlRx, kBowlY, kBowlRx, kBowlRy, 0, 58, true);
      return 2 * kBowlRx;
    case 'k':
      Line(cr, 0, 0, 0, 10);
      Line(cr, 4.6, kX + 0.2, 0.2, 7.3);
      Line(cr, 1.9, 5.9, 4.9, 10);
      return 4.9;
    case 'l':
      Line(cr, 0, 0, 0, 10);
      return 0;
    case 'o':
      Ellipse(cr, kBowlRx, kBowlY, kBowlRx, kBowlRy);
      return 2 * kBowlRx;
    case 'r':
      Line(cr, 0, kX, 0, 10);
      cairo_move_to(cr, 0, 6.6);
      cairo_curve_to(cr, 0, 4.3, 1.6, kX, 4.1, kX);
      return 4.1;
    case 's': {
      // An S on the x-height: top terminal, upper bowl, spine, lower bowl, bottom terminal.
      auto y = [](double v) { return kX + (v - 3.5) * (10 - kX) / 6.5; };
      cairo_move_to(cr, 4.8, y(4.4));
      cairo_curve_to(cr, 4.3, y(3.7), 3.4, y(3.5), 2.5, y(3.5));
      cairo_curve_to(cr, 1.2, y(3.5), 0.3, y(4.3), 0.4, y(5.2));
      cairo_curve_to(cr, 0.5, y(6.4), 1.8, y(6.6), 2.6, y(6.8));
      cairo_curve_to(cr, 3.6, y(7.0), 5.0, y(7.3), 5.0, y(8.5));
      cairo_curve_to(cr, 5.0, y(9.5), 3.8, y(10), 2.5, y(10));
      cairo_curve_to(cr, 1.5, y(10), 0.6, y(9.7), 0.1, y(9.0));
      return 5.0;
    }
    default:
      return kBlankWidth;
  }
}

// Adds one letter on the grid with its left edge at 0 and returns its width there.
double Letter(cairo_t* cr, char c) {
  if (c >= 'A' && c <= 'Z') return Capital(cr, c);
  if (c >= 'a' && c <= 'z') return Lowercase(cr, c);
  return kBlankWidth;
}

// Walks the text, adding each letter at its place when cr is given; returns the width of
// the centre lines.
double Layout(cairo_t* cr, std::string_view text, double x, double top, double cap, double stroke) {
  const double scale = cap / kUnits;
  const double spacing = stroke / scale + kGap;
  double pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    double width;
    if (cr) {
      cairo_save(cr);
      cairo_translate(cr, x + pen * scale, top);
      cairo_scale(cr, scale, scale);
      width = Letter(cr, text[i]);
      cairo_restore(cr);
    } else {
      cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
      cairo_t* measure = cairo_create(scratch);
      width = Letter(measure, text[i]);
      cairo_destroy(measure);
      cairo_surface_destroy(scratch);
    }
    pen += width;
    if (i + 1 < text.size()) pen += spacing;
  }
  return pen * scale;
}

}  // namespace

void LetterPath(cairo_t* cr, std::string_view text, double x, double baseline, double cap, double stroke) {
  // x is where the ink starts: the pen's half width lies left of the first centre line.
  Layout(cr, text, x + stroke / 2, baseline - cap, cap, stroke);
}

double LetterWidth(std::string_view text, double cap, double stroke) {
  return Layout(nullptr, text, 0, 0, cap, stroke) + stroke;
}

}  // namespace assetgen
