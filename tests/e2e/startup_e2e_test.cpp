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
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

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
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status)) << "still running after F4";
  EXPECT_EQ(status, 0) << game.Output();
  EXPECT_FALSE(FileExists(dir.File(".zorvexstate"))) << "F4 quits without saving";
  EXPECT_EQ(game.Output().find("AL lib"), std::string::npos) << "the audio device is closed on the way out";
}

// Finds the game's window after a mode switch made a new one and checks its size.
void ExpectWindowSize(GameProcess& game, int width, int height) {
  int x = 0, y = 0, w = 0, h = 0;
  // The old window may be there for a moment after the new one appeared.
  EXPECT_TRUE(WaitUntil(
      [&] { return !game.WaitForWindow().empty() && game.Geometry(x, y, w, h) && w == width && h == height; },
      30, 0.05))
      << "window " << w << "x" << h << ", expected " << width << "x" << height;
}

TEST_F(StartupE2E, F11SwitchesToFullScreenAtTheDesktopSizeAndBackAndPicturesStillDraw) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  const std::string shots = std::string(FROBBLE_BINARY_DIR) + "/tests/e2e/shots";
  std::filesystem::create_directories(shots);
  Shot before;
  ASSERT_TRUE(game.ScreenshotWhen(shots + "/f11_0_windowed.png", before, screens::MenuInPlace)) << "no menu";

  int screenW = 0, screenH = 0;
  std::sscanf(RunCommand("xdotool getdisplaygeometry").c_str(), "%d %d", &screenW, &screenH);
  // Each switch is a new window and GL context, and the loader runs again for its size.
  int menus = game.EventCount("screen_menu");
  game.Key("F11");
  ASSERT_TRUE(game.WaitForEvent("screen_menu", menus + 1)) << "the loader did not finish after F11";
  ExpectWindowSize(game, screenW, screenH);
  Shot full;
  ASSERT_TRUE(game.ScreenshotWhen(shots + "/f11_1_fullscreen.png", full, screens::MenuInPlace)) << "no menu";
  EXPECT_GT(full.MeanLuma(), 20) << "the full-screen menu is drawn";

  // The new window kept the focus: the game answers keys without being focused again.
  menus = game.EventCount("screen_menu");
  game.Key("F11");
  ASSERT_TRUE(game.WaitForEvent("screen_menu", menus + 1)) << "the loader did not finish after F11";
  ExpectWindowSize(game, 640, 480);
  Shot after;
  ASSERT_TRUE(game.ScreenshotWhen(shots + "/f11_2_windowed_again.png", after, screens::MenuInPlace))
      << "no menu";
  // Textures were rebuilt in each new context: the menu looks as it did. Both shots are of
  // a menu in place; the dial, the gear and the rule hint may stand at another angle.
  EXPECT_LT(after.DifferenceFrom(before), 0.15);

  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status));
  EXPECT_EQ(status, 0) << game.Output();
}

TEST_F(StartupE2E, ASavedStateIsReadBackAtTheNextStart) {
  {
    GameProcess game(dir.Path());
    ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
    game.Focus();
    ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
    ASSERT_TRUE(game.KeyToFocus("Left", "gear")) << game.FocusReported();
    ASSERT_TRUE(game.KeyToScreen("Return", "options"));
    Shot options;
    ASSERT_TRUE(game.ScreenshotWhen(dir.File("options.png"), options, screens::OptionsInPlace));
    ASSERT_TRUE(game.KeyToScreen("Escape", "menu"));  // closing the options saves
    ASSERT_TRUE(WaitUntil([&] { return FileExists(dir.File(".zorvexstate")); }, 30));
    game.Key("F4");
    int status = -1;
    ASSERT_TRUE(game.Wait(10, status));
  }
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status));
  EXPECT_EQ(status, 0);
  const std::string out = game.Output();
  EXPECT_NE(out.find("Settings Loaded\nBadges Loaded\nHighscores Loaded\n"), std::string::npos) << out;
}

TEST_F(StartupE2E, TheWindowsCloseRequestQuitsWithStatusZero) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  game.RequestClose();
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status)) << "still running after the close request";
  EXPECT_EQ(status, 0) << game.Output();
}

// The interval lines of a stats stream, read for their time and update count.
struct StatsInterval {
  long long endMs = 0;
  int frames = 0, updates = 0;
};

std::vector<StatsInterval> Intervals(const std::vector<std::string>& lines) {
  std::vector<StatsInterval> out;
  for (const std::string& line : lines) {
    StatsInterval i;
    if (std::sscanf(line.c_str(), "t_ms=%lld frames=%d presented=%*d updates=%d", &i.endMs, &i.frames,
                    &i.updates) == 3)
      out.push_back(i);
  }
  return out;
}

long long WallMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST_F(StartupE2E, LosingTheFocusSuspendsUpdatesUntilItReturns) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();

  // Another window takes the focus; losing it saves.
  pid_t other = -1;
  char prog[] = "xclock";
  char* argv[] = {prog, nullptr};
  ASSERT_EQ(posix_spawnp(&other, prog, nullptr, nullptr, argv, environ), 0);
  std::string clock;
  WaitUntil(
      [&] {
        clock = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(other) +
                           " 2>/dev/null | head -n 1");
        return !clock.empty();
      },
      30, 0.05);
  ASSERT_FALSE(clock.empty());
  std::system(("xdotool windowfocus --sync " + clock).c_str());
  ASSERT_TRUE(WaitUntil([&] { return FileExists(dir.File(".zorvexstate")); }, 30))
      << "losing the focus saves";
  const long long suspendedMs = WallMillis();

  // Suspended, the loop waits for window events and runs no update at all (the rate of 5
  // that the game asks for applies only once it runs again); each event gives one render.
  // Pointer moves over the window wake it, and each stats line it then writes covers the
  // time since the line before: lines after the first written here cover only suspended
  // time. Keys sent meanwhile reach no update: F4 must not quit.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(game.Geometry(x, y, w, h));
  std::system(("xdotool key --window " + game.Window() + " F4").c_str());
  const int linesBefore = static_cast<int>(game.StatsLines().size());
  int moves = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        ++moves;
        std::system(
            ("xdotool mousemove " + std::to_string(x + 300 + moves % 2 * 20) + " " + std::to_string(y + 300))
                .c_str());
        return game.StatsLines().size() >= static_cast<std::size_t>(linesBefore) + 3;
      },
      60, 0.1))
      << "the suspended game wrote no stats lines while woken";
  std::vector<StatsInterval> all = Intervals(game.StatsLines());
  std::vector<StatsInterval> suspended;
  for (std::size_t i = 1; i < all.size(); ++i) {
    if (all[i - 1].endMs > suspendedMs) suspended.push_back(all[i]);
  }
  ASSERT_FALSE(suspended.empty());
  int updates = 0, frames = 0;
  for (const StatsInterval& i : suspended) updates += i.updates, frames += i.frames;
  const double seconds =
      static_cast<double>(suspended.back().endMs - all[all.size() - suspended.size() - 1].endMs) / 1000;
  constexpr double kSuspendedUpdateRate = 0;  // the loop skips updates while suspended
  EXPECT_LE(updates, kSuspendedUpdateRate * seconds)
      << "updates ran while suspended, over " << seconds << " s";
  // A render per event (a move can bring a few), never a loop that runs on its own.
  EXPECT_LE(frames, 4 * moves + 8) << "the suspended loop kept rendering: " << frames << " frames for "
                                   << moves << " pointer moves over " << seconds << " s";
  EXPECT_TRUE(game.Running()) << "F4 quit while suspended";

  kill(other, SIGTERM);
  waitpid(other, nullptr, 0);
  const int resumes = game.EventCount("resume");
  game.Focus();
  // The F4 sent while suspended may act at the first update after the return.
  ASSERT_TRUE(WaitUntil([&] { return game.EventCount("resume") > resumes || !game.Running(); }, 30))
      << "no resume with the focus back";
  if (game.Running()) game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status)) << "updates did not resume with the focus";
  EXPECT_EQ(status, 0);
}

}  // namespace
