#include "tests/support/screen_checks.h"

#include <cmath>

namespace screens {
namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
  double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// The mean colour of a design-layout rectangle, placed from the window's left edge or,
// with `fromRight`, from its right edge (x counted in the 640-wide layout).
Rgb Mean(const Shot& shot, double x, double y, double w, double h, bool fromRight = false) {
  Rgb c;
  if (shot.width <= 0 || shot.height <= 0) return c;
  const double s = shot.height / 480.0;
  const double left = fromRight ? shot.width - (640 - x) * s : x * s;
  shot.MeanRgb(static_cast<int>(left), static_cast<int>(y * s), static_cast<int>(w * s),
               static_cast<int>(h * s), c.r, c.g, c.b);
  return c;
}

// The menu's background once it has eased to its colour (from black after loading, from
// the play screen's colour after a game).
bool MenuBlue(const Rgb& c) {
  return c.b >= 150 && c.b > c.r + 110 && c.b > c.g + 50;
}

bool Similar(const Rgb& a, const Rgb& b) {
  return std::fabs(a.r - b.r) < 30 && std::fabs(a.g - b.g) < 30 && std::fabs(a.b - b.b) < 30;
}

bool Navy(const Rgb& c) {
  return c.b > c.r + 25 && c.b < 105 && c.r < 40;
}

bool Orange(const Rgb& c) {
  return c.r > c.b + 60 && c.r > 90;
}

}  // namespace

bool MenuInPlace(const Shot& shot) {
  // Everything on the menu slides in together, the side panel 8 pixels a frame: its left
  // edge comes to rest at x 500 (from the right after a screen change, from the left when
  // the credits close). Navy just right of that edge and blue background just left of it
  // hold on the resting frame alone.
  return Navy(Mean(shot, 501, 180, 6, 60, true)) && MenuBlue(Mean(shot, 488, 220, 8, 40, true)) &&
         Navy(Mean(shot, 504, 180, 60, 60, true)) && MenuBlue(Mean(shot, 400, 220, 60, 60, true));
}

bool PlayShown(const Shot& shot) {
  // The background turns round a colour circle (never darker than this), the same colour
  // in both lower corners, where the menu has its gear and its panel.
  const Rgb left = Mean(shot, 4, 400, 40, 60), right = Mean(shot, 560, 400, 60, 60, true);
  return Similar(left, right) && left.Luma() > 85 && right.Luma() > 85;
}

bool PauseInPlace(const Shot& shot) {
  // The shade over the play screen deepens as the pause menu slides in; the options box,
  // shown over it, is not this screen.
  const Rgb left = Mean(shot, 4, 400, 40, 60), right = Mean(shot, 560, 400, 60, 60, true);
  return left.Luma() < 75 && right.Luma() < 75 && Similar(left, right) &&
         !Orange(Mean(shot, 300, 430, 40, 40));
}

bool OptionsInPlace(const Shot& shot) {
  // The box rises from the bottom: its top strip is the last to be covered.
  return Orange(Mean(shot, 300, 2, 40, 20)) && Orange(Mean(shot, 300, 430, 40, 40));
}

bool CreditsInPlace(const Shot& shot) {
  // The panel widens leftwards; the window's left edge is the last to be covered.
  return Navy(Mean(shot, 2, 200, 10, 60)) && Navy(Mean(shot, 150, 300, 100, 100));
}

}  // namespace screens
