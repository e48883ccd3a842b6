// The main menu (game mode 1): the turning difficulty dial with its hub gear, the side
// panel with the score lists of the chosen difficulty, the start icon and the rule hint.
// Input and drawing happen in the same call each frame; the credits view that the panel
// opens is drawn last (credits.cpp) and the options box by OnUpdate (options.cpp).
#include <algorithm>
#include <cmath>

#include "framework/app/app_module.h"
#include "framework/app/errors.h"
#include "framework/app/frame_stats.h"
#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/my_app.h"
#include "game/screens/menu_layout.h"

namespace {

constexpr float kStepAngle = -32;   // dial angle per item
constexpr float kRepeatStart = 30;  // frames before the first auto-repeat of up/down
constexpr float kRepeatFloor = 3;   // the fastest auto-repeat

bool NoOverlay(const MyApp& app) {
  return app.optionsOpen == 0 && app.creditsOpen == 0;
}
bool LatchesClear(const MyApp& app) {
  return app.keyLatch == 0 && app.pointerLatch == 0;
}

// A score list of the side panel: a heading, then one right-aligned entry per line.
String ScoreList(MyApp& app, const char* heading, const char* single, int rows, int first) {
  String text = rows == 1 ? String(single) : String(heading) + rows;
  for (int i = 0; i < rows; ++i) {
    text += "\\n";
    text += app.rstr(app.scoreTable[static_cast<std::size_t>(first + i)], 11, " ");
  }
  return text;
}

void DrawScoreLists(MyApp& app) {
  int lineHeight = static_cast<int>(
      1.5f * static_cast<float>(app.imageInfo[static_cast<std::size_t>(app.fontBank) * 3 + 1]));
  // Without a font there is no line height; the lists then take their full ten rows.
  int rows = 10;
  if (lineHeight > 0) rows = static_cast<int>(jscrh - 90 - jscrh / 2) / lineHeight;
  rows = std::clamp(rows, 1, 10);
  const float x = jscrw - app.panelWidth - 4.0f * static_cast<float>(app.menuSlide) + 20;
  const int top = (std::clamp(app.difficulty, 1, MaxGames) - 1) * 10;
  const int last = top + 10 * MaxGames;
  String topText = ScoreList(app, "Top ", "Highscore", rows, top);
  String lastText = ScoreList(app, "Last ", "Last", rows, last);
  if (app.optionsOpen == 1) return;
  app.SetSize(1.5f);
  app.SetCol(255, 200, 100);
  app.Alpha(1);
  app.Text(x, 60, topText, 0, 0, 0);
  app.SetCol(200, 255, 100);
  app.Text(x, jscrh / 2 + 20, lastText, 0, 0, 0);
}

// The dial's target follows its drag spin; the shown angle eases an eighth of the way
// there per frame and snaps once within half a degree.
void MoveDial(MyApp& app) {
  if (app.dialSpin != 0) {
    app.dialTarget += app.dialSpin;
    app.dialSpin *= 0.75f;
    if (std::fabs(app.dialSpin) < 1) app.dialSpin = 0;
  }
  if (app.dialAngle != app.dialTarget) {
    app.dialAngle -= (app.dialAngle - app.dialTarget) / 8;
    if (std::fabs(app.dialAngle - app.dialTarget) < 0.5f) app.dialAngle = app.dialTarget;
  }
}

// A drag inside the dial's area (but off the gear) spins it: right or down turns it
// toward larger angles.
void DragDial(MyApp& app, int hubX, int hubY) {
  if (app.pointerDown == 0) app.dragX = -1;
  auto hx = static_cast<float>(hubX), hy = static_cast<float>(hubY);
  if (app.MouseIn_Centered(hx, hy, 500, 500) && !app.MouseIn_Centered(hx, hy, 64, 64) &&
      app.pointerLatch <= 0) {
    if (app.dragX == -1) {
      app.dragX = app.pointerX;
      app.dragY = app.pointerY;
    }
    if (app.dragX >= 0) {
      float delta = 0.25f * static_cast<float>((app.dragX - app.pointerX) + (app.dragY - app.pointerY));
      app.dialSpin = std::clamp(app.dialSpin - delta, -40.0f, 40.0f);
      if (std::fabs(delta) > 1) {
        app.pointerLatch = -1;
        app.keyLatch = -1;
      }
      app.menuFocus = 1;
      app.dragX = app.pointerX;
      app.dragY = app.pointerY;
    }
  }
}

// The dial's items: each turns with the dial, grows near the resting place, can be
// picked by the spin, tapped to select, or tapped again (once chosen) to start.
// Returns true when a start tap activated the dial.
bool DialItems(MyApp& app, int hubX, int hubY) {
  bool activated = false;
  const int start = app.menuSelection;
  app.ResetDraw();
  // The upper bound follows menuSelection as the spin changes it.
  for (int i = start - 3; i <= app.menuSelection + 3; ++i) {
    if (i < 0 || i >= MaxGames) continue;
    const float a = 32.0f * static_cast<float>(i) + 48 + app.dialAngle;
    const float off = std::fabs(a - 45);
    const float grow = off <= 45 ? 1.5f * (45 - off) : 0;

    if (std::fabs(app.dialSpin) > 0.05f) {
      if ((a < 30 || a > 200) && i == MaxGames - 1) app.dialSpin = 4;
      if (a > 60 && a < 200 && i == 0) app.dialSpin = -4;
      if (a > 30 && a < 60 && i != start && (app.dialTapped == 0 || std::abs(start - i) > 1)) {
        app.menuSelection = i;
        app.PlaySFX(Sfx::kClick, 1.0f);
      }
    }

    const float r = 116 + grow;
    const float x = static_cast<float>(hubX) + r * std::sin(a * kD2R);
    const float y = static_cast<float>(hubY) - r * std::cos(a * kD2R);
    const float size = i == app.menuSelection ? 1.75f : 0.75f;
    app.SetSize(size);
    app.Alpha(app.menuFocus == 1 ? 1.0f : 0.3f);
    app.SetRot((a - 55) / 2);
    app.DrawImg(Bank::kButtons, x, y, i % 6);
    app.SetSize(size * 1.5f);
    app.Text(x, y, MenuSet[static_cast<std::size_t>(2 * (i % 3))], 1, 1, 0);

    const bool settled = std::fabs(app.dialAngle - app.dialTarget) < 2;
    if (app.MouseIn_Radius(x, y, 64, 64) && app.pointerLatch == 0 && app.pointerDown != 0 &&
        app.dialTapped == 0 && i == app.menuSelection && settled && NoOverlay(app)) {
      app.menuFocus = 1;
      app.menuSelection = i;
      app.dialTarget = kStepAngle * static_cast<float>(i);
      app.pointerLatch = 1;
      app.PlaySFX(Sfx::kConfirm, 1.0f);
      activated = true;
    }
    if (app.MouseIn_Radius(x, y, 52, 52) && app.pointerLatch <= 0 && app.dialTapped == 0 &&
        app.pointerDown != 0 && i != app.menuSelection && settled && NoOverlay(app)) {
      app.menuSelection = i;
      app.menuFocus = 1;
      app.pointerLatch = -1;
      app.dialTapped = 1;
      app.dialTarget = kStepAngle * static_cast<float>(i);
      app.PlaySFX(Sfx::kClick, 1.0f);
    }
  }
  return activated;
}

// One up or down step of the dial, with the shrinking auto-repeat interval.
void StepDial(MyApp& app, int step) {
  app.repeatCountdown = app.repeatInterval;
  app.repeatInterval = std::max(kRepeatFloor, app.repeatInterval - 12);
  app.keyLatch = 1;
  app.pointerLatch = 1;
  app.menuSelection += step;
  app.PlaySFX(Sfx::kClick, 1.0f);
  app.dialTarget = kStepAngle * static_cast<float>(app.menuSelection);
}

void RuleHint(MyApp& app) {
  const int frame = (Millisecs() / 800) % 2;
  const float slide = 6.0f * static_cast<float>(app.menuSlide);
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row) {
      app.DrawImg(Bank::kBlocks, jscrw / 2 - 32 + 32.0f * static_cast<float>(col),
                  jscrh - 128 + 32.0f * static_cast<float>(row) - slide, frame);
    }
  }
  app.SetSize(2);
  app.Text(jscrw / 2 + 64, jscrh - 128 - slide, "3x3\\n or \\nHigher", 0, 0, 0);
  app.SetSize(1.5f);
}

// How the game being started is steered: the pointer if it is down, the keyboard if one
// of its action keys is held, else a pad.
int StartingControlStyle(MyApp& app) {
  if (app.pointerDown != 0) return 2;
  for (int code = Action::kButtonA; code <= Action::kButtonF; ++code) {
    if (app.PlayKey(code, 0, -1) != 0) return 0;
  }
  return 1;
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
void DrawTitle(MyApp& app) {
  const float slide = 12.0f * static_cast<float>(app.menuSlide);
  app.SetSize(1.5f);
  app.DrawImg(Bank::kTitle, (jscrw - app.panelWidth) / 2, 96 + slide, 0);
  // While saves fail, the player learns it here, under the title, rather than after
  // losing a game; small enough to leave the menu as it is.
  if (StateSavesFailing()) {
    app.SetSize(1);
    app.SetCol(255, 150, 130);
    app.Alpha(1);
    app.Text((jscrw - app.panelWidth) / 2, 190 + slide, "Scores are not being saved", 1, 1, 0);
    app.SetSize(1.5f);
  }
}

// The side panel; its press box stops 128 pixels above the bottom, where the start icon
// is. A first press only gives it the focus. Returns whether the pointer is on it.
bool DrawSidePanel(MyApp& app) {
  const float panelX = jscrw - app.panelWidth - 8.0f * static_cast<float>(app.menuSlide);
  app.SetCol(255, 255, 255);
  app.Alpha(app.menuFocus == 2 ? 1.0f : 0.2f);
  app.Rect(panelX - 2, -128, 3, jscrh + 128);
  app.SetCol(0, 0, 0);
  app.Alpha(app.menuFocus == 2 ? 0.75f : 0.45f);
  app.Rect(panelX, -128, app.panelWidth + 32, jscrh + 128);
  const bool panelPressed = app.MouseIn(panelX, -128, app.panelWidth + 32, jscrh) != 0;
  if (panelPressed && app.menuFocus != 2 && LatchesClear(app)) {
    app.PlaySFX(Sfx::kClick, 1.0f);
    app.menuFocus = 2;
    app.keyLatch = 1;
    app.pointerLatch = 1;
  }
  return panelPressed;
}

// Returns whether the start icon was pressed.
bool DrawStartIcon(MyApp& app) {
  app.SetCol(100, 255, 100);
  app.SetSize(3);
  app.Alpha(app.menuFocus == 1 ? 0.5f : 0.0f);
  const MenuLayout::Point start = MenuLayout::StartIcon(jscrw, jscrh, app.panelWidth);
  app.DrawImg(Bank::kIcons, start.x, start.y, 3);
  if (app.MouseIn_Centered(start.x, start.y, 128, 128) && LatchesClear(app) && NoOverlay(app)) {
    app.menuFocus = 1;
    app.pointerLatch = 1;
    app.PlaySFX(Sfx::kConfirm, 1.0f);
    return true;
  }
  return false;
}

// A second press on the focused panel opens the credits. Returns whether it came.
bool PressFocusedPanel(MyApp& app, bool panelPressed) {
  if (panelPressed && app.menuFocus == 2 && LatchesClear(app) && NoOverlay(app)) {
    app.PlaySFX(Sfx::kClick, 1.0f);
    app.keyLatch = 1;
    app.pointerLatch = 1;
    return true;
  }
  return false;
}

// The hub's circle and the gear on it, whose press opens the options.
void DrawHubGear(MyApp& app, float hx, float hy) {
  app.SetSize(0.5f);
  app.Alpha(app.menuFocus == 0 ? 0.8f : 0.25f);
  app.DrawImg(Bank::kCircle, hx, hy, 1);
  app.ResetDraw();
  app.SetSize(1.5f);

  if (app.menuFocus == 0) app.gearAngle = std::fmod(app.gearAngle + 0.3f, 360.0f);
  app.SetRot(app.gearAngle);
  app.DrawImg(Bank::kButtons, hx, hy, 8);
  app.SetRot(-2 * app.gearAngle);
  app.DrawImg(Bank::kButtons, hx, hy, 9);
  app.SetRot(4 * app.gearAngle);
  app.DrawImg(Bank::kButtons, hx, hy, 10);
  if (app.MouseIn_Centered(hx, hy, 64, 64) && LatchesClear(app) && NoOverlay(app)) {
    app.optionsOpen = 1;
    app.pointerLatch = 1;
    app.PlaySFX(Sfx::kClick, 1.0f);
    app.menuFocus = 0;
  }
}

void DrawDialRing(MyApp& app, float hx, float hy) {
  app.SetCol(255, 255, 255);
  app.Alpha(app.menuFocus == 1 ? 0.8f : 0.25f);
  app.SetRot(app.dialAngle);
  app.SetSize(1.5625f);
  app.DrawImg(Bank::kCircle, hx, hy, 3);
}

struct UpDown {
  bool up = false, down = false;
};

// Up and down auto-repeat: holding either lets the latch fall once the countdown runs
// out, so the next step comes without a release.
UpDown RepeatUpDown(MyApp& app) {
  const bool up = app.PlayKey(Action::kUp, 1, 0) != 0;
  const bool down = app.PlayKey(Action::kDown, 1, 0) != 0;
  if (up || down) {
    app.repeatCountdown -= 1;
    // A back key still held from the game keeps the latch: falling here, it would
    // quit the program as though pressed on the menu.
    if (app.repeatCountdown < 0 && app.PlayKeyAll(Action::kBack, 1) == 0) app.keyLatch = 0;
  } else {
    app.repeatCountdown = 0;
    app.repeatInterval = kRepeatStart;
  }
  return {up, down};
}

void StepDialByKeys(MyApp& app, UpDown keys) {
  if (keys.up && LatchesClear(app) && app.menuSelection > 0 && NoOverlay(app)) StepDial(app, -1);
  if (keys.down && LatchesClear(app) && app.menuSelection < MaxGames - 1 && NoOverlay(app)) StepDial(app, 1);
}

// Left and right move the focus between the gear (0), the dial (1) and the panel (2).
void MoveFocusByKeys(MyApp& app) {
  if (app.PlayKey(Action::kLeft, 1, 0) != 0 && app.menuFocus > 0 && LatchesClear(app) && NoOverlay(app)) {
    --app.menuFocus;
    app.keyLatch = 1;
    app.pointerLatch = 1;
    app.PlaySFX(Sfx::kClick, 1.0f);
  }
  if (app.PlayKey(Action::kRight, 1, 0) != 0 && app.menuFocus < 2 && LatchesClear(app) && NoOverlay(app)) {
    ++app.menuFocus;
    app.keyLatch = 1;
    app.pointerLatch = 1;
    app.PlaySFX(Sfx::kClick, 1.0f);
  }
}

// Returns whether an action key pressed whatever has the focus.
bool PressActionKey(MyApp& app) {
  const bool actionKey = app.PlayKey(Action::kButtonA, 1, 0) != 0 ||
                         app.PlayKey(Action::kButtonB, 1, 0) != 0 || app.PlayKey(Action::kButtonC, 1, 0) != 0;
  if (actionKey && app.keyLatch == 0 && NoOverlay(app)) {
    app.PlaySFX(Sfx::kConfirm, 1.0f);
    app.keyLatch = 1;
    return true;
  }
  return false;
}

// A press, by key or pointer, acts on what has the focus: the gear opens the options,
// the dial starts a game, the panel opens the credits.
void ActOnFocus(MyApp& app) {
  switch (app.menuFocus) {
    case 0:
      app.optionsOpen = 1;
      app.keyLatch = 1;
      app.pointerLatch = 1;
      app.PlaySFX(Sfx::kClick, 1.0f);
      break;
    case 1:
      app.controlStyle = StartingControlStyle(app);
      app.keyLatch = 1;
      app.pointerLatch = 1;
      app.dialTarget = kStepAngle * static_cast<float>(app.menuSelection);
      app.gameMode = 11;
      break;
    case 2:
      app.keyLatch = 1;
      app.pointerLatch = 1;
      app.creditsOpen = 1;
      app.PlaySFX(Sfx::kClick, 1.0f);
      break;
    default:
      break;
  }
}

// The dial and everything steered from it, shown only while no overlay is open. Takes
// and returns whether a press came this frame (the start icon's and the panel's count).
bool RunDial(MyApp& app, bool activated) {
  const MenuLayout::Point hub = MenuLayout::DialHub(jscrh, app.menuSlide);
  const auto hubX = static_cast<int>(hub.x), hubY = static_cast<int>(hub.y);
  const auto hx = static_cast<float>(hubX), hy = static_cast<float>(hubY);
  DrawHubGear(app, hx, hy);
  DrawDialRing(app, hx, hy);
  DragDial(app, hubX, hubY);
  if (DialItems(app, hubX, hubY)) activated = true;

  app.ResetDraw();
  const UpDown keys = RepeatUpDown(app);
  if (app.menuFocus == 1) {
    RuleHint(app);
    StepDialByKeys(app, keys);
  }
  MoveFocusByKeys(app);
  if (PressActionKey(app)) activated = true;
  app.difficulty = std::clamp(app.menuSelection + 1, 1, MaxGames);
  if (activated && NoOverlay(app)) ActOnFocus(app);
  return activated;
}

// The maker's logo at the top of the panel; it grows while the panel has the focus.
void DrawMakerLogo(MyApp& app, bool activated) {
  app.ResetDraw();
  app.SetSize(app.menuFocus == 2 && !activated ? 0.35f : 0.25f);
  app.DrawImg(Bank::kMakerLogo, jscrw - app.panelWidth / 2, 32, 0);
}

}  // namespace

int MyApp::Menu() {
  ReportFirstMenuFrame();
  MaxGames = kMaxGames;
  if (menuSelection >= MaxGames) menuSelection = MaxGames - 1;
  DoBG(20, 80, 160, -123);
  if (menuSlide < 0) ++menuSlide;  // slides every element into place over 32 frames
  panelWidth = creditsWidth + MenuLayout::kPanelWidth;

  if (LatchesClear(*this) && PlayKeyAll(Action::kBack, 1) != 0) Error("");  // quits with status 0
  if (pointerLatch == 0) dialTapped = 0;

  DrawTitle(*this);
  const bool panelPressed = DrawSidePanel(*this);
  bool activated = DrawStartIcon(*this);
  if (PressFocusedPanel(*this, panelPressed)) activated = true;
  DrawScoreLists(*this);

  ResetDraw();
  MoveDial(*this);
  if (NoOverlay(*this)) activated = RunDial(*this, activated);
  DrawMakerLogo(*this, activated);

  if (creditsOpen == 1) Credits();
  return 0;
}
