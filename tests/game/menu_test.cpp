// The main menu through the real input device: dial steps with auto-repeat, focus moves,
// starting a game with each control style, the panel, the gear, dial taps and drags, the
// score lists, and Back quitting only when both latches are clear.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/app/errors.h"
#include "framework/input/key_codes.h"
#include "game/screens/menu_layout.h"
#include "tests/game/screen_support.h"

namespace {

using namespace screens;

// Where dial item i stands for the current dial angle (the menu fully slid in).
struct Point {
  float x, y;
};
Point DialItem(const MyApp& app, int i) {
  float a = 32.0f * static_cast<float>(i) + 48 + app.menu.dialAngle;
  float off = std::fabs(a - 45);
  float r = 116 + (off <= 45 ? 1.5f * (45 - off) : 0);
  float rad = a * 3.14159265f / 180;
  const MenuLayout::Point hub = MenuLayout::DialHub(jscrh, 0);
  return {hub.x + r * std::sin(rad), hub.y - r * std::cos(rad)};
}

TEST(Menu, HeldDownStepsAtTheAutoRepeatFrames) {
  GameHarness h;
  BootToMenu(h);
  MyApp& app = *h.app;
  ASSERT_EQ(app.menu.menuFocus, MenuFocus::kDial);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);  // a release starts the repeat over
    app.menu.menuSelection = 1;
    h.KeyDown(Key::kDown);
    std::vector<int> steps;
    for (int f = 0; f < 75; ++f) {
      h.Frame();
      if (app.menu.menuSelection == 2) {
        steps.push_back(f);
        app.menu.menuSelection = 1;
      }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 31, 50, 57, 61, 65, 69, 73}));
    h.KeyUp(Key::kDown);
    h.Frame();
  }
}

TEST(Menu, StepsStopAtTheEndsAndFocusMovesOncePerPress) {
  GameHarness h;
  BootToMenu(h);
  MyApp& app = *h.app;

  h.HoldKey(Key::kUp, 40);  // 1 -> 0, then nothing more at the first item
  h.Frame();
  EXPECT_EQ(app.menu.menuSelection, 0);
  EXPECT_FLOAT_EQ(app.menu.dialTarget, 0);
  h.HoldKey(Key::kDown, 80);  // 0 -> 1 -> 2, and no further
  h.Frame();
  EXPECT_EQ(app.menu.menuSelection, 2);
  EXPECT_FLOAT_EQ(app.menu.dialTarget, -64);
  EXPECT_EQ(app.menu.difficulty, 3);

  struct Step {
    int key;
    MenuFocus focus;
  };
  using enum MenuFocus;
  for (Step s : {Step{Key::kRight, kPanel}, Step{Key::kRight, kPanel}, Step{Key::kLeft, kDial},
                 Step{Key::kLeft, kGear}, Step{Key::kLeft, kGear}, Step{Key::kRight, kDial}}) {
    h.HoldKey(s.key, 30);  // held: moves once
    h.Frame();
    EXPECT_EQ(app.menu.menuFocus, s.focus);
  }
}

TEST(Menu, StartingAGameRecordsTheControlStyle) {
  struct Case {
    const char* name;
    int key;  // 0: start with the pointer on the start icon
    ControlStyle style;
  };
  using enum ControlStyle;
  for (Case c : {Case{"keyboard Enter", Key::kEnter, kKeyboard}, Case{"keyboard C", Key::kC, kKeyboard},
                 Case{"pad button 0", kJoyButton0, kJoypad}, Case{"pointer", 0, kPointer}}) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    BootToMenu(h);
    MyApp& app = *h.app;
    h.HoldKey(Key::kUp, 2);  // Slow
    h.Frame();
    if (c.key != 0) {
      h.KeyDown(c.key);
    } else {
      h.PointerMove(jscrw - 70, jscrh - 48);
      h.PointerDown(jscrw - 70, jscrh - 48);
    }
    h.Frame();
    EXPECT_EQ(app.gameMode, GameMode::kNewGame);
    EXPECT_EQ(app.menu.controlStyle, c.style);
    EXPECT_EQ(app.menu.difficulty, 1);
    EXPECT_FLOAT_EQ(app.menu.dialTarget, 0);
    EXPECT_EQ(app.input.keyLatch, 1);
    EXPECT_EQ(app.input.pointerLatch, 1);
    h.Frame();  // the set-up takes what the menu chose
    EXPECT_EQ(app.gameMode, GameMode::kPlaying);
    EXPECT_EQ(app.play.controlStyle, c.style);
    EXPECT_EQ(app.play.difficulty, 1);
  }
}

TEST(Menu, ActionKeyOpensWhatHasTheFocus) {
  // One harness at a time: the game object is the process's one application.
  {
    GameHarness h;
    BootToMenu(h);
    MyApp& app = *h.app;
    app.menu.menuFocus = MenuFocus::kGear;
    h.HoldKey(Key::kZ, 1);
    EXPECT_TRUE(app.options.optionsOpen);
    EXPECT_EQ(app.gameMode, GameMode::kMenu);
  }
  GameHarness h;
  BootToMenu(h);
  h.app->menu.menuFocus = MenuFocus::kPanel;
  h.HoldKey(Key::kZ, 1);
  EXPECT_TRUE(h.app->credits.creditsOpen);
  EXPECT_EQ(h.app->gameMode, GameMode::kMenu);
}

TEST(Menu, PanelTakesTheFocusFirstAndOpensTheCreditsOnTheNextPress) {
  {
    GameHarness h;
    BootToMenu(h);
    MyApp& app = *h.app;
    h.PointerMove(570, 200);
    h.PointerDown(570, 200);
    h.Frame(5);  // held: only the focus moves
    EXPECT_EQ(app.menu.menuFocus, MenuFocus::kPanel);
    EXPECT_FALSE(app.credits.creditsOpen);
    bool logoGrown = false;
    for (const DrawRecord& r : Records(app)) {
      if (r.kind == 93) logoGrown = r.sizeX == 0.35f;
    }
    EXPECT_TRUE(logoGrown);
    h.PointerUp();
    h.Frame();
    Tap(h, 570, 200);
    EXPECT_TRUE(app.credits.creditsOpen);
  }

  // The panel's bottom 128 pixels belong to the start icon.
  GameHarness h;
  BootToMenu(h);
  h.app->menu.menuFocus = MenuFocus::kPanel;
  const MenuLayout::Point start = MenuLayout::StartIcon(jscrw, jscrh);
  Tap(h, start.x, start.y - 12);                   // inside the icon, above its centre
  EXPECT_EQ(h.app->gameMode, GameMode::kPlaying);  // started; the set-up ran on the next frame
  EXPECT_EQ(h.app->play.controlStyle, ControlStyle::kPointer);
}

TEST(Menu, GearOpensTheOptions) {
  GameHarness h;
  BootToMenu(h);
  Tap(h, MenuLayout::DialHub(jscrh, 0).x, MenuLayout::DialHub(jscrh, 0).y);
  EXPECT_TRUE(h.app->options.optionsOpen);
  EXPECT_EQ(h.app->menu.menuFocus, MenuFocus::kGear);
}

TEST(Menu, TapSelectsAnItemAndASecondTapAfterReleaseStartsIt) {
  GameHarness h;
  BootToMenu(h);
  MyApp& app = *h.app;
  Point fast = DialItem(app, 2);
  h.PointerMove(fast.x, fast.y);
  h.PointerDown(fast.x, fast.y);
  h.Frame(40);  // held while the dial turns to it: no start
  EXPECT_EQ(app.menu.menuSelection, 2);
  EXPECT_TRUE(app.menu.dialTapped);
  EXPECT_FLOAT_EQ(app.menu.dialTarget, -64);
  EXPECT_EQ(app.gameMode, GameMode::kMenu);
  h.PointerUp();
  h.Frame();

  Point chosen = DialItem(app, 2);  // now at the resting place
  Tap(h, chosen.x, chosen.y);
  EXPECT_EQ(app.play.difficulty, 3);
  EXPECT_EQ(app.play.controlStyle, ControlStyle::kPointer);
  EXPECT_EQ(app.gameMode, GameMode::kPlaying);
}

TEST(Menu, DraggingTurnsTheDialAndPicksItems) {
  struct Case {
    float startX, step;
    int selection;
  };
  // Right turns the dial toward larger angles, bringing the first item round.
  for (Case c : {Case{100, 12, 0}, Case{260, -12, 2}}) {
    SCOPED_TRACE(c.step);
    GameHarness h;
    BootToMenu(h);
    MyApp& app = *h.app;
    float x = c.startX;
    h.PointerMove(x, 470);
    h.PointerDown(x, 470);
    for (int i = 0; i < 12; ++i) {
      h.Frame();
      x += c.step;
      h.PointerMove(x, 470);
    }
    EXPECT_EQ(app.input.pointerLatch, -1);
    EXPECT_EQ(app.menu.menuSelection, c.selection);
    h.PointerUp();
    h.Frame(60);
    EXPECT_EQ(app.gameMode, GameMode::kMenu);
    EXPECT_EQ(app.menu.menuSelection, c.selection);
  }
}

TEST(Menu, PanelListsTheChosenDifficultysScores) {
  GameHarness h;
  BootToMenu(h);
  MyApp& app = *h.app;
  app.save.scoreTable[0] = 999;   // Slow: not shown
  app.save.scoreTable[10] = 500;  // Medium top
  app.save.scoreTable[11] = 400;
  app.save.scoreTable[40] = 123;  // Medium last
  h.Frame();
  EXPECT_TRUE(Drew(app, "Top 10"));
  EXPECT_TRUE(Drew(app, "Last 10"));
  EXPECT_TRUE(Drew(app, "500"));
  EXPECT_TRUE(Drew(app, "400"));
  EXPECT_TRUE(Drew(app, "123"));
  EXPECT_FALSE(Drew(app, "999"));
  EXPECT_TRUE(Drew(app, "3x3"));  // the rule hint, with the dial focused
  EXPECT_EQ(CountImages(app, 1, 0) + CountImages(app, 1, 1), 9);

  app.menu.menuFocus = MenuFocus::kPanel;
  app.options.optionsOpen = true;
  app.options.optionsSlide = 30;
  h.Frame();
  EXPECT_FALSE(Drew(app, "Top 10"));
  EXPECT_FALSE(Drew(app, "3x3"));
}

TEST(Menu, ShortScreenListsOneEntryUnderShortHeadings) {
  GameHarness small;
  small.game.deviceHeight = 220;
  BootToMenu(small);
  small.Render();
  small.Frame();
  auto texts = DrawnTexts(*small.app);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Highscore"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Last"), texts.end());
  EXPECT_FALSE(Drew(*small.app, "Top"));
}

// Quitting ends the process, so these run in a child; "alive" marks what ran before.
TEST(Menu, BackQuitsAtOnceOnThePlainMenu) {
  ChildResult r = RunInChild([] {
    GameHarness h;
    BootToMenu(h);
    h.KeyDown(Key::kEscape);
    h.Frame();
    Print("alive");
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("alive"), std::string::npos);
}

TEST(Menu, BackClosingAnOverlayDoesNotQuitUntilPressedAgain) {
  struct Case {
    const char* name;
    bool options;
  };
  for (Case c : {Case{"credits", false}, Case{"options", true}}) {
    SCOPED_TRACE(c.name);
    ChildResult r = RunInChild([&c] {
      GameHarness h;
      BootToMenu(h);
      MyApp& app = *h.app;
      if (c.options) {
        Tap(h, MenuLayout::DialHub(jscrh, 0).x, MenuLayout::DialHub(jscrh, 0).y);
        h.Frame(30);
      } else {
        app.menu.menuFocus = MenuFocus::kPanel;
        h.HoldKey(Key::kZ, 1);
        h.Frame();
      }
      if (app.options.optionsOpen == app.credits.creditsOpen) Print("overlay not open");
      h.KeyDown(Key::kEscape);
      h.Frame(50);  // held through the close and the slide-out
      if (app.options.optionsOpen || app.credits.creditsOpen) Print("overlay still open");
      Print("alive");
      h.KeyUp(Key::kEscape);
      h.Frame();
      h.KeyDown(Key::kEscape);
      h.Frame();
      Print("not quit");
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Highscores Loaded\nalive\n");  // the load line, then nothing after the marker
  }
}

}  // namespace
