// The pause screen slides in over play; its buttons act on the frame they are drawn.
#include "game/screens/pause.h"

#include <algorithm>
#include <cmath>

#include "framework/runtime/angles.h"
#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/globals.h"
#include "game/rules/play.h"
#include "game/screens/options.h"

namespace {

constexpr int kTrailPoints = 101;  // the curve keeps its last 101 positions
constexpr float kMaxSpeed = 128;

bool Held(const Input& input, int code) {
  return input.PlayKeyAll(code, 1) != 0;
}

// A fresh press: the key is held and the latch has fallen since the last one.
bool Pressed(const Input& input, int code) {
  return Held(input, code) && input.keyLatch == 0;
}

int Clamp255(float v) {
  return std::clamp(static_cast<int>(v), 0, 255);
}

// The ring over the selected button; the button's own drawing state is restored after.
void Highlight(DrawList& d, float x, float y) {
  d.SetSize(2.5f);
  d.SetCol(255, 255, 100, 1);
  d.DrawImg(Bank::kIcons, x, y, 6);
  d.SetSize(2);
  d.SetCol(255, 255, 255, 1);
}

void DrawPausedWord(DrawList& d) {
  d.SetSize(4);
  d.SetCol(255, 255, 255, 1);
  d.Text(jscrw / 2 + 96, jscrh / 2, "PAUSED", 1, 1, 0);
}

struct PauseButtons {
  float resumeX;
  float quitX, quitY;
  float optionsX, optionsY;
};

// Resume rides in with the screen from the left. Quit and Options sit beside it when the
// screen is wide, above the curve when it is tall. Placed before any button acts, so a
// press that moves the screen moves the buttons from the next frame on.
PauseButtons PlaceButtons(int pauseSlide, bool wide) {
  const auto bx = static_cast<float>(static_cast<int>(64 - (jscrh / 2 - static_cast<float>(pauseSlide))));
  const float slideY = static_cast<float>(pauseSlide) - 96;
  return {bx, wide ? bx : static_cast<float>(static_cast<int>(jscrw / 2 - 96)), wide ? 96 : slideY,
          wide ? bx : static_cast<float>(static_cast<int>(jscrw / 2 + 96)), wide ? 296 : slideY};
}

}  // namespace

void PauseScreen::ShowOpen() {
  paused = true;
  pauseDir = 1;
  pauseSlide = static_cast<int>(jscrh * 0.5f);
}

void PauseScreen::Hide() {
  paused = false;
  pauseDir = 0;
  pauseSlide = 0;
}

void PauseScreen::Reset() {
  paused = false;
  pauseDir = -1;
  pauseSlide = -64;
}

void PauseScreen::PauseNow(Services& s) {
  paused = true;
  pauseDir = 1;
  pauseCursor = PauseCursor::kResume;
  s.audio.PlaySFX(Sfx::kConfirm, 1, 0.5f, 0);
}

// Opens or closes the screen 24 pixels a frame; play resumes once it is nearly out.
void PauseScreen::Slide() {
  if (pauseDir == 1 && static_cast<float>(pauseSlide) < jscrh / 2) pauseSlide += 24;
  if (pauseDir == -1) {
    const bool wasOut = pauseSlide < -63;
    if (!wasOut) pauseSlide -= 24;
    if (wasOut || pauseSlide < -32) paused = false;
  }
}

// A point on a small circle rolling around a large one; the trail of its last positions
// is drawn twice, half a pixel apart, brightest at the newest end.
void PauseScreen::Curve(Services& s) {
  const float cx = jscrw / 2 + 96, cy = jscrh / 2;
  const float R = std::min(0.45f * jscrh, 0.45f * (jscrw - 96));
  spiroAngleA = std::fmod(spiroAngleA + 1, 360.0f);
  spiroAngleB = std::fmod(spiroAngleB + spiroSpeed, 360.0f);
  spiroHue = std::fmod(spiroHue + 1.5f, 360.0f);

  const float r = spiroRadius;
  const float a = spiroAngleA * kD2R, b = spiroAngleB * kD2R;
  const float px = cx + (R - r) * std::sin(a) + r * std::sin(b);
  const float py = cy - (R - r) * std::cos(a) - r * std::cos(b);

  if (Held(s.input, Action::kUp)) spiroRadius -= 1;
  if (Held(s.input, Action::kDown)) spiroRadius += 1;
  spiroRadius = std::clamp(spiroRadius, 0.0f, R);
  if (Held(s.input, Action::kLeft)) spiroSpeed -= 0.25f;
  if (Held(s.input, Action::kRight)) spiroSpeed += 0.25f;
  spiroSpeed = std::clamp(spiroSpeed, 0.0f, kMaxSpeed);

  DrawList& d = s.draw;
  d.SetSize(1);
  d.SetCol(100, 255, 100, 0.8f);
  d.Text(jscrw - 8, jscrh - 8,
         String::FromInt(static_cast<int>(spiroRadius)) + ":" + String::FromInt(static_cast<int>(spiroSpeed)),
         2, 2, 0);
  DrawTrail(d, px, py);
}

void PauseScreen::DrawTrail(DrawList& d, float px, float py) {
  auto& trail = spiroTrail;
  trail[2 * (kTrailPoints - 1)] = px;
  trail[2 * (kTrailPoints - 1) + 1] = py;
  for (std::size_t k = 0; k + 1 < kTrailPoints; ++k) {
    const auto kf = static_cast<float>(k);
    const float theta = (spiroHue + 2 * kf) * kD2R;
    d.SetCol(static_cast<float>(Clamp255(kf + kf * std::sin(theta))),
             static_cast<float>(Clamp255(kf + kf * std::cos(theta))),
             static_cast<float>(Clamp255(kf - kf * std::cos(theta))), 1);
    const float x1 = trail[2 * k], y1 = trail[2 * k + 1];
    const float x2 = trail[2 * k + 2], y2 = trail[2 * k + 3];
    d.Line(x1, y1, x2, y2);
    d.Line(x1 - 0.5f, y1 - 0.5f, x2 - 0.5f, y2 - 0.5f);
    trail[2 * k] = x2;
    trail[2 * k + 1] = y2;
  }
}

void PauseScreen::QuitGame(Services& s, Play& play) {
  Reset();
  play.EndGame(true);
  s.input.pointerLatch = 1;
  s.audio.PlaySFX(Sfx::kConfirm, 0.5f, 0.5f, 0);
}

void PauseScreen::MoveCursor(Services& s, PauseCursor to, float rate) {
  pauseCursor = to;
  s.input.keyLatch = 1;
  s.audio.PlaySFX(Sfx::kClick, rate, 0.5f, 0);
}

// Closes the screen; play resumes once it is out.
void PauseScreen::Resume(Services& s) {
  pauseDir = -1;
  s.audio.PlaySFX(Sfx::kConfirm, 1, 0.5f, 0);
}

void PauseScreen::ResumeButton(Services& s, float x, float y) {
  if (Button(s, Bank::kIcons, x, y, 3) != 0 && s.input.pointerLatch == 0) {
    s.input.pointerLatch = 1;
    Resume(s);
  }
  if (pauseCursor != PauseCursor::kResume) return;
  Highlight(s.draw, x, y);
  if (Pressed(s.input, Action::kButtonA)) {
    s.input.keyLatch = 1;
    Resume(s);
  }
  if (Pressed(s.input, Action::kUp)) MoveCursor(s, PauseCursor::kQuit, 0.8f);
  if (Pressed(s.input, Action::kDown)) MoveCursor(s, PauseCursor::kOptions, 1.2f);
}

void PauseScreen::QuitButton(Services& s, Play& play, float x, float y) {
  if (Button(s, Bank::kIcons, x, y, 1) != 0 && s.input.pointerLatch == 0) QuitGame(s, play);
  if (pauseCursor != PauseCursor::kQuit) return;
  Highlight(s.draw, x, y);
  if (Pressed(s.input, Action::kButtonA)) {
    QuitGame(s, play);
    s.input.keyLatch = 1;
  }
  if (Pressed(s.input, Action::kDown)) MoveCursor(s, PauseCursor::kResume, 0.8f);
}

// A gear of three layers; it stops turning while the options box is open over it.
void PauseScreen::OptionsButton(Services& s, OptionsBox& options, float x, float y) {
  DrawList& d = s.draw;
  float& gearAngle = s.effects.gearAngle;
  d.SetSize(1);
  d.SetCol(255, 255, 255);
  if (!options.optionsOpen) gearAngle += 0.2f;
  d.SetRot(-0.66f * gearAngle);
  const bool pressed = Button(s, Bank::kButtons, x, y, 8) != 0;
  d.SetRot(0.33f * gearAngle);
  d.DrawImg(Bank::kButtons, x, y, 9);
  d.DrawImg(Bank::kButtons, x, y, 10);
  if (pressed && s.input.pointerLatch == 0) {
    options.Open();
    s.input.pointerLatch = 1;
    s.audio.PlaySFX(Sfx::kClick, 1);
  }
  if (pauseCursor != PauseCursor::kOptions) return;
  Highlight(d, x, y);
  if (Pressed(s.input, Action::kButtonA)) {
    options.Open();
    s.input.keyLatch = 1;
    s.audio.PlaySFX(Sfx::kConfirm, 1, 0.5f, 0);
  }
  if (Pressed(s.input, Action::kUp)) MoveCursor(s, PauseCursor::kResume, 0.8f);
}

void PauseScreen::InGame(Services& s, Play& play, OptionsBox& options) {
  DrawList& d = s.draw;
  d.ResetDraw();
  if (Held(s.input, Action::kBack) && !paused && s.input.keyLatch == 0) {
    s.input.keyLatch = 1;
    PauseNow(s);
  }
  if (!play.hudHidden) {
    d.Alpha(play.controlStyle == ControlStyle::kPointer ? 1.0f : 0.2f);
    if (Button(s, Bank::kIcons, 16, 16, 0) != 0 && !paused) {
      s.input.pointerLatch = 1;
      PauseNow(s);
    }
    d.Alpha(1);
  }
  if (paused) PauseMenu(s, play, options);
}

void PauseScreen::PauseMenu(Services& s, Play& play, OptionsBox& options) {
  DrawList& d = s.draw;
  s.effects.DoBG(d, -123, -123, -123, -123);  // drops what the play screen queued this frame
  d.SetCol(0, 0, 0, std::fabs(static_cast<float>(pauseSlide)) / (0.8f * jscrh));
  d.Rect(0, 0, jscrw, jscrh);
  Slide();
  Curve(s);
  DrawPausedWord(d);

  const PauseButtons at = PlaceButtons(pauseSlide, s.draw.landscape);
  d.SetSize(2);
  d.SetCol(255, 255, 255, 1);
  ResumeButton(s, at.resumeX, 196);
  QuitButton(s, play, at.quitX, at.quitY);
  OptionsButton(s, options, at.optionsX, at.optionsY);

  // Back closes the screen as Resume does, keeping paused set until it is out.
  if (Pressed(s.input, Action::kBack)) {
    s.input.keyLatch = 1;
    paused = true;
    Resume(s);
  }
}
