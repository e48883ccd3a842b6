// The options box over the menu: sliding in inert, the cursor, each row's cycle and label,
// the window switch, closing by Back, by the back button and by the action keys on its
// row, and the settings saved to the state file on close.
#include <gtest/gtest.h>

#include "framework/input/key_codes.h"
#include "game/save/settings_slots.h"
#include "tests/game/save_format.h"
#include "tests/game/screen_support.h"

namespace {

using namespace screens;

void Press(GameHarness& h, int key) {
  h.HoldKey(key, 1);
  h.Frame();
}

// Opens the box from the menu's gear and waits until it has slid fully in.
void OpenOptions(GameHarness& h) {
  BootToMenu(h);
  Tap(h, 38, jscrh - 64);
  h.Frame(30);
  ASSERT_TRUE(h.app->options.optionsOpen);
  ASSERT_EQ(h.app->options.optionsSlide, 30);
}

TEST(Options, RowsCycleTheirValuesAndLabelsAndCloseSaves) {
  GameHarness h;
  OpenOptions(h);
  MyApp& app = *h.app;
  EXPECT_TRUE(Drew(app, "Sound : SFX + Music"));
  EXPECT_TRUE(Drew(app, "Fullscreen"));
  EXPECT_TRUE(Drew(app, "Left Thumbstick Y Flipped"));
  EXPECT_TRUE(Drew(app, "Right Thumbstick Y Flipped"));
  EXPECT_TRUE(Drew(app, "<[BACK]"));

  Press(h, Key::kUp);  // nothing above the back button
  EXPECT_EQ(app.options.optionsCursor, OptionRow::kBack);
  Press(h, Key::kDown);
  EXPECT_EQ(app.options.optionsCursor, OptionRow::kSound);

  app.audio.musicPlaying = true;
  struct Sound {
    int mode;
    const char* label;
  };
  for (Sound s : {Sound{2, "Sound : SFX"}, Sound{3, "Sound : Music"}, Sound{0, "Sound : Off"},
                  Sound{1, "Sound : SFX + Music"}}) {
    Press(h, Key::kEnter);
    EXPECT_EQ(app.save.settings[Setting::kSoundMode], s.mode);
    EXPECT_TRUE(Drew(app, s.label)) << s.label;
    if (s.mode == 2) {
      EXPECT_FALSE(app.audio.musicPlaying);  // no music in this mode
    }
  }

  Press(h, Key::kRight);  // right moves down like Down
  EXPECT_EQ(app.options.optionsCursor, OptionRow::kWindow);
  Press(h, Key::kZ);
  EXPECT_TRUE(app.window.fullscreen);
  ASSERT_EQ(h.game.windowRequests.size(), 1u);
  EXPECT_EQ(h.game.windowRequests[0].width, 1920);
  EXPECT_EQ(h.game.windowRequests[0].height, 1080);
  EXPECT_TRUE(h.game.windowRequests[0].fullscreen);
  EXPECT_TRUE(Drew(app, "Windowed"));
  Press(h, Key::kZ);
  EXPECT_FALSE(app.window.fullscreen);
  ASSERT_EQ(h.game.windowRequests.size(), 2u);
  EXPECT_EQ(h.game.windowRequests[1].width, 640);
  EXPECT_FALSE(h.game.windowRequests[1].fullscreen);

  Press(h, Key::kDown);
  Press(h, Key::kEnter);
  EXPECT_EQ(app.save.settings[Setting::kLeftStickY], 1);
  EXPECT_TRUE(Drew(app, "Left Thumbstick Y Normal"));
  Press(h, Key::kDown);
  Press(h, Key::kEnter);
  EXPECT_EQ(app.save.settings[Setting::kRightStickY], 1);
  EXPECT_TRUE(Drew(app, "Right Thumbstick Y Normal"));
  Press(h, Key::kDown);  // nothing below the right stick row
  EXPECT_EQ(app.options.optionsCursor, OptionRow::kRightStick);
  Press(h, Key::kLeft);  // left moves up like Up
  EXPECT_EQ(app.options.optionsCursor, OptionRow::kLeftStick);

  EXPECT_FALSE(FileExists(h.dir.File(".zorvexstate")));
  Press(h, Key::kEscape);  // Back closes from any row
  EXPECT_FALSE(app.options.optionsOpen);
  EXPECT_EQ(ReadFile(h.dir.File(".zorvexstate")),
            save_format::Expected(app.save.settings, app.save.badges, app.save.scoreTable));
  EXPECT_EQ(app.save.settings[Setting::kSoundMode], 1);

  // Sliding out (one step on the closing frame and one on the release above), still
  // drawn and holding the menu's latches.
  EXPECT_EQ(app.options.optionsSlide, 28);
  for (int i = 0; i < 28; ++i) {
    h.Frame();
    EXPECT_EQ(app.input.keyLatch, 1);
    EXPECT_EQ(app.input.pointerLatch, 1);
  }
  EXPECT_EQ(app.options.optionsSlide, 0);
  h.Frame();
  EXPECT_FALSE(Drew(app, "<[BACK]"));
  EXPECT_EQ(app.input.keyLatch, 0);
}

TEST(Options, ActionKeyHeldWhileOpeningIsIgnoredAndOnlySomeKeysClose) {
  GameHarness h;
  BootToMenu(h);
  MyApp& app = *h.app;
  app.menu.menuFocus = MenuFocus::kGear;
  h.KeyDown(Key::kZ);
  h.Frame(45);  // opens, slides in, and stays open although Z closes from this row
  EXPECT_TRUE(app.options.optionsOpen);
  EXPECT_EQ(app.options.optionsSlide, 30);
  h.KeyUp(Key::kZ);
  h.Frame();

  for (int key : {Key::kC, Key::kV}) {  // codes 12 and 13 do nothing on the back-button row
    Press(h, key);
    EXPECT_TRUE(app.options.optionsOpen);
  }
  Press(h, Key::kZ);
  EXPECT_FALSE(app.options.optionsOpen);
  EXPECT_TRUE(FileExists(h.dir.File(".zorvexstate")));
}

TEST(Options, PressOnARowSelectsAndActsAtOnce) {
  GameHarness h;
  OpenOptions(h);
  MyApp& app = *h.app;
  const float row3 = 130 + 80 + 12;
  Tap(h, 300, row3);
  EXPECT_EQ(app.options.optionsCursor, OptionRow::kLeftStick);
  EXPECT_EQ(app.save.settings[Setting::kLeftStickY], 1);
  h.PointerMove(300, row3);
  h.PointerDown(300, row3);
  h.Frame(10);  // held: acts once
  h.PointerUp();
  h.Frame();
  EXPECT_EQ(app.save.settings[Setting::kLeftStickY], 0);

  Tap(h, 100, 60);  // the back button
  EXPECT_FALSE(app.options.optionsOpen);
  EXPECT_TRUE(FileExists(h.dir.File(".zorvexstate")));
}

}  // namespace
