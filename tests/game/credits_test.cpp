// The credits view in the widened menu panel: opening and the panel's easing, the lines
// shown and wrapped, the scroll speed, the figures and dot ring, and closing on a press,
// an action key or Back.
#include <gtest/gtest.h>

#include "framework/input/key_codes.h"
#include "tests/game/screen_support.h"

namespace {

using namespace screens;

void OpenCredits(GameHarness& h) {
  BootToMenu(h);
  h.app->menu.menuFocus = MenuFocus::kPanel;
  h.HoldKey(Key::kZ, 1);
  ASSERT_TRUE(h.app->credits.creditsOpen);
}

int Ovals(const MyApp& app) {
  int n = 0;
  for (const DrawRecord& r : Records(app)) n += r.kind == kRecordOval ? 1 : 0;
  return n;
}

TEST(Credits, OpeningWidensThePanelAndShowsTheFirstLines) {
  GameHarness h;
  OpenCredits(h);
  MyApp& app = *h.app;
  EXPECT_TRUE(Drew(app, "A Game by"));
  EXPECT_TRUE(Drew(app, "the Frobble Blocks team"));
  EXPECT_TRUE(Drew(app, "at Debian and beyond"));  // entry 53, above entry 0
  EXPECT_FALSE(Drew(app, "Developed using"));      // entry 7 is out of the window
  EXPECT_TRUE(Drew(app, "Debug Stats"));
  EXPECT_TRUE(Drew(app, "640x480"));
  EXPECT_TRUE(Drew(app, "Coded in"));
  EXPECT_EQ(Ovals(app), 11);

  int frames = 1;  // the opening frame already grew it
  while (app.credits.creditsWidth < 500 && frames < 100) {
    h.Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 31);
  EXPECT_FLOAT_EQ(app.credits.creditsWidth, 500);
  h.Frame();
  EXPECT_FLOAT_EQ(app.menu.panelWidth, 640);  // the panel now covers the screen
}

TEST(Credits, ScrollsALineEvery54FramesOrFasterWithUpOrDown) {
  GameHarness h;
  OpenCredits(h);
  MyApp& app = *h.app;
  h.Frame(52);
  EXPECT_EQ(app.credits.creditsLine, 0);
  h.Frame();  // the 54th frame of the view
  EXPECT_EQ(app.credits.creditsLine, 1);

  const float before = app.credits.creditsScroll;
  h.HoldKey(Key::kUp, 4);
  EXPECT_NEAR(app.credits.creditsScroll, before - 4 * 1.8f, 1e-3);
  EXPECT_EQ(app.menu.menuSelection, 1);  // the dial does not take the key under the credits
  h.HoldKey(Key::kDown, 5);              // down scrolls the same way
  EXPECT_EQ(app.credits.creditsLine, 2);
}

TEST(Credits, EndIsNeverShownAndTheColumnWraps) {
  GameHarness h;
  OpenCredits(h);
  MyApp& app = *h.app;
  h.KeyDown(Key::kDown);  // nine frames a line
  bool sawEnd = false, sawFirstAgain = false;
  for (int i = 0; i < 9 * 60 && !sawEnd; ++i) {
    h.Frame();
    sawEnd = Drew(app, "End");
    if (app.credits.creditsLine > 56) sawFirstAgain = sawFirstAgain || Drew(app, "A Game by");
  }
  EXPECT_FALSE(sawEnd);
  EXPECT_TRUE(sawFirstAgain);
}

TEST(Credits, PressActionKeyOrBackCloses) {
  struct Case {
    const char* name;
    int key;  // 0: a pointer press
    bool closes;
  };
  for (Case c :
       {Case{"press", 0, true}, Case{"Z", Key::kZ, true}, Case{"X", Key::kX, true}, Case{"C", Key::kC, true},
        Case{"V", Key::kV, true}, Case{"N", Key::kN, false}, Case{"Back", Key::kEscape, true}}) {
    SCOPED_TRACE(c.name);
    GameHarness h;
    OpenCredits(h);
    MyApp& app = *h.app;
    h.Frame(40);
    const int line = app.credits.creditsLine;
    if (c.key == 0) {
      Tap(h, 100, 100);
    } else {
      h.HoldKey(c.key, 3);
      h.Frame();
    }
    EXPECT_EQ(app.credits.creditsOpen, !c.closes);
    if (!c.closes) continue;
    EXPECT_FALSE(Drew(app, "Debug Stats"));
    EXPECT_EQ(app.gameMode, GameMode::kMenu);  // Back closed the view without quitting
    h.Frame(40);
    EXPECT_FLOAT_EQ(app.credits.creditsWidth, 0);
    // The next opening continues where this one stopped.
    h.app->menu.menuFocus = MenuFocus::kPanel;
    h.HoldKey(Key::kZ, 1);
    EXPECT_TRUE(app.credits.creditsOpen);
    EXPECT_EQ(app.credits.creditsLine, line);
  }
}

}  // namespace
