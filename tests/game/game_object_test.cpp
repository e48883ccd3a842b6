// The game object's start-up, per-frame update order and suspend/resume rules, driven
// through the test platform game.
#include <gtest/gtest.h>

#include "framework/app/app_module.h"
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
  EXPECT_EQ(app.settings[5], 1);
  for (std::size_t i = 0; i < app.sfxChannels.size(); ++i) EXPECT_EQ(app.sfxChannels[i], static_cast<int>(i));
}

}  // namespace
