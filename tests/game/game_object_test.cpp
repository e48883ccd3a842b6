// The game object's start-up, per-frame update order and suspend/resume rules, driven
// through the test platform game.
#include <gtest/gtest.h>

#include <vector>

#include "framework/app/app_module.h"
#include "framework/input/key_codes.h"
#include "game/save/settings_slots.h"
#include "tests/support/game_harness.h"

namespace {

TEST(GameObject, OnCreateEntersTheMenuAtSixtyUpdatesAndStartsLoading) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  EXPECT_EQ(app.gameMode, 1);
  EXPECT_EQ(app.difficulty, 2);
  EXPECT_EQ(app.menuSelection, 1);
  EXPECT_FLOAT_EQ(app.dialTarget, -32.0f);
  EXPECT_EQ(app.menuSlide, -32);
  EXPECT_EQ(app.pauseDir, -1);
  EXPECT_EQ(app.pauseSlide, -64);
  EXPECT_EQ(_updateRate, 60);
  EXPECT_EQ(h.game.UpdateRate(), 60);
  EXPECT_EQ(app.knownDeviceWidth, 640);
  EXPECT_EQ(app.knownDeviceHeight, 480);
  EXPECT_EQ(app.settings[Setting::kSoundMode], 1);
  for (std::size_t i = 0; i < app.sfxChannels.size(); ++i) EXPECT_EQ(app.sfxChannels[i], static_cast<int>(i));
}

// The loop renders every update that asks for it before it runs the next, however late.
TEST(GameObject, EachOfTheEighteenLoadingStepsAsksForItsFrameToBeShownAndTheMenuDoesNot) {
  GameHarness h;
  h.Start();
  std::vector<bool> asked;
  for (int i = 0; i < 40 && (asked.empty() || asked.back()); ++i) {
    h.Frame();
    asked.push_back(h.game.EveryUpdateShown());
  }
  std::vector<bool> expected(18, true);  // the update that runs the last step too
  expected.push_back(false);
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(h.app->loadStep, 0);
}

}  // namespace

namespace {

TEST(GameObject, UpdateRateIsMeasuredFromTheClockAndSmoothed) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  h.game.millis = 1000;
  app.lastUpdateMillis = 984;
  app.updateFps = 50;
  app.OnUpdate();
  EXPECT_EQ(app.updateFpsRaw, 62);  // trunc(1000 / 16)
  EXPECT_EQ(app.updateFps, 51);     // trunc((62 + 9 * 50) / 10)
  app.OnUpdate();                   // same millisecond: the raw rate keeps its value
  EXPECT_EQ(app.updateFpsRaw, 62);
  EXPECT_EQ(app.updateFps, 52);
  EXPECT_EQ(app.lastUpdateMillis, 1000);
}

TEST(GameObject, PointerPositionsAreSampledInVirtualUnits) {
  GameHarness h;
  h.game.deviceWidth = 1280;
  h.game.deviceHeight = 960;
  h.Start();
  MyApp& app = *h.app;
  ASSERT_FLOAT_EQ(app.screenScaleX, 2.0f);

  app.pointerLatch = 1;
  h.Frame();
  EXPECT_EQ(app.pointerDown, 0);
  EXPECT_EQ(app.pointerLatch, 0);  // released pointer clears the latch in the same frame
  for (int i = 0; i < kTouchPoints; ++i) {
    EXPECT_EQ(app.touchDown[static_cast<std::size_t>(i)], 0);
    EXPECT_EQ(app.touchX[static_cast<std::size_t>(i)], kNoValue);
    EXPECT_EQ(app.touchY[static_cast<std::size_t>(i)], kNoValue);
  }

  h.input->MouseEvent(BBGameEvent::MouseDown, 0, 201, 101);
  app.pointerLatch = 1;
  h.Frame();
  EXPECT_EQ(app.pointerDown, 1);
  EXPECT_EQ(app.pointerLatch, 1);
  EXPECT_EQ(app.pointerX, 100);
  EXPECT_EQ(app.pointerY, 50);
  EXPECT_EQ(app.touchDown[0], 1);  // the mouse is touch point 0 too
  EXPECT_EQ(app.touchX[0], 100);
  EXPECT_EQ(app.touchY[0], 50);
}

TEST(GameObject, TheKeyLatchFallsOnlyWhenNoActionIsHeld) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  app.gameMode = 2;  // any mode whose handler leaves the latches alone
  app.keyLatch = 1;
  h.KeyDown(Key::kLeft);
  h.Frame();
  EXPECT_EQ(app.keyLatch, 1);
  h.KeyUp(Key::kLeft);
  h.KeyDown(Key::kF1 + 10);  // a key bound to no action
  h.Frame();
  EXPECT_EQ(app.keyLatch, 0);
}

TEST(GameObject, OpenOptionsHoldBothLatchesEveryFrame) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  app.optionsOpen = 1;
  for (int i = 0; i < 3; ++i) {
    h.Frame();
    EXPECT_EQ(app.keyLatch, 1);
    EXPECT_EQ(app.pointerLatch, 1);
  }
}

TEST(GameObject, BackClosesTheCreditsAndLatchesThePress) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  app.creditsOpen = 1;
  h.KeyDown(Key::kEscape);
  app.OnUpdate();  // the handler runs after the close, with the press latched
  EXPECT_EQ(app.creditsOpen, 0);
  EXPECT_EQ(app.keyLatch, 1);
  EXPECT_EQ(app.pointerLatch, 1);
}

TEST(GameObject, HotKeysActOncePerPress) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  h.HoldKey(Key::kF1, 5);
  EXPECT_EQ(DebugMode, 1);
  h.HoldKey(Key::kF2, 5);
  EXPECT_EQ(app.hudHidden, 1);
  h.HoldKey(Key::kF1, 1);
  EXPECT_EQ(DebugMode, 0);

  h.HoldKey(Key::kF11, 3);
  ASSERT_EQ(h.game.windowRequests.size(), 1u);
  EXPECT_EQ(app.fullscreen, 1);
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
    ChildResult r = RunInChild([key] {
      GameHarness h;
      h.Start();
      h.app->gameMode = 10;
      h.app->score = 500;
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
  app.gameMode = 10;
  app.OnSuspend();
  EXPECT_EQ(app.paused, 1);
  EXPECT_EQ(app.pauseDir, 1);
  EXPECT_EQ(app.pauseSlide, 240);
  EXPECT_EQ(_updateRate, 5);
  EXPECT_EQ(h.game.UpdateRate(), 5);
  app.OnResume();
  EXPECT_EQ(app.paused, 1);  // a game in progress comes back paused
  EXPECT_EQ(_updateRate, 60);

  app.gameMode = 1;
  app.OnSuspend();
  EXPECT_EQ(app.paused, 0);
  EXPECT_EQ(app.pauseDir, 0);
  EXPECT_EQ(app.pauseSlide, 0);
}

}  // namespace
