// The credit lines fade toward the column's ends. Drawn as the menu's last step.
#include "game/screens/credits.h"

#include <cmath>

#include "framework/app/app_module.h"
#include "framework/runtime/angles.h"
#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/globals.h"
#include "game/screens/menu_layout.h"

namespace {

constexpr float kLineSpacing = 16;  // pixels between credit lines
constexpr const char* kToolSite = "C++20 with GLFW 3 - www.glfw.org";

bool Held(const Input& input, int code) {
  return input.PlayKeyAll(code, 1) != 0;
}

String Number(float v) {
  return String::FromInt(static_cast<int>(v));
}

void DrawLines(DrawList& d, float O, float scroll, int line) {
  // Lines near the middle are fully shown; toward the ends they fade and close up.
  const int n = static_cast<int>(CreditText.size()) - 1;  // the last entry, "End", is never shown
  if (n <= 0) return;
  for (int k = -3; k <= 4; ++k) {
    float t = (kLineSpacing * static_cast<float>(k) + scroll) / 40;
    t = t >= 0 ? t - 0.3f : -t - 0.3f;
    float alpha = 1, offset = 0;
    if (t > 1) {
      alpha = 0;
      offset = 24;
    } else if (t >= 0) {
      alpha = 1 - t;
      offset = 24 * t;
    }
    const int i = ((k + line) % n + n) % n;
    d.SetCol(255, 255, 255, alpha);
    d.SetSize(1);
    d.Text(jscrw - 160 + O, kLineSpacing * static_cast<float>(k) + jscrh / 2 + 24 - offset + scroll,
           CreditText[static_cast<std::size_t>(i)], 0.8f, 0.8f, 0);
  }
}

// Figures, right-aligned in the top corner.
void DrawFigures(DrawList& d, const GameWindow& window, float O) {
  d.ResetDraw();
  const float fx = jscrw - 20 + O;
  d.Text(fx, 16, "Debug Stats", 2, 1, 0);
  d.Text(fx, 32, "Engine", 2, 1, 0);
  d.Text(fx, 44, Number(jscrw) + "x" + Number(jscrh), 2, 1, 0);
  d.Text(fx, 60, "Screen", 2, 1, 0);
  d.Text(fx, 72, String::FromInt(_devWidth) + "x" + String::FromInt(_devHeight), 2, 1, 0);
  d.Text(fx, 88, "FPS", 2, 1, 0);
  d.Text(fx, 100, String::FromInt(window.updateFps) + " : " + String::FromInt(window.renderFpsSmooth), 2, 1,
         0);
}

}  // namespace

void Credits::Step(Services& s, float panelWidth) {
  DrawList& d = s.draw;
  const float O = jscrw - panelWidth;

  // Scroll; up or down speeds it up (both in the same direction).
  creditsScroll -= 0.3f;
  if (Held(s.input, Action::kUp) || Held(s.input, Action::kDown)) creditsScroll -= 1.5f;
  if (creditsScroll < -kLineSpacing) {
    creditsScroll += kLineSpacing;
    ++creditsLine;
  }

  DrawLines(d, O, creditsScroll, creditsLine);
  DrawFigures(d, s.window, O);

  // Eleven dots over 240 degrees, turning 4 degrees per scrolled line.
  for (int k = 0; k <= 10; ++k) {
    d.Ink(k, 1);
    d.Alpha(0.3f);
    const float phi =
        4 * (6 * static_cast<float>(k) - creditsScroll / kLineSpacing + static_cast<float>(creditsLine)) *
        kD2R;
    d.Oval(jscrw - 150 + O + 100 * std::sin(phi), jscrh / 2 - 100 * std::cos(phi), 32, 32);
  }

  // Any action key or a press closes the view.
  const Input& in = s.input;
  const bool press = Held(in, Action::kButtonA) || Held(in, Action::kButtonB) || Held(in, Action::kButtonC) ||
                     Held(in, Action::kButtonD) || in.pointerDown;
  if (press && s.input.LatchesClear()) {
    Close();
    s.audio.PlaySFX(Sfx::kClick, 1.0f);
    s.input.Latch();
  }

  d.ResetDraw();
  const float nx = 0.3f * jscrw + O, ny = jscrh - 64;
  d.DrawImg(Bank::kButtons, nx, ny, 12);
  d.Text(nx + 32, ny + 16, "Coded in", 0, 0, 0);
  d.Text(nx + 32, ny + 28, kToolSite, 0, 0, 0);
}

void Credits::Slide() {
  if (creditsOpen) {
    float target = jscrw - MenuLayout::kPanelWidth;
    if (target > creditsWidth) {
      creditsWidth += (target - creditsWidth) * 0.125f;
      if (std::fabs(creditsWidth - target) < 8) creditsWidth = target;
    }
  } else if (creditsWidth > 0) {
    creditsWidth -= creditsWidth * 0.125f;
    if (creditsWidth < 8) creditsWidth = 0;
  }
}
