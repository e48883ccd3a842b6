// The game object's start-up, per-frame update order and suspend/resume rules, driven
// through the test platform game.
#include <gtest/gtest.h>

#include <vector>

#include "framework/app/app_module.h"
#include "framework/input/key_codes.h"
#include "game/save/settings_slots.h"
#include "tests/support/game_harness.h"

namespace {

// Checks the game object by setting its fields by hand, advancing it and reading the fields back.
// Each test starts a fresh harness, and the app is used only after Start(). Device settings that
// Start() must see are made before it. Most tests then advance with Frame(), while a few call
// OnUpdate, OnSuspend or OnResume directly to look at a single step. The update rate and the debug
// flag are globals outside the app object, and quitting ends the process, so that test runs in a
// child.
TEST(GameObject, OnCreateEntersTheMenuAtSixtyUpdatesAndStartsLoading) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  EXPECT_EQ(app.gameMode, GameMode::kMenu);
  EXPECT_EQ(app.menu.difficulty, 2);
  EXPECT_EQ(app.play.difficulty, 2);
  EXPECT_EQ(app.menu.menuSelection, 1);
  // The dial turns -32 per item and the difficulty is the selection plus one, so item 1 gives -32
  // and difficulty 2.
  EXPECT_FLOAT_EQ(app.menu.dialTarget, -32.0f);
  EXPECT_EQ(app.menu.menuSlide, -32);
  EXPECT_EQ(app.pause.pauseDir, -1);
  EXPECT_EQ(app.pause.pauseSlide, -64);
  EXPECT_EQ(_updateRate, 60);
  EXPECT_EQ(h.game.UpdateRate(), 60);
  EXPECT_EQ(app.loader.knownDeviceWidth, 640);
  EXPECT_EQ(app.loader.knownDeviceHeight, 480);
  EXPECT_EQ(app.save.settings[Setting::kSoundMode], 1);
}

// The loop renders every update that asks for it before it runs the next, however late.
TEST(GameObject, EachOfTheEighteenLoadingStepsAsksForItsFrameToBeShownAndTheMenuDoesNot) {
  GameHarness h;
  h.Start();
  std::vector<bool> asked;
  // Stops at the first frame that does not ask to be shown, so the list ends with a single false.
  // The empty() test keeps back() off an empty list, and the limit of 40 ends the loop if loading
  // never finishes.
  for (int i = 0; i < 40 && (asked.empty() || asked.back()); ++i) {
    h.Frame();
    asked.push_back(h.game.EveryUpdateShown());
  }
  std::vector<bool> expected(18, true);  // the update that runs the last step too
  expected.push_back(false);
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(h.app->loader.loadStep, 0);
}

}  // namespace

namespace {

TEST(GameObject, UpdateRateIsMeasuredFromTheClockAndSmoothed) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  h.game.millis = 1000;
  app.window.lastUpdateMillis = 984;
  app.window.updateFps = 50;
  app.OnUpdate();
  EXPECT_EQ(app.window.updateFpsRaw, 62);  // trunc(1000 / 16)
  EXPECT_EQ(app.window.updateFps, 51);     // trunc((62 + 9 * 50) / 10)
  app.OnUpdate();                          // same millisecond: the raw rate keeps its value
  EXPECT_EQ(app.window.updateFpsRaw, 62);
  // The average moves on even though the raw rate is kept: trunc((62 + 9 * 51) / 10) = 52.
  EXPECT_EQ(app.window.updateFps, 52);
  EXPECT_EQ(app.window.lastUpdateMillis, 1000);
}

TEST(GameObject, PointerPositionsAreSampledInVirtualUnits) {
  GameHarness h;
  // Set before Start(), because the scale is already expected to be 2 right after it.
  h.game.deviceWidth = 1280;
  h.game.deviceHeight = 960;
  h.Start();
  MyApp& app = *h.app;
  ASSERT_FLOAT_EQ(app.draw.screenScaleX, 2.0f);

  app.input.pointerLatch = 1;
  h.Frame();
  EXPECT_FALSE(app.input.pointerDown);
  EXPECT_EQ(app.input.pointerLatch, 0);  // released pointer clears the latch in the same frame
  for (int i = 0; i < kTouchPoints; ++i) {
    EXPECT_FALSE(app.input.touchDown[static_cast<std::size_t>(i)]);
    EXPECT_EQ(app.input.touchX[static_cast<std::size_t>(i)], kNoValue);
    EXPECT_EQ(app.input.touchY[static_cast<std::size_t>(i)], kNoValue);
  }

  // Odd device positions show that the half is dropped: 201 / 2 gives 100 and 101 / 2 gives 50.
  h.input->MouseEvent(BBGameEvent::MouseDown, 0, 201, 101);
  app.input.pointerLatch = 1;
  h.Frame();
  EXPECT_TRUE(app.input.pointerDown);
  EXPECT_EQ(app.input.pointerLatch, 1);
  EXPECT_EQ(app.input.pointerX, 100);
  EXPECT_EQ(app.input.pointerY, 50);
  EXPECT_TRUE(app.input.touchDown[0]);  // the mouse is touch point 0 too
  EXPECT_EQ(app.input.touchX[0], 100);
  EXPECT_EQ(app.input.touchY[0], 50);
}

TEST(GameObject, TheKeyLatchFallsOnlyWhenNoActionIsHeld) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  app.gameMode = GameMode::kBackToMenu;  // any mode whose handler leaves the latches alone
  app.input.keyLatch = 1;
  h.KeyDown(Key::kLeft);
  h.Frame();
  EXPECT_EQ(app.input.keyLatch, 1);
  h.KeyUp(Key::kLeft);
  h.KeyDown(Key::kF1 + 10);  // a key bound to no action
  h.Frame();
  EXPECT_EQ(app.input.keyLatch, 0);
}

TEST(GameObject, OpenOptionsHoldBothLatchesEveryFrame) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  app.options.optionsOpen = true;
  // No key or pointer is down here, so latches set only once would fall on a later frame.
  for (int i = 0; i < 3; ++i) {
    h.Frame();
    EXPECT_EQ(app.input.keyLatch, 1);
    EXPECT_EQ(app.input.pointerLatch, 1);
  }
}

// Back on the plain menu quits when both latches are clear. The press that closes the credits must
// therefore set both, or the same press would go on to end the game.
TEST(GameObject, BackClosesTheCreditsAndLatchesThePress) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  app.credits.creditsOpen = true;
  h.KeyDown(Key::kEscape);
  app.OnUpdate();  // the handler runs after the close, with the press latched
  EXPECT_FALSE(app.credits.creditsOpen);
  EXPECT_EQ(app.input.keyLatch, 1);
  EXPECT_EQ(app.input.pointerLatch, 1);
}

TEST(GameObject, HotKeysActOncePerPress) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  h.HoldKey(Key::kF1, 5);
  EXPECT_EQ(DebugMode, 1);
  h.HoldKey(Key::kF2, 5);
  EXPECT_TRUE(app.play.hudHidden);
  // A second press toggles the flag back, which also returns the global to 0.
  h.HoldKey(Key::kF1, 1);
  EXPECT_EQ(DebugMode, 0);

  h.HoldKey(Key::kF11, 3);
  // Three held frames must give one request. The assertion also guards the indexing below.
  ASSERT_EQ(h.game.windowRequests.size(), 1u);
  EXPECT_TRUE(app.window.fullscreen);
  EXPECT_TRUE(h.game.windowRequests[0].fullscreen);
  EXPECT_EQ(h.game.windowRequests[0].width, 1920);
  EXPECT_EQ(h.game.windowRequests[0].height, 1080);
  h.HoldKey(Key::kF11, 1);
  ASSERT_EQ(h.game.windowRequests.size(), 2u);
  EXPECT_FALSE(h.game.windowRequests[1].fullscreen);
  EXPECT_EQ(h.game.windowRequests[1].width, 640);
  EXPECT_EQ(h.game.windowRequests[1].height, 480);
  EXPECT_EQ(h.game.windowRequests[1].red, 8);
}

TEST(GameObject, F4AndTheCloseButtonQuitAtOnceWithoutSaving) {
  for (int key : {Key::kF4, KEY_CLOSE}) {
    // Status 0 means the key ended the process during the frame, while 7 means the frame returned
    // and the game was still running.
    ChildResult r = RunInChild([key] {
      GameHarness h;
      h.Start();
      h.app->gameMode = GameMode::kPlaying;
      h.app->play.score = 500;
      h.KeyDown(key);
      h.Frame();
      _exit(7);  // not reached when the key quits
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0) << key;
  }
}

TEST(GameObject, SuspendPausesARunningGameFullyOpenAndSlowsTheUpdates) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  app.gameMode = GameMode::kPlaying;
  app.OnSuspend();
  EXPECT_TRUE(app.pause.paused);
  EXPECT_EQ(app.pause.pauseDir, 1);
  // The panel jumps from its start-up place of -64 straight to 240, with no frames run to slide it
  // there.
  EXPECT_EQ(app.pause.pauseSlide, 240);
  EXPECT_EQ(_updateRate, 5);
  EXPECT_EQ(h.game.UpdateRate(), 5);
  app.OnResume();
  EXPECT_TRUE(app.pause.paused);  // a game in progress comes back paused
  EXPECT_EQ(_updateRate, 60);

  // The pause from the first half is still set, so suspending in the menu has to clear it.
  // Direction and slide end at 0, not at their start-up values of -1 and -64.
  app.gameMode = GameMode::kMenu;
  app.OnSuspend();
  EXPECT_FALSE(app.pause.paused);
  EXPECT_EQ(app.pause.pauseDir, 0);
  EXPECT_EQ(app.pause.pauseSlide, 0);
}

}  // namespace
