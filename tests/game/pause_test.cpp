// The pause button and the pause screen during play: pausing and resuming by Back and by
// pointer, the slide timing, the curve's keys, Quit with its "Quit"/"Game" words, the
// options box over the pause screen, and the button places in both orientations.
#include <gtest/gtest.h>

#include "framework/input/key_codes.h"
#include "tests/game/screen_support.h"

namespace {

using namespace screens;

// Boots, starts a game with the keyboard and lets go of the key.
void StartGame(GameHarness& h) {
  BootToMenu(h);
  h.HoldKey(Key::kEnter, 2);
  h.Frame();
  ASSERT_EQ(h.app->gameMode, GameMode::kPlaying);
}

// Pauses with Back and waits until the screen is fully open.
void PauseFully(GameHarness& h) {
  h.HoldKey(Key::kEscape, 1);
  h.Frame(20);
  ASSERT_TRUE(h.app->pause.paused);
  ASSERT_GE(static_cast<float>(h.app->pause.pauseSlide), jscrh / 2);
}

// The play loop starts each frame's draw list; its stand-in in these builds may not, so
// a test that looks at one play frame starts the list itself.
void FreshFrame(GameHarness& h) {
  h.app->draw.recordCount = 0;
  h.Frame();
}

bool ImageAt(const MyApp& app, int bank, int frame, float x, float y) {
  for (const DrawRecord& r : Records(app)) {
    if (r.kind == static_cast<float>(bank) && static_cast<int>(r.frame) == frame && r.x == x && r.y == y) {
      return true;
    }
  }
  return false;
}

TEST(Pause, BackPausesAndResumesOncePerPress) {
  GameHarness h;
  StartGame(h);
  MyApp& app = *h.app;
  h.KeyDown(Key::kEscape);
  h.Frame();
  EXPECT_TRUE(app.pause.paused);
  EXPECT_EQ(app.pause.pauseDir, 1);
  EXPECT_EQ(app.pause.pauseSlide, -40);
  EXPECT_TRUE(Drew(app, "PAUSED"));
  EXPECT_TRUE(Drew(app, "25:25"));  // the curve's radius and speed
  h.Frame(30);                      // held: no toggling
  EXPECT_TRUE(app.pause.paused);
  EXPECT_EQ(app.pause.pauseDir, 1);
  EXPECT_EQ(app.pause.pauseSlide, 248);  // 24 a frame until past half the screen
  h.KeyUp(Key::kEscape);
  h.Frame();

  h.KeyDown(Key::kEscape);
  h.Frame();
  EXPECT_EQ(app.pause.pauseDir, -1);
  h.KeyUp(Key::kEscape);
  h.Frame(11);
  EXPECT_TRUE(app.pause.paused);
  h.Frame();  // 24 a frame until below -32
  EXPECT_FALSE(app.pause.paused);
  EXPECT_EQ(app.pause.pauseSlide, -40);
  const float curve = app.pause.spiroAngleA;
  FreshFrame(h);
  EXPECT_FALSE(Drew(app, "PAUSED"));
  EXPECT_FLOAT_EQ(app.pause.spiroAngleA, curve);
}

TEST(Pause, CornerButtonPausesUnlessTheHudIsHidden) {
  GameHarness h;
  StartGame(h);
  MyApp& app = *h.app;
  FreshFrame(h);
  EXPECT_EQ(CountImages(app, 97, 0), 1);
  Tap(h, 16, 16);
  EXPECT_TRUE(app.pause.paused);
  EXPECT_EQ(app.pause.pauseCursor, PauseCursor::kResume);

  app.pause.paused = false;
  app.pause.pauseDir = -1;
  app.pause.pauseSlide = -64;
  h.HoldKey(Key::kF2, 1);
  FreshFrame(h);
  EXPECT_TRUE(app.play.hudHidden);
  EXPECT_EQ(CountImages(app, 97, 0), 0);
  Tap(h, 16, 16);
  EXPECT_FALSE(app.pause.paused);
  h.HoldKey(Key::kEscape, 1);
  EXPECT_TRUE(app.pause.paused);
}

TEST(Pause, CurveKeysAndQuitByKeyboard) {
  GameHarness h;
  StartGame(h);
  MyApp& app = *h.app;
  PauseFully(h);
  int lines = 0;
  for (const DrawRecord& r : Records(app)) lines += r.kind == kRecordLine ? 1 : 0;
  EXPECT_EQ(lines, 200);  // 100 segments, each drawn twice

  h.HoldKey(Key::kUp, 10);  // shrinks the small circle every frame, moves to Quit once
  EXPECT_FLOAT_EQ(app.pause.spiroRadius, 15);
  EXPECT_EQ(app.pause.pauseCursor, PauseCursor::kQuit);
  h.HoldKey(Key::kRight, 8);
  EXPECT_FLOAT_EQ(app.pause.spiroSpeed, 27);
  EXPECT_TRUE(Drew(app, "15:27"));
  h.Frame();

  app.play.score = 1234;
  h.HoldKey(Key::kEnter, 1);
  EXPECT_TRUE(app.play.gameEnded);
  EXPECT_TRUE(app.play.gameQuit);
  EXPECT_FALSE(app.pause.paused);
  EXPECT_EQ(app.pause.pauseSlide, -64);
  h.Frame(20);
  FreshFrame(h);
  EXPECT_FALSE(Drew(app, "PAUSED"));
  EXPECT_TRUE(Drew(app, "Quit"));
  EXPECT_TRUE(Drew(app, "Game"));
  EXPECT_FALSE(Drew(app, "OVER"));
}

TEST(Pause, PointerResumesAndOpensTheOptionsWhichFreezeTheButtons) {
  GameHarness h;
  StartGame(h);
  MyApp& app = *h.app;
  PauseFully(h);
  const float bx = 64 - (jscrh / 2 - static_cast<float>(app.pause.pauseSlide));
  EXPECT_TRUE(ImageAt(app, 97, 3, bx, 196));  // Resume
  EXPECT_TRUE(ImageAt(app, 97, 1, bx, 96));   // Quit
  EXPECT_TRUE(ImageAt(app, 95, 8, bx, 296));  // Options
  EXPECT_EQ(CountImages(app, 97, 6), 1);      // the highlight on Resume

  Tap(h, bx, 296);
  EXPECT_TRUE(app.options.optionsOpen);
  h.Frame(30);
  Tap(h, bx, 196);  // frozen under the box
  EXPECT_EQ(app.pause.pauseDir, 1);

  h.KeyDown(Key::kEscape);  // closes the box only
  h.Frame(5);
  EXPECT_FALSE(app.options.optionsOpen);
  EXPECT_EQ(app.pause.pauseDir, 1);
  h.KeyUp(Key::kEscape);
  h.Frame(31);

  Tap(h, bx, 196);
  EXPECT_EQ(app.pause.pauseDir, -1);
  h.Frame(12);
  EXPECT_FALSE(app.pause.paused);
  EXPECT_FALSE(app.play.gameEnded);
}

TEST(Pause, PortraitPutsQuitAndOptionsAboveTheCurve) {
  GameHarness h;
  h.game.deviceWidth = 480;
  h.game.deviceHeight = 800;
  StartGame(h);
  h.Render();
  MyApp& app = *h.app;
  ASSERT_FALSE(app.draw.landscape);
  ASSERT_NEAR(jscrw, 432, 0.001);
  PauseFully(h);
  // Centred on the screen, 96 either side, truncated (jscrw is a hair under 432 here).
  const auto quitX = static_cast<float>(static_cast<int>(jscrw / 2 - 96));
  const auto optionsX = static_cast<float>(static_cast<int>(jscrw / 2 + 96));
  const float y = static_cast<float>(app.pause.pauseSlide) - 96;
  EXPECT_TRUE(ImageAt(app, 97, 1, quitX, y));
  EXPECT_TRUE(ImageAt(app, 95, 8, optionsX, y));
  EXPECT_FALSE(ImageAt(app, 97, 1, 64 - (jscrh / 2 - static_cast<float>(app.pause.pauseSlide)), 96));
  Tap(h, quitX, y);
  EXPECT_TRUE(app.play.gameEnded);
  EXPECT_TRUE(app.play.gameQuit);
  EXPECT_FALSE(app.pause.paused);
}

}  // namespace
