// The real binary under the test's X display: its window, quitting with F4 and with the
// window's close request, and suspension while another window has the focus.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/game_process.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

class StartupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
  TempDir dir;
};

TEST_F(StartupE2E, Opens640By480WindowTitledFrobbleBlocksAndF4QuitsWithStatusZero) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(game.Geometry(x, y, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(RunCommand("xdotool getwindowname " + game.Window()), "Frobble Blocks");
  game.Focus();
  Sleep(0.5);
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status)) << "still running after F4";
  EXPECT_EQ(status, 0) << game.Output();
  EXPECT_FALSE(FileExists(dir.File(".zorvexstate"))) << "F4 quits without saving";
  EXPECT_EQ(game.Output().find("AL lib"), std::string::npos) << "the audio device is closed on the way out";
}

TEST_F(StartupE2E, F11SwitchesToFullScreenAtTheDesktopSizeAndBackAndPicturesStillDraw) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty());
  game.Focus();
  Sleep(1.5);
  const std::string shots = std::string(FROBBLE_BINARY_DIR) + "/tests/e2e/shots";
  std::filesystem::create_directories(shots);
  Shot before;
  ASSERT_TRUE(game.Screenshot(shots + "/f11_0_windowed.png") && before.Load(shots + "/f11_0_windowed.png"));

  int screenW = 0, screenH = 0;
  std::sscanf(RunCommand("xdotool getdisplaygeometry").c_str(), "%d %d", &screenW, &screenH);
  game.Key("F11");
  Sleep(1.5);  // a new window, a new GL context, and the pictures reloaded for its size
  ASSERT_FALSE(game.WaitForWindow().empty());
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(game.Geometry(x, y, w, h));
  EXPECT_EQ(w, screenW);
  EXPECT_EQ(h, screenH);
  Shot full;
  ASSERT_TRUE(game.Screenshot(shots + "/f11_1_fullscreen.png") && full.Load(shots + "/f11_1_fullscreen.png"));
  EXPECT_GT(full.MeanLuma(), 20) << "the full-screen menu is drawn";

  // The new window kept the focus: the game answers keys without being focused again.
  game.Key("F11");
  Sleep(1.5);
  ASSERT_FALSE(game.WaitForWindow().empty());
  ASSERT_TRUE(game.Geometry(x, y, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  Shot after;
  ASSERT_TRUE(game.Screenshot(shots + "/f11_2_windowed_again.png") && after.Load(shots + "/f11_2_windowed_again.png"));
  // Textures were rebuilt in each new context: the menu looks as it did (the dial and
  // the gear turn a little, so allow for some change).
  EXPECT_LT(after.DifferenceFrom(before), 0.15);

  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status));
  EXPECT_EQ(status, 0) << game.Output();
}

TEST_F(StartupE2E, ASavedStateIsReadBackAtTheNextStart) {
  {
    GameProcess game(dir.Path());
    ASSERT_FALSE(game.WaitForWindow().empty());
    game.Focus();
    Sleep(1.0);
    game.Key("Left");  // the options gear
    Sleep(0.2);
    game.Key("Return");
    Sleep(0.8);
    game.Key("Escape");  // closing the options saves
    Sleep(0.5);
    game.Key("F4");
    int status = -1;
    ASSERT_TRUE(game.Wait(10, status));
    ASSERT_TRUE(FileExists(dir.File(".zorvexstate")));
  }
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty());
  game.Focus();
  Sleep(1.0);
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status));
  EXPECT_EQ(status, 0);
  const std::string out = game.Output();
  EXPECT_NE(out.find("Settings Loaded\nBadges Loaded\nHighscores Loaded\n"), std::string::npos) << out;
}

TEST_F(StartupE2E, TheWindowsCloseRequestQuitsWithStatusZero) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty());
  Sleep(0.5);
  game.RequestClose();
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status)) << "still running after the close request";
  EXPECT_EQ(status, 0) << game.Output();
}

TEST_F(StartupE2E, LosingTheFocusSuspendsUpdatesUntilItReturns) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty());
  game.Focus();
  Sleep(1.0);

  // Another window takes the focus.
  pid_t other = -1;
  char prog[] = "xclock";
  char* argv[] = {prog, nullptr};
  ASSERT_EQ(posix_spawnp(&other, prog, nullptr, nullptr, argv, environ), 0);
  std::string clock;
  for (int i = 0; i < 100 && clock.empty(); ++i) {
    clock = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(other) + " 2>/dev/null | head -n 1");
    if (clock.empty()) Sleep(0.05);
  }
  ASSERT_FALSE(clock.empty());
  std::system(("xdotool windowfocus --sync " + clock).c_str());
  Sleep(0.5);

  // Suspended, the loop blocks waiting for window events: no CPU time to speak of.
  long before = game.CpuTicks();
  Sleep(2.0);
  long after = game.CpuTicks();
  EXPECT_LE(after - before, 2) << "the game kept working while it had no focus";
  EXPECT_TRUE(FileExists(dir.File(".zorvexstate"))) << "losing the focus saves";
  // Keys sent now reach no update: F4 must not quit while suspended.
  std::system(("xdotool key --window " + game.Window() + " F4").c_str());
  Sleep(0.5);
  EXPECT_TRUE(game.Running());

  kill(other, SIGTERM);
  waitpid(other, nullptr, 0);
  game.Focus();
  Sleep(0.5);
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status)) << "updates did not resume with the focus";
  EXPECT_EQ(status, 0);
}

}  // namespace
