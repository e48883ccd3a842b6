// The options box: a panel that slides up over the menu or the pause screen with a back
// button and four rows (sound mode, window mode, the two thumbsticks' Y direction).
// Changes act at once and are saved when the box closes. It keeps latches of its own and
// holds the main latches set, so the screen below takes no input while it is shown.

#include <initializer_list>
#include <span>

#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/my_app.h"
#include "game/save/settings_slots.h"

namespace {

constexpr int kFullyIn = 30;  // optionsSlide once the box has slid in
constexpr int kRows = 4;
constexpr int kLastRow = 4;  // rows 1..4; row 0 is the back button

// Held by any of players 0..3.
bool Held(MyApp& app, int code) {
  return app.PlayKeyAll(code, 1) != 0;
}

bool AnyHeld(MyApp& app, std::span<const int> codes) {
  for (int code : codes) {
    if (Held(app, code)) return true;
  }
  return false;
}

bool AnyHeld(MyApp& app, std::initializer_list<int> codes) {
  return AnyHeld(app, std::span<const int>(codes.begin(), codes.size()));
}

// (value + 1) mod n, as C computes it, for any value a state file can hold: the sum is
// formed wide so that the largest int steps on to 0 instead of overflowing.
int NextInCycle(int value, int n) {
  return static_cast<int>((static_cast<long long>(value) + 1) % n);
}

String RowLabel(const MyApp& app, int row) {
  switch (row) {
    case 1: {
      static const char* const kSound[] = {"Sound : Off", "Sound : SFX + Music", "Sound : SFX",
                                           "Sound : Music"};
      int mode = app.settings[Setting::kSoundMode];
      return mode >= 0 && mode < SoundMode::kCount ? String(kSound[mode]) : String("Sound : ") + mode;
    }
    case 2:
      // Names the mode a press switches to.
      return app.fullscreen == 0 ? "Fullscreen" : "Windowed";
    case 3:
      return app.settings[Setting::kLeftStickY] == 1 ? "Left Thumbstick Y Normal"
                                                     : "Left Thumbstick Y Flipped";
    default:
      return app.settings[Setting::kRightStickY] == 1 ? "Right Thumbstick Y Normal"
                                                      : "Right Thumbstick Y Flipped";
  }
}

void ActOnRow(MyApp& app, int row) {
  switch (row) {
    case 1: {
      int& mode = app.settings[Setting::kSoundMode];
      mode = NextInCycle(mode, SoundMode::kCount);
      if (mode == SoundMode::kOff || mode == SoundMode::kEffectsOnly) {
        app.StopTune();
      } else if (app.gameMode > 9) {
        app.PlayTune("-1", 1);  // the tune of the running game starts again
      }
      app.PlaySFX(Sfx::kClick, 1.0f);  // heard only when the new mode has effects
      break;
    }
    case 2:
      app.PlaySFX(Sfx::kClick, 1.0f);
      app.FullscreenFlip();
      break;
    case 3:
    case 4: {
      app.PlaySFX(Sfx::kClick, 1.0f);
      int& stick =
          app.settings[static_cast<std::size_t>(row == 3 ? Setting::kLeftStickY : Setting::kRightStickY)];
      stick = NextInCycle(stick, 2);
      break;
    }
    default:
      break;
  }
}

}  // namespace

int MyApp::OptionBox() {
  const int s = optionsSlide;
  ResetDraw();
  keyLatch = 1;
  pointerLatch = 1;
  if (s != kFullyIn) {  // nothing reacts while the box slides
    optionsKeyLatch = 1;
    optionsPointerLatch = 1;
  }
  const float rise = 24.0f * static_cast<float>(kFullyIn - s);

  SetCol(150, 75, 0);
  Alpha(0.85f);
  Rect(50, rise, jscrw - 100, jscrh);

  // Back button: three gear layers turning at different speeds.
  gearAngle += 0.2f;
  SetCol(255, 255, 255);
  Alpha(1);
  SetSize(optionsCursor == 0 ? 2.0f : 1.5f);
  const float bx = 12.0f * static_cast<float>(s) - 260;
  SetRot(-0.66f * gearAngle);
  const bool backPressed = Button(Bank::kButtons, bx, 60, 8) != 0;
  SetRot(0.33f * gearAngle);
  DrawImg(Bank::kButtons, bx, 60, 9);
  SetRot(gearAngle);
  DrawImg(Bank::kButtons, bx, 60, 10);

  if ((backPressed || Held(*this, Action::kBack)) && optionsKeyLatch == 0 && optionsPointerLatch == 0) {
    optionsOpen = 0;
    PlaySFX(Sfx::kClick, 1.0f);
    Save();
    keyLatch = 1;
    pointerLatch = 1;
  }

  ResetDraw();
  SetSize(2);
  Text(bx + 76, 60, "<[BACK]", 0, 1, 0);

  // Each row is drawn, then acted on, before the next one.
  for (int r = 1; r <= kRows; ++r) {
    const float y = rise + 130 + 40.0f * static_cast<float>(r - 1);
    if (r == optionsCursor) {
      SetCol(0, 180, 255, 0.5f);
    } else {
      SetCol(0, 0, 160, 0.5f);
    }
    const bool hit = Touch(y - 2, jscrw - 168) != 0;
    bool activated = false;
    if (hit) {
      activated = true;
      optionsCursor = r;
    } else if (r == optionsCursor) {
      activated = AnyHeld(*this, {Action::kButtonA, Action::kButtonB, Action::kButtonC, Action::kButtonD,
                                  Action::kButtonE, Action::kButtonF});
    }
    SetCol(255, 255, 255, 1);
    SetSize(2);
    Text(100, y, RowLabel(*this, r), 0, 0, 0);
    if (activated && optionsKeyLatch == 0 && optionsPointerLatch == 0) {
      optionsKeyLatch = 1;
      optionsPointerLatch = 1;
      ActOnRow(*this, r);
    }
  }

  if (optionsKeyLatch == 0) {
    if (AnyHeld(*this, {Action::kButtonF, Action::kButtonA, Action::kButtonB}) && optionsCursor == 0) {
      optionsKeyLatch = 1;
      optionsOpen = 0;
      PlaySFX(Sfx::kClick, 1.0f);
      Save();
    } else if (AnyHeld(*this, {Action::kUp, Action::kLeft}) && optionsCursor > 0) {
      --optionsCursor;
      optionsKeyLatch = 1;
      PlaySFX(Sfx::kClick, 1.0f);
    } else if (AnyHeld(*this, {Action::kDown, Action::kRight}) && optionsCursor < kLastRow) {
      ++optionsCursor;
      optionsKeyLatch = 1;
      PlaySFX(Sfx::kClick, 1.0f);
    }
  }

  if (pointerDown == 0) optionsPointerLatch = 0;
  if (!AnyHeld(*this, Action::kLatching)) optionsKeyLatch = 0;
  ResetDraw();
  return 0;
}
