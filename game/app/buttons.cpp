// Pointer hit tests over the sampled touch points (point 0 is the mouse). Touch and
// Button also draw what they test, so a screen draws and tests a control in one call.
#include "game/my_app.h"

namespace {

// Hit test of a frame centred on (x, y) at the current draw size.
bool InFrame(float px, float py, float x, float y, float hw, float hh) {
  return x - hw < px && px < x + hw && y - hh < py && py < y + hh;
}

// Half the drawn frame's width and height; a bank outside 0-99 has no area and is never hit.
void HalfFrame(const MyApp& app, int bank, float& hw, float& hh) {
  hw = hh = 0;
  if (bank < 0 || bank >= kImageBanks) return;
  auto b = static_cast<std::size_t>(bank) * 3;
  hw = app.drawState.sizeX * app.imageScale * static_cast<float>(app.imageInfo[b]) * 0.5f;
  hh = app.drawState.sizeY * app.imageScale * static_cast<float>(app.imageInfo[b + 1]) * 0.5f;
}

}  // namespace

int MyApp::MouseIn(float x, float y, float w, float h) {
  for (int i = 0; i < kTouchPoints; ++i) {
    auto k = static_cast<std::size_t>(i);
    if (!touchDown[k]) continue;
    auto px = static_cast<float>(touchX[k]), py = static_cast<float>(touchY[k]);
    if (x < px && px < x + w && y < py && py < y + h) return 1;
  }
  return 0;
}

int MyApp::MouseIn_Centered(float cx, float cy, float w, float h) {
  for (int i = 0; i < kTouchPoints; ++i) {
    auto k = static_cast<std::size_t>(i);
    if (!touchDown[k]) continue;
    auto px = static_cast<float>(touchX[k]), py = static_cast<float>(touchY[k]);
    if (cx - w / 2 < px && px < cx + w / 2 && cy - h / 2 < py && py < cy + h / 2) return 1;
  }
  return 0;
}

int MyApp::MouseIn_Radius(float cx, float cy, float w, float h) {
  // In double, so a point on the circle through the box's corners is not lost to rounding.
  double hw = w / 2.0, hh = h / 2.0;
  double limit = hw * hw + hh * hh;
  for (int i = 0; i < kTouchPoints; ++i) {
    auto k = static_cast<std::size_t>(i);
    if (!touchDown[k]) continue;
    double dx = touchX[k] - static_cast<double>(cx), dy = touchY[k] - static_cast<double>(cy);
    if (dx * dx + dy * dy <= limit) return 1;
  }
  return 0;
}

int MyApp::Touch(float x, float y, float w, float h) {
  Rect(x, y, w, h);
  for (int i = 0; i < kTouchPoints; ++i) {
    auto k = static_cast<std::size_t>(i);
    if (!touchDown[k]) continue;
    auto px = static_cast<float>(touchX[k]), py = static_cast<float>(touchY[k]);
    if (x - 6 < px && px < x + w + 12 && y - 6 < py && py < y + h + 12) return 1;
  }
  return 0;
}

int MyApp::Touch(float y, float w) {
  return Touch(84, y, w, 24);
}

int MyApp::Button(int bank, float x, float y, int frame) {
  DrawImg(bank, x, y, frame);
  float hw, hh;
  HalfFrame(*this, bank, hw, hh);
  buttonHit = 0;
  if (pointerDown > 0) {
    // Points that are up sit at -3717 and miss every on-screen button.
    for (int i = 0; i < kTouchPoints; ++i) {
      auto k = static_cast<std::size_t>(i);
      if (InFrame(static_cast<float>(touchX[k]), static_cast<float>(touchY[k]), x, y, hw, hh)) {
        buttonHit = 1;
        break;
      }
    }
  }
  return buttonHit;
}

int MyApp::Button0(int bank, float x, float y, int frame) {
  DrawImg(bank, x, y, frame);
  float hw, hh;
  HalfFrame(*this, bank, hw, hh);
  if (pointerDown <= 0) return 0;
  return InFrame(static_cast<float>(touchX[0]), static_cast<float>(touchY[0]), x, y, hw, hh) ? 1 : 0;
}
