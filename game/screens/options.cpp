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

// Changes are kept on disk only from here: the box saves as it closes.
void CloseAndSave(MyApp& app) {
  app.optionsOpen = 0;
  app.PlaySFX(Sfx::kClick, 1.0f);
  app.Save();
}

// The box holds the screen below's latches set every frame it is shown; its own latches
// stay set while it slides, so nothing in it reacts before it is fully in.
void HoldLatches(MyApp& app, int slide) {
  app.keyLatch = 1;
  app.pointerLatch = 1;
  if (slide != kFullyIn) {
    app.optionsKeyLatch = 1;
    app.optionsPointerLatch = 1;
  }
}

bool OwnLatchesClear(const MyApp& app) {
  return app.optionsKeyLatch == 0 && app.optionsPointerLatch == 0;
}

// The back button: three gear layers turning at different speeds, then its label.
void BackButton(MyApp& app, float x) {
  app.gearAngle += 0.2f;
  app.SetCol(255, 255, 255);
  app.Alpha(1);
  app.SetSize(app.optionsCursor == 0 ? 2.0f : 1.5f);
  app.SetRot(-0.66f * app.gearAngle);
  const bool backPressed = app.Button(Bank::kButtons, x, 60, 8) != 0;
  app.SetRot(0.33f * app.gearAngle);
  app.DrawImg(Bank::kButtons, x, 60, 9);
  app.SetRot(app.gearAngle);
  app.DrawImg(Bank::kButtons, x, 60, 10);

  if ((backPressed || Held(app, Action::kBack)) && OwnLatchesClear(app)) {
    CloseAndSave(app);
    app.keyLatch = 1;
    app.pointerLatch = 1;
  }

  app.ResetDraw();
  app.SetSize(2);
  app.Text(x + 76, 60, "<[BACK]", 0, 1, 0);
}

// A row is drawn, then acted on, before the next one: a touch on it or an action key
// while the cursor is on it.
void Row(MyApp& app, int r, float y) {
  if (r == app.optionsCursor) {
    app.SetCol(0, 180, 255, 0.5f);
  } else {
    app.SetCol(0, 0, 160, 0.5f);
  }
  const bool hit = app.Touch(y - 2, jscrw - 168) != 0;
  bool activated = false;
  if (hit) {
    activated = true;
    app.optionsCursor = r;
  } else if (r == app.optionsCursor) {
    activated = AnyHeld(app, {Action::kButtonA, Action::kButtonB, Action::kButtonC, Action::kButtonD,
                              Action::kButtonE, Action::kButtonF});
  }
  app.SetCol(255, 255, 255, 1);
  app.SetSize(2);
  app.Text(100, y, RowLabel(app, r), 0, 0, 0);
  if (activated && OwnLatchesClear(app)) {
    app.optionsKeyLatch = 1;
    app.optionsPointerLatch = 1;
    ActOnRow(app, r);
  }
}

// Keys move the cursor over the back button (0) and the rows; an action key on the back
// button closes the box.
void KeysOnCursor(MyApp& app) {
  if (app.optionsKeyLatch != 0) return;
  if (AnyHeld(app, {Action::kButtonF, Action::kButtonA, Action::kButtonB}) && app.optionsCursor == 0) {
    app.optionsKeyLatch = 1;
    CloseAndSave(app);
  } else if (AnyHeld(app, {Action::kUp, Action::kLeft}) && app.optionsCursor > 0) {
    --app.optionsCursor;
    app.optionsKeyLatch = 1;
    app.PlaySFX(Sfx::kClick, 1.0f);
  } else if (AnyHeld(app, {Action::kDown, Action::kRight}) && app.optionsCursor < kLastRow) {
    ++app.optionsCursor;
    app.optionsKeyLatch = 1;
    app.PlaySFX(Sfx::kClick, 1.0f);
  }
}

}  // namespace

int MyApp::OptionBox() {
  const int s = optionsSlide;
  ResetDraw();
  HoldLatches(*this, s);
  const float rise = 24.0f * static_cast<float>(kFullyIn - s);

  SetCol(150, 75, 0);
  Alpha(0.85f);
  Rect(50, rise, jscrw - 100, jscrh);
  BackButton(*this, 12.0f * static_cast<float>(s) - 260);
  for (int r = 1; r <= kRows; ++r) Row(*this, r, rise + 130 + 40.0f * static_cast<float>(r - 1));
  KeysOnCursor(*this);

  if (pointerDown == 0) optionsPointerLatch = 0;
  if (!AnyHeld(*this, Action::kLatching)) optionsKeyLatch = 0;
  ResetDraw();
  return 0;
}
