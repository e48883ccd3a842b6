// Bank 97 "common/icons": white, bold 32-unit icons with a soft dark shadow, readable at
// 32 pixels and at 3x. 0 pause, 1 quit, 3 play, 6 the highlight ring; the rest spare glyphs.
#include <cmath>
#include <functional>

#include "tools/assetgen/art.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

// Draws the icon bank as cairo paths in a 32-unit frame centred on 16. WriteIcons hands
// DrawIconFrame to WriteBank, and the frame index picks a shape function, which Icon runs once for
// the shadow and once for the white glyph. Shapes therefore set no colour of their own, but may
// change the line width because Icon resets the pen before each run. They also finish by filling
// or stroking, so no path is left over. The highlight ring bypasses Icon and paints its own glow.
constexpr double kC = 16;       // centre
constexpr double kRing = 12.5;  // radius of the circle around pause, quit and play
// Line width a shape starts with; those that need a heavier or finer stroke set their own.
constexpr double kPen = 2.6;

// Cairo's y axis points down, so positive angles turn clockwise from the right: 90 is straight
// down.
double Rad(double deg) {
  return deg * M_PI / 180.0;
}

// Everything in an icon is drawn twice through `shape`: once blurred and dark as the
// shadow, once white with a faint grey shade. `shape` strokes and fills as it likes.
void Icon(Frame& f, const std::function<void(cairo_t*)>& shape) {
  auto pen = [](cairo_t* g) {
    cairo_set_line_cap(g, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(g, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(g, kPen);
  };
  PaintBlurred(f, 1.2, 0.75, [&](cairo_t* g) {
    cairo_translate(g, 0.3, 0.9);
    pen(g);
    cairo_set_source_rgb(g, 0, 0, 0.05);
    shape(g);
  });
  cairo_t* cr = f.cr;
  // The group keeps the glyph apart from the shadow already on the frame. ATOP then limits the
  // shade to the glyph's own pixels; without the group it would tint the shadow too.
  cairo_push_group(cr);
  pen(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  shape(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 4, 0, 28);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0.78, 0.8, 0.86, 1);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

// Strokes with the current width, so the icons call it before they change the pen.
void Ring(cairo_t* g) {
  Circle(g, kC, kC, kRing);
  cairo_stroke(g);
}

// Built pointing up at angle 0, so -90 points left, 90 right and 180 down.
void Arrow(cairo_t* g, double angleDeg) {
  cairo_save(g);
  cairo_translate(g, kC, kC);
  cairo_rotate(g, Rad(angleDeg));
  cairo_move_to(g, 0, 9);
  cairo_line_to(g, 0, -8);
  cairo_move_to(g, -7, -1);
  cairo_line_to(g, 0, -8.5);
  cairo_line_to(g, 7, -1);
  // Restoring drops the rotation but keeps the path, whose points were transformed as they were
  // added.
  cairo_restore(g);
  cairo_set_line_width(g, 3.4);
  cairo_stroke(g);
}

void Speaker(cairo_t* g) {
  cairo_move_to(g, 5, 12.5);
  cairo_line_to(g, 10, 12.5);
  cairo_line_to(g, 16, 7);
  cairo_line_to(g, 16, 25);
  cairo_line_to(g, 10, 19.5);
  cairo_line_to(g, 5, 19.5);
  cairo_close_path(g);
  // Filling and then stroking the same outline rounds its corners and widens it by half the pen.
  cairo_fill_preserve(g);
  cairo_stroke(g);
}

void PauseIcon(cairo_t* g) {
  Ring(g);
  RoundedRect(g, 10.5, 9.5, 4, 13, 1);
  RoundedRect(g, 17.5, 9.5, 4, 13, 1);
  cairo_fill(g);
}

void QuitIcon(cairo_t* g) {
  Ring(g);
  cairo_move_to(g, 11.5, 11.5);
  cairo_line_to(g, 20.5, 20.5);
  cairo_move_to(g, 20.5, 11.5);
  cairo_line_to(g, 11.5, 20.5);
  cairo_set_line_width(g, 3.4);
  cairo_stroke(g);
}

// A circular arrow turning clockwise.
void RetryIcon(cairo_t* g) {
  constexpr double kR = 9, kEnd = 235;
  cairo_set_line_width(g, 3.2);
  // Stops 12 degrees short of the end angle, about 1.9 units at this radius, so the line's end is
  // hidden under the arrowhead.
  cairo_arc(g, kC, kC, kR, Rad(-35), Rad(kEnd - 12));
  cairo_stroke(g);
  const double a = Rad(kEnd);
  const double ex = kC + kR * std::cos(a), ey = kC + kR * std::sin(a);
  const double dx = -std::sin(a), dy = std::cos(a);  // direction of travel
  // The tip lies 4.5 units ahead along the direction of travel; the two back corners lie 2.5
  // behind and 5 to either side.
  cairo_move_to(g, ex + 4.5 * dx, ey + 4.5 * dy);
  cairo_line_to(g, ex - 2.5 * dx + 5 * dy, ey - 2.5 * dy - 5 * dx);
  cairo_line_to(g, ex - 2.5 * dx - 5 * dy, ey - 2.5 * dy + 5 * dx);
  cairo_close_path(g);
  cairo_set_line_width(g, 1.5);
  cairo_fill_preserve(g);
  cairo_stroke(g);
}

void PlayIcon(cairo_t* g) {
  Ring(g);
  // The triangle is balanced by its centroid, (12.5 + 12.5 + 22.5) / 3 or about 15.8, not by its
  // box, so it looks centred in the ring.
  cairo_move_to(g, 12.5, 9.5);
  cairo_line_to(g, 22.5, 16);
  cairo_line_to(g, 12.5, 22.5);
  cairo_close_path(g);
  cairo_fill_preserve(g);
  cairo_set_line_width(g, 2);
  cairo_stroke(g);
}

void GearIcon(cairo_t* g) {
  for (int k = 0; k < 8; ++k) {
    cairo_save(g);
    cairo_translate(g, kC, kC);
    cairo_rotate(g, Rad(45 * k));
    // Teeth reach from radius 7 to 13, while the ring below covers about 6 to 10.6. They overlap
    // without a seam and stick out about 2.4 units.
    RoundedRect(g, -2.3, -13, 4.6, 6, 1);
    cairo_restore(g);
  }
  cairo_fill(g);
  Circle(g, kC, kC, 8.3);
  cairo_set_line_width(g, 4.5);
  cairo_stroke(g);
}

void SoundOnIcon(cairo_t* g) {
  Speaker(g);
  // Sound waves: arcs 45 degrees either side of straight right, at radii 6 and 11.
  cairo_arc(g, 16, 16, 6, Rad(-45), Rad(45));
  cairo_stroke(g);
  cairo_new_sub_path(g);
  cairo_arc(g, 16, 16, 11, Rad(-45), Rad(45));
  cairo_stroke(g);
}

// The highlight ring drawn over the selected button: a circle with a glow, no shadow.
void DrawHighlightRing(Frame& f) {
  // The glow is white, unlike the icons' dark shadow, and its radius of 13.5 lies one unit outside
  // the ring around the buttons.
  PaintBlurred(f, 2, 1.0, [](cairo_t* g) {
    Circle(g, kC, kC, 13.5);
    cairo_set_source_rgb(g, 1, 1, 1);
    cairo_set_line_width(g, 3.5);
    cairo_stroke(g);
  });
  Circle(f.cr, kC, kC, 13.5);
  cairo_set_source_rgb(f.cr, 1, 1, 1);
  cairo_set_line_width(f.cr, 1.8);
  cairo_stroke(f.cr);
}

void SoundOffIcon(cairo_t* g) {
  Speaker(g);
  cairo_move_to(g, 20, 12.5);
  cairo_line_to(g, 27, 19.5);
  cairo_move_to(g, 27, 12.5);
  cairo_line_to(g, 20, 19.5);
  cairo_stroke(g);
}

void MusicNoteIcon(cairo_t* g) {
  cairo_save(g);
  cairo_translate(g, 11, 23);
  cairo_scale(g, 4.2, 3.3);
  Circle(g, 0, 0, 1);
  // A unit circle becomes a 4.2 by 3.3 ellipse. The scale is undone before the stem is stroked, or
  // its pen would be stretched too.
  cairo_restore(g);
  cairo_fill(g);
  cairo_move_to(g, 14.5, 23);
  cairo_line_to(g, 14.5, 6);
  cairo_curve_to(g, 17, 9, 23, 9, 23, 15);
  cairo_set_line_width(g, 2.8);
  cairo_stroke(g);
}

void CheckIcon(cairo_t* g) {
  cairo_move_to(g, 7, 17);
  cairo_line_to(g, 13, 23);
  cairo_line_to(g, 25, 9);
  cairo_set_line_width(g, 4);
  cairo_stroke(g);
}

void StarIcon(cairo_t* g) {
  StarPath(g, kC, kC + 1, 5, 12, 5.2, 0);
  cairo_fill_preserve(g);
  cairo_set_line_width(g, 2);
  cairo_stroke(g);
}

void HomeIcon(cairo_t* g) {
  cairo_move_to(g, 5, 16);
  cairo_line_to(g, 16, 6);
  cairo_line_to(g, 27, 16);
  cairo_set_line_width(g, 3.2);
  cairo_stroke(g);
  cairo_move_to(g, 9, 15);
  cairo_line_to(g, 9, 26);
  cairo_line_to(g, 23, 26);
  cairo_line_to(g, 23, 15);
  cairo_stroke(g);
  RoundedRect(g, 14, 19, 4, 7, 0.8);
  cairo_fill(g);
}

void DrawIconFrame(Frame& f) {
  // The case numbers are the frame numbers callers ask for; the mock-ups use 0 for pause and 3 for
  // play. An index without a case gets the house.
  switch (f.index) {
    case 0:
      return Icon(f, PauseIcon);
    case 1:
      return Icon(f, QuitIcon);
    case 2:
      return Icon(f, RetryIcon);
    case 3:
      return Icon(f, PlayIcon);
    case 4:
      return Icon(f, GearIcon);
    case 5:
      return Icon(f, SoundOnIcon);
    case 6:
      return DrawHighlightRing(f);
    case 7:
      return Icon(f, SoundOffIcon);
    case 8:
      return Icon(f, MusicNoteIcon);
    case 9:
      return Icon(f, [](cairo_t* g) { Arrow(g, -90); });
    case 10:
      return Icon(f, [](cairo_t* g) { Arrow(g, 90); });
    case 11:
      return Icon(f, [](cairo_t* g) { Arrow(g, 0); });
    case 12:
      return Icon(f, [](cairo_t* g) { Arrow(g, 180); });
    case 13:
      return Icon(f, CheckIcon);
    case 14:
      return Icon(f, StarIcon);
    default:
      return Icon(f, HomeIcon);
  }
}

}  // namespace

void WriteIcons(const fs::path& data) {
  WriteBank(data, BankFiles::kIcons, DrawIconFrame);
}

}  // namespace assetgen
