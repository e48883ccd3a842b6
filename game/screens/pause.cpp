// The in-game pause button and the pause screen: a darkened background with a curve the
// player can shape with the direction keys, the word "PAUSED" and the Quit, Resume and
// Options buttons. The options box opens over it (options.cpp).
#include <algorithm>
#include <cmath>

#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/my_app.h"

namespace {

constexpr int kTrailPoints = 101;  // the curve keeps its last 101 positions
constexpr float kMaxSpeed = 128;

bool Held(MyApp& app, int code) {
  return app.PlayKeyAll(code, 1) != 0;
}

void PauseNow(MyApp& app) {
  app.paused = 1;
  app.pauseDir = 1;
  app.pauseCursor = 0;
  app.PlaySFX(Sfx::kConfirm, 1, 0.5f, 0);
}

// Opens or closes the screen 24 pixels a frame; play resumes once it is nearly out.
void Slide(MyApp& app) {
  if (app.pauseDir == 1 && static_cast<float>(app.pauseSlide) < jscrh / 2) app.pauseSlide += 24;
  if (app.pauseDir == -1) {
    const bool wasOut = app.pauseSlide < -63;
    if (!wasOut) app.pauseSlide -= 24;
    if (wasOut || app.pauseSlide < -32) app.paused = 0;
  }
}

int Clamp255(float v) {
  return std::clamp(static_cast<int>(v), 0, 255);
}

// A point on a small circle rolling around a large one; the trail of its last positions
// is drawn twice, half a pixel apart, brightest at the newest end.
void Curve(MyApp& app) {
  const float cx = jscrw / 2 + 96, cy = jscrh / 2;
  const float R = std::min(0.45f * jscrh, 0.45f * (jscrw - 96));
  app.spiroAngleA = std::fmod(app.spiroAngleA + 1, 360.0f);
  app.spiroAngleB = std::fmod(app.spiroAngleB + app.spiroSpeed, 360.0f);
  app.spiroHue = std::fmod(app.spiroHue + 1.5f, 360.0f);

  const float r = app.spiroRadius;
  const float a = app.spiroAngleA * kD2R, b = app.spiroAngleB * kD2R;
  const float px = cx + (R - r) * std::sin(a) + r * std::sin(b);
  const float py = cy - (R - r) * std::cos(a) - r * std::cos(b);

  if (Held(app, Action::kUp)) app.spiroRadius -= 1;
  if (Held(app, Action::kDown)) app.spiroRadius += 1;
  app.spiroRadius = std::clamp(app.spiroRadius, 0.0f, R);
  if (Held(app, Action::kLeft)) app.spiroSpeed -= 0.25f;
  if (Held(app, Action::kRight)) app.spiroSpeed += 0.25f;
  app.spiroSpeed = std::clamp(app.spiroSpeed, 0.0f, kMaxSpeed);

  app.SetSize(1);
  app.SetCol(100, 255, 100, 0.8f);
  app.Text(jscrw - 8, jscrh - 8,
           String::FromInt(static_cast<int>(app.spiroRadius)) + ":" +
               String::FromInt(static_cast<int>(app.spiroSpeed)),
           2, 2, 0);

  auto& trail = app.spiroTrail;
  trail[2 * (kTrailPoints - 1)] = px;
  trail[2 * (kTrailPoints - 1) + 1] = py;
  for (std::size_t k = 0; k + 1 < kTrailPoints; ++k) {
    const auto kf = static_cast<float>(k);
    const float theta = (app.spiroHue + 2 * kf) * kD2R;
    app.SetCol(static_cast<float>(Clamp255(kf + kf * std::sin(theta))),
               static_cast<float>(Clamp255(kf + kf * std::cos(theta))),
               static_cast<float>(Clamp255(kf - kf * std::cos(theta))), 1);
    const float x1 = trail[2 * k], y1 = trail[2 * k + 1];
    const float x2 = trail[2 * k + 2], y2 = trail[2 * k + 3];
    app.Line(x1, y1, x2, y2);
    app.Line(x1 - 0.5f, y1 - 0.5f, x2 - 0.5f, y2 - 0.5f);
    trail[2 * k] = x2;
    trail[2 * k + 1] = y2;
  }
}

// The ring over the selected button; the button's own drawing state is restored after.
void Highlight(MyApp& app, float x, float y) {
  app.SetSize(2.5f);
  app.SetCol(255, 255, 100, 1);
  app.DrawImg(Bank::kIcons, x, y, 6);
  app.SetSize(2);
  app.SetCol(255, 255, 255, 1);
}

void QuitGame(MyApp& app) {
  app.paused = 0;
  app.pauseDir = -1;
  app.pauseSlide = -64;
  app.gameEnded = 1;
  app.gameQuit = -1;
  app.pointerLatch = 1;
  app.PlaySFX(Sfx::kConfirm, 0.5f, 0.5f, 0);
}

// A fresh press: the key is held and the latch has fallen since the last one.
bool Pressed(MyApp& app, int code) {
  return Held(app, code) && app.keyLatch == 0;
}

void MoveCursor(MyApp& app, int to, float rate) {
  app.pauseCursor = to;
  app.keyLatch = 1;
  app.PlaySFX(Sfx::kClick, rate, 0.5f, 0);
}

// Closes the screen; play resumes once it is out.
void Resume(MyApp& app) {
  app.pauseDir = -1;
  app.PlaySFX(Sfx::kConfirm, 1, 0.5f, 0);
}

struct PauseButtons {
  float resumeX;
  float quitX, quitY;
  float optionsX, optionsY;
};

// Resume rides in with the screen from the left. Quit and Options sit beside it when the
// screen is wide, above the curve when it is tall. Placed before any button acts, so a
// press that moves the screen moves the buttons from the next frame on.
PauseButtons PlaceButtons(const MyApp& app) {
  const auto bx = static_cast<float>(static_cast<int>(64 - (jscrh / 2 - static_cast<float>(app.pauseSlide))));
  const float slideY = static_cast<float>(app.pauseSlide) - 96;
  const bool wide = app.landscape == 1;
  return {bx, wide ? bx : static_cast<float>(static_cast<int>(jscrw / 2 - 96)), wide ? 96 : slideY,
          wide ? bx : static_cast<float>(static_cast<int>(jscrw / 2 + 96)), wide ? 296 : slideY};
}

void DrawPausedWord(MyApp& app) {
  app.SetSize(4);
  app.SetCol(255, 255, 255, 1);
  app.Text(jscrw / 2 + 96, jscrh / 2, "PAUSED", 1, 1, 0);
}

void ResumeButton(MyApp& app, float x, float y) {
  if (app.Button(Bank::kIcons, x, y, 3) != 0 && app.pointerLatch == 0) {
    app.pointerLatch = 1;
    Resume(app);
  }
  if (app.pauseCursor != 0) return;
  Highlight(app, x, y);
  if (Pressed(app, Action::kButtonA)) {
    app.keyLatch = 1;
    Resume(app);
  }
  if (Pressed(app, Action::kUp)) MoveCursor(app, -1, 0.8f);
  if (Pressed(app, Action::kDown)) MoveCursor(app, 1, 1.2f);
}

void QuitButton(MyApp& app, float x, float y) {
  if (app.Button(Bank::kIcons, x, y, 1) != 0 && app.pointerLatch == 0) QuitGame(app);
  if (app.pauseCursor != -1) return;
  Highlight(app, x, y);
  if (Pressed(app, Action::kButtonA)) {
    QuitGame(app);
    app.keyLatch = 1;
  }
  if (Pressed(app, Action::kDown)) MoveCursor(app, 0, 0.8f);
}

// A gear of three layers; it stops turning while the options box is open over it.
void OptionsButton(MyApp& app, float x, float y) {
  app.SetSize(1);
  app.SetCol(255, 255, 255);
  if (app.optionsOpen == 0) app.gearAngle += 0.2f;
  app.SetRot(-0.66f * app.gearAngle);
  const bool pressed = app.Button(Bank::kButtons, x, y, 8) != 0;
  app.SetRot(0.33f * app.gearAngle);
  app.DrawImg(Bank::kButtons, x, y, 9);
  app.DrawImg(Bank::kButtons, x, y, 10);
  if (pressed && app.pointerLatch == 0) {
    app.optionsOpen = 1;
    app.pointerLatch = 1;
    app.PlaySFX(Sfx::kClick, 1);
  }
  if (app.pauseCursor != 1) return;
  Highlight(app, x, y);
  if (Pressed(app, Action::kButtonA)) {
    app.optionsOpen = 1;
    app.keyLatch = 1;
    app.PlaySFX(Sfx::kConfirm, 1, 0.5f, 0);
  }
  if (Pressed(app, Action::kUp)) MoveCursor(app, 0, 0.8f);
}

}  // namespace

int MyApp::InGame() {
  ResetDraw();
  menuSlide = -32;  // the menu slides in again after the game
  if (Held(*this, Action::kBack) && paused == 0 && keyLatch == 0) {
    keyLatch = 1;
    PauseNow(*this);
  }
  if (hudHidden == 0) {
    Alpha(controlStyle == 2 ? 1.0f : 0.2f);
    if (Button(Bank::kIcons, 16, 16, 0) != 0 && paused == 0) {
      pointerLatch = 1;
      PauseNow(*this);
    }
    Alpha(1);
  }
  if (paused == 1) PauseMenu();
  return 0;
}

int MyApp::PauseMenu() {
  DoBG(-123, -123, -123, -123);  // drops what the play screen queued this frame
  SetCol(0, 0, 0, std::fabs(static_cast<float>(pauseSlide)) / (0.8f * jscrh));
  Rect(0, 0, jscrw, jscrh);
  Slide(*this);
  Curve(*this);
  DrawPausedWord(*this);

  const PauseButtons at = PlaceButtons(*this);
  SetSize(2);
  SetCol(255, 255, 255, 1);
  ResumeButton(*this, at.resumeX, 196);
  QuitButton(*this, at.quitX, at.quitY);
  OptionsButton(*this, at.optionsX, at.optionsY);

  // Back closes the screen as Resume does, keeping paused set until it is out.
  if (Pressed(*this, Action::kBack)) {
    keyLatch = 1;
    paused = 1;
    Resume(*this);
  }
  return 0;
}
