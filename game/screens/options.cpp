// The rows are drawn and acted on one by one, top to bottom.
#include "game/screens/options.h"

#include <initializer_list>
#include <span>

#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/globals.h"
#include "game/save/settings_slots.h"

namespace {

constexpr int kFullyIn = 30;  // optionsSlide once the box has slid in
constexpr OptionRow kRows[] = {OptionRow::kSound, OptionRow::kWindow, OptionRow::kLeftStick,
                               OptionRow::kRightStick};

// Held by any of players 0..3.
bool Held(const Input& input, int code) {
  return input.PlayKeyAll(code, 1) != 0;
}

bool AnyHeld(const Input& input, std::span<const int> codes) {
  for (int code : codes) {
    if (Held(input, code)) return true;
  }
  return false;
}

bool AnyHeld(const Input& input, std::initializer_list<int> codes) {
  return AnyHeld(input, std::span<const int>(codes.begin(), codes.size()));
}

// The cursor one place up or down.
OptionRow Moved(OptionRow row, int by) {
  return static_cast<OptionRow>(static_cast<int>(row) + by);
}

// (value + 1) mod n, as C computes it, for any value a state file can hold: the sum is
// formed wide so that the largest int steps on to 0 instead of overflowing.
int NextInCycle(int value, int n) {
  return static_cast<int>((static_cast<long long>(value) + 1) % n);
}

String RowLabel(const Services& s, OptionRow row) {
  const SaveSettings& settings = s.save.settings;
  switch (row) {
    case OptionRow::kSound: {
      static const char* const kSound[] = {"Sound : Off", "Sound : SFX + Music", "Sound : SFX",
                                           "Sound : Music"};
      int mode = settings[Setting::kSoundMode];
      return mode >= 0 && mode < SoundMode::kCount ? String(kSound[mode]) : String("Sound : ") + mode;
    }
    case OptionRow::kWindow:
      // Names the mode a press switches to.
      return s.window.fullscreen ? "Windowed" : "Fullscreen";
    case OptionRow::kLeftStick:
      return settings[Setting::kLeftStickY] == 1 ? "Left Thumbstick Y Normal" : "Left Thumbstick Y Flipped";
    default:
      return settings[Setting::kRightStickY] == 1 ? "Right Thumbstick Y Normal"
                                                  : "Right Thumbstick Y Flipped";
  }
}

void ActOnRow(Services& s, OptionRow row, bool inGame) {
  SaveSettings& settings = s.save.settings;
  switch (row) {
    case OptionRow::kSound: {
      int& mode = settings[Setting::kSoundMode];
      mode = NextInCycle(mode, SoundMode::kCount);
      if (mode == SoundMode::kOff || mode == SoundMode::kEffectsOnly) {
        s.audio.StopTune();
      } else if (inGame) {
        s.audio.PlayTune("-1", 1);  // the tune of the running game starts again
      }
      s.audio.PlaySFX(Sfx::kClick, 1.0f);  // heard only when the new mode has effects
      break;
    }
    case OptionRow::kWindow:
      s.audio.PlaySFX(Sfx::kClick, 1.0f);
      s.window.FullscreenFlip();
      break;
    case OptionRow::kLeftStick:
    case OptionRow::kRightStick: {
      s.audio.PlaySFX(Sfx::kClick, 1.0f);
      int& stick = settings[row == OptionRow::kLeftStick ? Setting::kLeftStickY : Setting::kRightStickY];
      stick = NextInCycle(stick, 2);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Changes are kept on disk only from here: the box saves as it closes.
void OptionsBox::CloseAndSave(Services& s) {
  optionsOpen = false;
  s.audio.PlaySFX(Sfx::kClick, 1.0f);
  s.save.Save();
}

// The box holds the screen below's latches set every frame it is shown; its own latches
// stay set while it slides, so nothing in it reacts before it is fully in.
void OptionsBox::HoldLatches(Input& input) {
  input.Latch();
  if (optionsSlide != kFullyIn) {
    optionsKeyLatch = 1;
    optionsPointerLatch = 1;
  }
}

bool OptionsBox::OwnLatchesClear() const {
  return optionsKeyLatch == 0 && optionsPointerLatch == 0;
}

// The back button: three gear layers turning at different speeds, then its label.
void OptionsBox::BackButton(Services& s, float x) {
  DrawList& d = s.draw;
  float& gearAngle = s.effects.gearAngle;
  gearAngle += 0.2f;
  d.SetCol(255, 255, 255);
  d.Alpha(1);
  d.SetSize(optionsCursor == OptionRow::kBack ? 2.0f : 1.5f);
  d.SetRot(-0.66f * gearAngle);
  const bool backPressed = Button(s, Bank::kButtons, x, 60, 8) != 0;
  d.SetRot(0.33f * gearAngle);
  d.DrawImg(Bank::kButtons, x, 60, 9);
  d.SetRot(gearAngle);
  d.DrawImg(Bank::kButtons, x, 60, 10);

  if ((backPressed || Held(s.input, Action::kBack)) && OwnLatchesClear()) {
    CloseAndSave(s);
    s.input.Latch();
  }

  d.ResetDraw();
  d.SetSize(2);
  d.Text(x + 76, 60, "<[BACK]", 0, 1, 0);
}

// A row is drawn, then acted on, before the next one: a touch on it or an action key
// while the cursor is on it.
void OptionsBox::Row(Services& s, OptionRow r, float y, bool inGame) {
  DrawList& d = s.draw;
  if (r == optionsCursor) {
    d.SetCol(0, 180, 255, 0.5f);
  } else {
    d.SetCol(0, 0, 160, 0.5f);
  }
  const bool hit = Touch(s, y - 2, jscrw - 168) != 0;
  bool activated = false;
  if (hit) {
    activated = true;
    optionsCursor = r;
  } else if (r == optionsCursor) {
    activated = AnyHeld(s.input, {Action::kButtonA, Action::kButtonB, Action::kButtonC, Action::kButtonD,
                                  Action::kButtonE, Action::kButtonF});
  }
  d.SetCol(255, 255, 255, 1);
  d.SetSize(2);
  d.Text(100, y, RowLabel(s, r), 0, 0, 0);
  if (activated && OwnLatchesClear()) {
    optionsKeyLatch = 1;
    optionsPointerLatch = 1;
    ActOnRow(s, r, inGame);
  }
}

// Keys move the cursor over the back button and the rows; an action key on the back
// button closes the box.
void OptionsBox::KeysOnCursor(Services& s) {
  if (optionsKeyLatch != 0) return;
  const Input& in = s.input;
  if (AnyHeld(in, {Action::kButtonF, Action::kButtonA, Action::kButtonB}) &&
      optionsCursor == OptionRow::kBack) {
    optionsKeyLatch = 1;
    CloseAndSave(s);
  } else if (AnyHeld(in, {Action::kUp, Action::kLeft}) && optionsCursor != OptionRow::kBack) {
    optionsCursor = Moved(optionsCursor, -1);
    optionsKeyLatch = 1;
    s.audio.PlaySFX(Sfx::kClick, 1.0f);
  } else if (AnyHeld(in, {Action::kDown, Action::kRight}) && optionsCursor != OptionRow::kRightStick) {
    optionsCursor = Moved(optionsCursor, 1);
    optionsKeyLatch = 1;
    s.audio.PlaySFX(Sfx::kClick, 1.0f);
  }
}

void OptionsBox::Box(Services& s, bool inGame) {
  DrawList& d = s.draw;
  d.ResetDraw();
  HoldLatches(s.input);
  const float rise = 24.0f * static_cast<float>(kFullyIn - optionsSlide);

  d.SetCol(150, 75, 0);
  d.Alpha(0.85f);
  d.Rect(50, rise, jscrw - 100, jscrh);
  BackButton(s, 12.0f * static_cast<float>(optionsSlide) - 260);
  for (OptionRow r : kRows)
    Row(s, r, rise + 130 + 40.0f * static_cast<float>(static_cast<int>(r) - 1), inGame);
  KeysOnCursor(s);

  if (!s.input.pointerDown) optionsPointerLatch = 0;
  if (!AnyHeld(s.input, Action::kLatching)) optionsKeyLatch = 0;
  d.ResetDraw();
}

void OptionsBox::Step(Services& s, bool inGame) {
  if (!optionsOpen && optionsSlide <= 0) return;
  Box(s, inGame);
  if (!optionsOpen && optionsSlide > 0) --optionsSlide;
  if (optionsOpen && optionsSlide <= 29) ++optionsSlide;
}
