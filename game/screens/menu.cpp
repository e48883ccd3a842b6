// The menu's parts are drawn and acted on in the order of the frame: title, panel,
// start icon, score lists, dial, maker's logo and the credits view.
#include "game/screens/menu.h"

#include <algorithm>
#include <cmath>

#include "framework/app/app_module.h"
#include "framework/app/errors.h"
#include "framework/app/frame_stats.h"
#include "framework/runtime/angles.h"
#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/globals.h"
#include "game/screens/credits.h"
#include "game/screens/menu_layout.h"
#include "game/screens/options.h"

namespace {

constexpr float kStepAngle = -32;   // dial angle per item
constexpr float kRepeatStart = 30;  // frames before the first auto-repeat of up/down
constexpr float kRepeatFloor = 3;   // the fastest auto-repeat

// What a menu frame works on: the menu's own state, the shared services and the two
// views that open over it.
struct MenuFrame {
  MenuScreen& m;
  Services& s;
  OptionsBox& options;
  Credits& credits;
  bool newGame = false;  // a press on the dial asked for a game
};

bool NoOverlay(const MenuFrame& f) {
  return !f.options.optionsOpen && !f.credits.creditsOpen;
}
bool LatchesClear(const MenuFrame& f) {
  return f.s.input.LatchesClear();
}
// The key and pointer latches set: what is held now acts no more until released.
void Latch(MenuFrame& f) {
  f.s.input.Latch();
}

// A score list of the side panel: a heading, then one right-aligned entry per line.
String ScoreList(MenuFrame& f, const char* heading, const char* single, int rows, int first) {
  String text = rows == 1 ? String(single) : String(heading) + rows;
  for (int i = 0; i < rows; ++i) {
    text += "\\n";
    text += rstr(f.s.save.scoreTable[static_cast<std::size_t>(first + i)], 11, " ");
  }
  return text;
}

void DrawScoreLists(MenuFrame& f) {
  const int lineHeight = static_cast<int>(1.5f * static_cast<float>(f.s.banks.Font().height));
  // Without a font there is no line height; the lists then take their full ten rows.
  int rows = kScorePlaces;
  if (lineHeight > 0) rows = static_cast<int>(jscrh - 90 - jscrh / 2) / lineHeight;
  rows = std::clamp(rows, 1, kScorePlaces);
  const float x = jscrw - f.m.panelWidth - 4.0f * static_cast<float>(f.m.menuSlide) + 20;
  const int row = ScoreLayout::Row(f.m.difficulty);
  const int top = ScoreLayout::TopIndex(row, 0), last = ScoreLayout::LastIndex(row, 0);
  String topText = ScoreList(f, "Top ", "Highscore", rows, top);
  String lastText = ScoreList(f, "Last ", "Last", rows, last);
  if (f.options.optionsOpen) return;
  f.s.draw.SetSize(1.5f);
  f.s.draw.SetCol(255, 200, 100);
  f.s.draw.Alpha(1);
  f.s.draw.Text(x, 60, topText, 0, 0, 0);
  f.s.draw.SetCol(200, 255, 100);
  f.s.draw.Text(x, jscrh / 2 + 20, lastText, 0, 0, 0);
}

// The dial's target follows its drag spin; the shown angle eases an eighth of the way
// there per frame and snaps once within half a degree.
void MoveDial(MenuFrame& f) {
  if (f.m.dialSpin != 0) {
    f.m.dialTarget += f.m.dialSpin;
    f.m.dialSpin *= 0.75f;
    if (std::fabs(f.m.dialSpin) < 1) f.m.dialSpin = 0;
  }
  if (f.m.dialAngle != f.m.dialTarget) {
    f.m.dialAngle -= (f.m.dialAngle - f.m.dialTarget) / 8;
    if (std::fabs(f.m.dialAngle - f.m.dialTarget) < 0.5f) f.m.dialAngle = f.m.dialTarget;
  }
}

// A drag inside the dial's area (but off the gear) spins it: right or down turns it
// toward larger angles.
void DragDial(MenuFrame& f, int hubX, int hubY) {
  if (!f.s.input.pointerDown) f.m.dragX = -1;
  auto hx = static_cast<float>(hubX), hy = static_cast<float>(hubY);
  if (f.s.input.MouseIn_Centered(hx, hy, 500, 500) && !f.s.input.MouseIn_Centered(hx, hy, 64, 64) &&
      f.s.input.pointerLatch <= 0) {
    if (f.m.dragX == -1) {
      f.m.dragX = f.s.input.pointerX;
      f.m.dragY = f.s.input.pointerY;
    }
    if (f.m.dragX >= 0) {
      float delta =
          0.25f * static_cast<float>((f.m.dragX - f.s.input.pointerX) + (f.m.dragY - f.s.input.pointerY));
      f.m.dialSpin = std::clamp(f.m.dialSpin - delta, -40.0f, 40.0f);
      if (std::fabs(delta) > 1) {
        f.s.input.pointerLatch = -1;
        f.s.input.keyLatch = -1;
      }
      f.m.menuFocus = MenuFocus::kDial;
      f.m.dragX = f.s.input.pointerX;
      f.m.dragY = f.s.input.pointerY;
    }
  }
}

// The dial's items: each turns with the dial, grows near the resting place, can be
// picked by the spin, tapped to select, or tapped again (once chosen) to start.
// Returns true when a start tap activated the dial.
bool DialItems(MenuFrame& f, int hubX, int hubY) {
  bool activated = false;
  const int start = f.m.menuSelection;
  f.s.draw.ResetDraw();
  // The upper bound follows menuSelection as the spin changes it.
  for (int i = start - 3; i <= f.m.menuSelection + 3; ++i) {
    if (i < 0 || i >= MaxGames) continue;
    const float a = 32.0f * static_cast<float>(i) + 48 + f.m.dialAngle;
    const float off = std::fabs(a - 45);
    const float grow = off <= 45 ? 1.5f * (45 - off) : 0;

    if (std::fabs(f.m.dialSpin) > 0.05f) {
      if ((a < 30 || a > 200) && i == MaxGames - 1) f.m.dialSpin = 4;
      if (a > 60 && a < 200 && i == 0) f.m.dialSpin = -4;
      if (a > 30 && a < 60 && i != start && (!f.m.dialTapped || std::abs(start - i) > 1)) {
        f.m.menuSelection = i;
        f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
      }
    }

    const float r = 116 + grow;
    const float x = static_cast<float>(hubX) + r * std::sin(a * kD2R);
    const float y = static_cast<float>(hubY) - r * std::cos(a * kD2R);
    const float size = i == f.m.menuSelection ? 1.75f : 0.75f;
    f.s.draw.SetSize(size);
    f.s.draw.Alpha(f.m.menuFocus == MenuFocus::kDial ? 1.0f : 0.3f);
    f.s.draw.SetRot((a - 55) / 2);
    f.s.draw.DrawImg(Bank::kButtons, x, y, i % 6);
    f.s.draw.SetSize(size * 1.5f);
    f.s.draw.Text(x, y, MenuSet[static_cast<std::size_t>(2 * (i % 3))], 1, 1, 0);

    const bool settled = std::fabs(f.m.dialAngle - f.m.dialTarget) < 2;
    if (f.s.input.MouseIn_Radius(x, y, 64, 64) && f.s.input.pointerLatch == 0 && f.s.input.pointerDown &&
        !f.m.dialTapped && i == f.m.menuSelection && settled && NoOverlay(f)) {
      f.m.menuFocus = MenuFocus::kDial;
      f.m.menuSelection = i;
      f.m.dialTarget = kStepAngle * static_cast<float>(i);
      f.s.input.pointerLatch = 1;
      f.s.audio.PlaySFX(Sfx::kConfirm, 1.0f);
      activated = true;
    }
    if (f.s.input.MouseIn_Radius(x, y, 52, 52) && f.s.input.pointerLatch <= 0 && !f.m.dialTapped &&
        f.s.input.pointerDown && i != f.m.menuSelection && settled && NoOverlay(f)) {
      f.m.menuSelection = i;
      f.m.menuFocus = MenuFocus::kDial;
      f.s.input.pointerLatch = -1;
      f.m.dialTapped = true;
      f.m.dialTarget = kStepAngle * static_cast<float>(i);
      f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
    }
  }
  return activated;
}

// One up or down step of the dial, with the shrinking auto-repeat interval.
void StepDial(MenuFrame& f, int step) {
  f.m.repeatCountdown = f.m.repeatInterval;
  f.m.repeatInterval = std::max(kRepeatFloor, f.m.repeatInterval - 12);
  Latch(f);
  f.m.menuSelection += step;
  f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
  f.m.dialTarget = kStepAngle * static_cast<float>(f.m.menuSelection);
}

void RuleHint(MenuFrame& f) {
  const int frame = (Millisecs() / 800) % 2;
  const float slide = 6.0f * static_cast<float>(f.m.menuSlide);
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) {
      f.s.draw.DrawImg(Bank::kBlocks, jscrw / 2 - 32 + 32.0f * static_cast<float>(col),
                       jscrh - 128 + 32.0f * static_cast<float>(row) - slide, frame);
    }
  }
  f.s.draw.SetSize(2);
  f.s.draw.Text(jscrw / 2 + 64, jscrh - 128 - slide, "3x3\\n or \\nHigher", 0, 0, 0);
  f.s.draw.SetSize(1.5f);
}

// How the game being started is steered: the pointer if it is down, the keyboard if one
// of its action keys is held, else a pad.
ControlStyle StartingControlStyle(const Input& input) {
  if (input.pointerDown) return ControlStyle::kPointer;
  for (int code = Action::kButtonA; code <= Action::kButtonF; ++code) {
    if (input.PlayKey(code, 0, -1) != 0) return ControlStyle::kKeyboard;
  }
  return ControlStyle::kJoypad;
}

// Benchmarks (FROBBLE_STATS) time the way from launch to the first menu frame by this.
void ReportFirstMenuFrame() {
  static bool menuReported = false;
  if (!menuReported) {
    menuReported = true;
    FrameStatsEvent("menu");
  }
}

// The title over the area left of the panel.
void DrawTitle(MenuFrame& f) {
  const float slide = 12.0f * static_cast<float>(f.m.menuSlide);
  f.s.draw.SetSize(1.5f);
  f.s.draw.DrawImg(Bank::kTitle, (jscrw - f.m.panelWidth) / 2, 96 + slide, 0);
  // While saves fail, the player learns it here, under the title, rather than after
  // losing a game; small enough to leave the menu as it is.
  if (StateSavesFailing()) {
    f.s.draw.SetSize(1);
    f.s.draw.SetCol(255, 150, 130);
    f.s.draw.Alpha(1);
    f.s.draw.Text((jscrw - f.m.panelWidth) / 2, 190 + slide, "Scores are not being saved", 1, 1, 0);
    f.s.draw.SetSize(1.5f);
  }
}

// The side panel; its press box stops 128 pixels above the bottom, where the start icon
// is. A first press only gives it the focus. Returns whether the pointer is on it.
bool DrawSidePanel(MenuFrame& f) {
  const float panelX = jscrw - f.m.panelWidth - 8.0f * static_cast<float>(f.m.menuSlide);
  f.s.draw.SetCol(255, 255, 255);
  f.s.draw.Alpha(f.m.menuFocus == MenuFocus::kPanel ? 1.0f : 0.2f);
  f.s.draw.Rect(panelX - 2, -128, 3, jscrh + 128);
  f.s.draw.SetCol(0, 0, 0);
  f.s.draw.Alpha(f.m.menuFocus == MenuFocus::kPanel ? 0.75f : 0.45f);
  f.s.draw.Rect(panelX, -128, f.m.panelWidth + 32, jscrh + 128);
  const bool panelPressed = f.s.input.MouseIn(panelX, -128, f.m.panelWidth + 32, jscrh) != 0;
  if (panelPressed && f.m.menuFocus != MenuFocus::kPanel && LatchesClear(f)) {
    f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
    f.m.menuFocus = MenuFocus::kPanel;
    Latch(f);
  }
  return panelPressed;
}

// Returns whether the start icon was pressed.
bool DrawStartIcon(MenuFrame& f) {
  f.s.draw.SetCol(100, 255, 100);
  f.s.draw.SetSize(3);
  f.s.draw.Alpha(f.m.menuFocus == MenuFocus::kDial ? 0.5f : 0.0f);
  const MenuLayout::Point start = MenuLayout::StartIcon(jscrw, jscrh, f.m.panelWidth);
  f.s.draw.DrawImg(Bank::kIcons, start.x, start.y, 3);
  if (f.s.input.MouseIn_Centered(start.x, start.y, 128, 128) && LatchesClear(f) && NoOverlay(f)) {
    f.m.menuFocus = MenuFocus::kDial;
    f.s.input.pointerLatch = 1;
    f.s.audio.PlaySFX(Sfx::kConfirm, 1.0f);
    return true;
  }
  return false;
}

// A second press on the focused panel opens the credits. Returns whether it came.
bool PressFocusedPanel(MenuFrame& f, bool panelPressed) {
  if (panelPressed && f.m.menuFocus == MenuFocus::kPanel && LatchesClear(f) && NoOverlay(f)) {
    f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
    Latch(f);
    return true;
  }
  return false;
}

// The hub's circle and the gear on it, whose press opens the options.
void DrawHubGear(MenuFrame& f, float hx, float hy) {
  f.s.draw.SetSize(0.5f);
  f.s.draw.Alpha(f.m.menuFocus == MenuFocus::kGear ? 0.8f : 0.25f);
  f.s.draw.DrawImg(Bank::kCircle, hx, hy, 1);
  f.s.draw.ResetDraw();
  f.s.draw.SetSize(1.5f);

  if (f.m.menuFocus == MenuFocus::kGear)
    f.s.effects.gearAngle = std::fmod(f.s.effects.gearAngle + 0.3f, 360.0f);
  f.s.draw.SetRot(f.s.effects.gearAngle);
  f.s.draw.DrawImg(Bank::kButtons, hx, hy, 8);
  f.s.draw.SetRot(-2 * f.s.effects.gearAngle);
  f.s.draw.DrawImg(Bank::kButtons, hx, hy, 9);
  f.s.draw.SetRot(4 * f.s.effects.gearAngle);
  f.s.draw.DrawImg(Bank::kButtons, hx, hy, 10);
  if (f.s.input.MouseIn_Centered(hx, hy, 64, 64) && LatchesClear(f) && NoOverlay(f)) {
    f.options.Open();
    f.s.input.pointerLatch = 1;
    f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
    f.m.menuFocus = MenuFocus::kGear;
  }
}

void DrawDialRing(MenuFrame& f, float hx, float hy) {
  f.s.draw.SetCol(255, 255, 255);
  f.s.draw.Alpha(f.m.menuFocus == MenuFocus::kDial ? 0.8f : 0.25f);
  f.s.draw.SetRot(f.m.dialAngle);
  f.s.draw.SetSize(1.5625f);
  f.s.draw.DrawImg(Bank::kCircle, hx, hy, 3);
}

struct UpDown {
  bool up = false, down = false;
};

// Up and down auto-repeat: holding either lets the latch fall once the countdown runs
// out, so the next step comes without a release.
UpDown RepeatUpDown(MenuFrame& f) {
  const bool up = f.s.input.PlayKey(Action::kUp, 1, 0) != 0;
  const bool down = f.s.input.PlayKey(Action::kDown, 1, 0) != 0;
  if (up || down) {
    f.m.repeatCountdown -= 1;
    // A back key still held from the game keeps the latch: falling here, it would
    // quit the program as though pressed on the menu.
    if (f.m.repeatCountdown < 0 && f.s.input.PlayKeyAll(Action::kBack, 1) == 0) f.s.input.keyLatch = 0;
  } else {
    f.m.repeatCountdown = 0;
    f.m.repeatInterval = kRepeatStart;
  }
  return {up, down};
}

void StepDialByKeys(MenuFrame& f, UpDown keys) {
  if (keys.up && LatchesClear(f) && f.m.menuSelection > 0 && NoOverlay(f)) StepDial(f, -1);
  if (keys.down && LatchesClear(f) && f.m.menuSelection < MaxGames - 1 && NoOverlay(f)) StepDial(f, 1);
}

// Left and right move the focus between the gear, the dial and the panel.
void MoveFocus(MenuFrame& f, int action, MenuFocus end, int by) {
  if (f.s.input.PlayKey(action, 1, 0) != 0 && f.m.menuFocus != end && LatchesClear(f) && NoOverlay(f)) {
    f.m.menuFocus = static_cast<MenuFocus>(static_cast<int>(f.m.menuFocus) + by);
    Latch(f);
    f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
  }
}

void MoveFocusByKeys(MenuFrame& f) {
  MoveFocus(f, Action::kLeft, MenuFocus::kGear, -1);
  MoveFocus(f, Action::kRight, MenuFocus::kPanel, 1);
}

// Returns whether an action key pressed whatever has the focus.
bool PressActionKey(MenuFrame& f) {
  const bool actionKey = f.s.input.PlayKey(Action::kButtonA, 1, 0) != 0 ||
                         f.s.input.PlayKey(Action::kButtonB, 1, 0) != 0 ||
                         f.s.input.PlayKey(Action::kButtonC, 1, 0) != 0;
  if (actionKey && f.s.input.keyLatch == 0 && NoOverlay(f)) {
    f.s.audio.PlaySFX(Sfx::kConfirm, 1.0f);
    f.s.input.keyLatch = 1;
    return true;
  }
  return false;
}

// A press, by key or pointer, acts on what has the focus: the gear opens the options,
// the dial starts a game, the panel opens the credits.
void ActOnFocus(MenuFrame& f) {
  switch (f.m.menuFocus) {
    case MenuFocus::kGear:
      f.options.Open();
      Latch(f);
      f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
      break;
    case MenuFocus::kDial:
      f.m.controlStyle = StartingControlStyle(f.s.input);
      Latch(f);
      f.m.dialTarget = kStepAngle * static_cast<float>(f.m.menuSelection);
      f.newGame = true;
      break;
    case MenuFocus::kPanel:
      Latch(f);
      f.credits.Open();
      f.s.audio.PlaySFX(Sfx::kClick, 1.0f);
      break;
  }
}

// The dial and everything steered from it, shown only while no overlay is open. Takes
// and returns whether a press came this frame (the start icon's and the panel's count).
bool RunDial(MenuFrame& f, bool activated) {
  const MenuLayout::Point hub = MenuLayout::DialHub(jscrh, f.m.menuSlide);
  const auto hubX = static_cast<int>(hub.x), hubY = static_cast<int>(hub.y);
  const auto hx = static_cast<float>(hubX), hy = static_cast<float>(hubY);
  DrawHubGear(f, hx, hy);
  DrawDialRing(f, hx, hy);
  DragDial(f, hubX, hubY);
  if (DialItems(f, hubX, hubY)) activated = true;

  f.s.draw.ResetDraw();
  const UpDown keys = RepeatUpDown(f);
  if (f.m.menuFocus == MenuFocus::kDial) {
    RuleHint(f);
    StepDialByKeys(f, keys);
  }
  MoveFocusByKeys(f);
  if (PressActionKey(f)) activated = true;
  f.m.difficulty = std::clamp(f.m.menuSelection + 1, 1, MaxGames);
  if (activated && NoOverlay(f)) ActOnFocus(f);
  return activated;
}

// The maker's logo at the top of the panel; it grows while the panel has the focus.
void DrawMakerLogo(MenuFrame& f, bool activated) {
  f.s.draw.ResetDraw();
  f.s.draw.SetSize(f.m.menuFocus == MenuFocus::kPanel && !activated ? 0.35f : 0.25f);
  f.s.draw.DrawImg(Bank::kMakerLogo, jscrw - f.m.panelWidth / 2, 32, 0);
}

}  // namespace

bool MenuScreen::Step(Services& s, OptionsBox& options, Credits& credits) {
  MenuFrame f{*this, s, options, credits};
  ReportFirstMenuFrame();
  if (menuSelection >= MaxGames) menuSelection = MaxGames - 1;
  s.effects.DoBG(s.draw, 20, 80, 160, -123);
  if (menuSlide < 0) ++menuSlide;  // slides every element into place over 32 frames
  panelWidth = credits.creditsWidth + MenuLayout::kPanelWidth;

  if (s.input.LatchesClear() && s.input.PlayKeyAll(Action::kBack, 1) != 0) Error("");  // quits with status 0
  if (s.input.pointerLatch == 0) dialTapped = false;

  DrawTitle(f);
  const bool panelPressed = DrawSidePanel(f);
  bool activated = DrawStartIcon(f);
  if (PressFocusedPanel(f, panelPressed)) activated = true;
  DrawScoreLists(f);

  s.draw.ResetDraw();
  MoveDial(f);
  if (NoOverlay(f)) activated = RunDial(f, activated);
  DrawMakerLogo(f, activated);

  if (credits.creditsOpen) credits.Step(s, panelWidth);
  return f.newGame;
}
