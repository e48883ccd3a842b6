// Pointer hit tests over the sampled touch points (point 0 is the mouse). Touch and
// Button also draw what they test, so a screen draws and tests a control in one call.
#include "game/app/input.h"
#include "game/app/services.h"

int Input::MouseIn(float x, float y, float w, float h) const {
  for (std::size_t k = 0; k < kTouchPoints; ++k) {
    if (!touchDown[k]) continue;
    auto px = static_cast<float>(touchX[k]), py = static_cast<float>(touchY[k]);
    if (x < px && px < x + w && y < py && py < y + h) return 1;
  }
  return 0;
}

int Input::MouseIn_Centered(float cx, float cy, float w, float h) const {
  for (std::size_t k = 0; k < kTouchPoints; ++k) {
    if (!touchDown[k]) continue;
    auto px = static_cast<float>(touchX[k]), py = static_cast<float>(touchY[k]);
    if (cx - w / 2 < px && px < cx + w / 2 && cy - h / 2 < py && py < cy + h / 2) return 1;
  }
  return 0;
}

int Input::MouseIn_Radius(float cx, float cy, float w, float h) const {
  // In double, so a point on the circle through the box's corners is not lost to rounding.
  double hw = w / 2.0, hh = h / 2.0;
  double limit = hw * hw + hh * hh;
  for (std::size_t k = 0; k < kTouchPoints; ++k) {
    if (!touchDown[k]) continue;
    double dx = touchX[k] - static_cast<double>(cx), dy = touchY[k] - static_cast<double>(cy);
    if (dx * dx + dy * dy <= limit) return 1;
  }
  return 0;
}

bool Input::TouchHit(float x, float y, float w, float h) const {
  for (std::size_t k = 0; k < kTouchPoints; ++k) {
    if (!touchDown[k]) continue;
    auto px = static_cast<float>(touchX[k]), py = static_cast<float>(touchY[k]);
    if (x - 6 < px && px < x + w + 12 && y - 6 < py && py < y + h + 12) return true;
  }
  return false;
}

bool Input::FrameHit(float x, float y, float hw, float hh, bool firstOnly) const {
  if (!pointerDown) return false;
  // Points that are up sit at -3717 and miss every on-screen button.
  const std::size_t points = firstOnly ? 1 : kTouchPoints;
  for (std::size_t k = 0; k < points; ++k) {
    auto px = static_cast<float>(touchX[k]), py = static_cast<float>(touchY[k]);
    if (x - hw < px && px < x + hw && y - hh < py && py < y + hh) return true;
  }
  return false;
}

namespace {

// Half the drawn frame's width and height; a bank outside 0-99 has no area and is never hit.
void HalfFrame(const Services& s, int bank, float& hw, float& hh) {
  hw = hh = 0;
  if (bank < 0 || bank >= kImageBanks) return;
  const BankInfo& info = s.banks.Info(bank);
  hw = s.draw.drawState.sizeX * s.banks.imageScale * static_cast<float>(info.width) * 0.5f;
  hh = s.draw.drawState.sizeY * s.banks.imageScale * static_cast<float>(info.height) * 0.5f;
}

}  // namespace

int Touch(Services& s, float x, float y, float w, float h) {
  s.draw.Rect(x, y, w, h);
  return s.input.TouchHit(x, y, w, h) ? 1 : 0;
}

int Touch(Services& s, float y, float w) {
  return Touch(s, 84, y, w, 24);
}

int Button(Services& s, int bank, float x, float y, int frame) {
  s.draw.DrawImg(bank, x, y, frame);
  float hw, hh;
  HalfFrame(s, bank, hw, hh);
  s.input.buttonHit = s.input.FrameHit(x, y, hw, hh, false);
  return s.input.buttonHit ? 1 : 0;
}

int Button0(Services& s, int bank, float x, float y, int frame) {
  s.draw.DrawImg(bank, x, y, frame);
  float hw, hh;
  HalfFrame(s, bank, hw, hh);
  return s.input.FrameHit(x, y, hw, hh, true) ? 1 : 0;
}
