// The credits view inside the widened menu panel: a slowly scrolling column of credit
// lines that fade toward its ends, a ring of coloured dots turning with the scroll, the
// technical figures in the corner and a "Coded in" note. Drawn as the menu's last step;
// everything is offset by the panel's width, so the view slides in with the panel.
#include <cmath>

#include "framework/app/app_module.h"
#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/my_app.h"

namespace {

constexpr float kLineSpacing = 16;  // pixels between credit lines
constexpr const char* kToolSite = "C++20 with GLFW 3 - www.glfw.org";

bool Held(MyApp& app, int code) {
  return app.PlayKeyAll(code, 1) != 0;
}

String Number(float v) {
  return String::FromInt(static_cast<int>(v));
}

}  // namespace

void MyApp::Credits() {
  const float O = jscrw - panelWidth;

  // Scroll; up or down speeds it up (both in the same direction).
  creditsScroll -= 0.3f;
  if (Held(*this, Action::kUp) || Held(*this, Action::kDown)) creditsScroll -= 1.5f;
  if (creditsScroll < -kLineSpacing) {
    creditsScroll += kLineSpacing;
    ++creditsLine;
  }

  // Lines near the middle are fully shown; toward the ends they fade and close up.
  const int n = static_cast<int>(CreditText.size()) - 1;  // the last entry, "End", is never shown
  if (n > 0) {
    for (int k = -3; k <= 4; ++k) {
      float t = (kLineSpacing * static_cast<float>(k) + creditsScroll) / 40;
      t = t >= 0 ? t - 0.3f : -t - 0.3f;
      float alpha = 1, offset = 0;
      if (t > 1) {
        alpha = 0;
        offset = 24;
      } else if (t >= 0) {
        alpha = 1 - t;
        offset = 24 * t;
      }
      const int i = ((k + creditsLine) % n + n) % n;
      SetCol(255, 255, 255, alpha);
      SetSize(1);
      Text(jscrw - 160 + O, kLineSpacing * static_cast<float>(k) + jscrh / 2 + 24 - offset + creditsScroll,
           CreditText[static_cast<std::size_t>(i)], 0.8f, 0.8f, 0);
    }
  }

  // Figures, right-aligned in the top corner.
  ResetDraw();
  const float fx = jscrw - 20 + O;
  Text(fx, 16, "Debug Stats", 2, 1, 0);
  Text(fx, 32, "Engine", 2, 1, 0);
  Text(fx, 44, Number(jscrw) + "x" + Number(jscrh), 2, 1, 0);
  Text(fx, 60, "Screen", 2, 1, 0);
  Text(fx, 72, String::FromInt(_devWidth) + "x" + String::FromInt(_devHeight), 2, 1, 0);
  Text(fx, 88, "FPS", 2, 1, 0);
  Text(fx, 100, String::FromInt(updateFps) + " : " + String::FromInt(renderFpsSmooth), 2, 1, 0);

  // Eleven dots over 240 degrees, turning 4 degrees per scrolled line.
  for (int k = 0; k <= 10; ++k) {
    Ink(k, 1);
    Alpha(0.3f);
    const float phi =
        4 * (6 * static_cast<float>(k) - creditsScroll / kLineSpacing + static_cast<float>(creditsLine)) *
        kD2R;
    Oval(jscrw - 150 + O + 100 * std::sin(phi), jscrh / 2 - 100 * std::cos(phi), 32, 32);
  }

  // Any action key or a press closes the view.
  const bool press = Held(*this, Action::kButtonA) || Held(*this, Action::kButtonB) ||
                     Held(*this, Action::kButtonC) || Held(*this, Action::kButtonD) || pointerDown != 0;
  if (press && keyLatch == 0 && pointerLatch == 0) {
    creditsOpen = 0;
    PlaySFX(Sfx::kClick, 1.0f);
    keyLatch = 1;
    pointerLatch = 1;
  }

  ResetDraw();
  const float nx = 0.3f * jscrw + O, ny = jscrh - 64;
  DrawImg(Bank::kButtons, nx, ny, 12);
  Text(nx + 32, ny + 16, "Coded in", 0, 0, 0);
  Text(nx + 32, ny + 28, kToolSite, 0, 0, 0);
}
