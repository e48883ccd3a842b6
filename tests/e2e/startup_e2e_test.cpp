// The real binary under the test's X display: its window, quitting with F4 and with the
// window's close request, and suspension while another window has the focus.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/game_process.h"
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
