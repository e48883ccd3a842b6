// The real game on the desktop, beyond the Parts' own start-up: a wrong command line is
// refused before any window or sound, a failed GLFW start says why, the players' own
// gamepad mappings are read and their faults reported, and a high-density monitor gets
// a larger first window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

struct Finished {
  int status = -1;
  std::string out, err;
};

// Runs the game with the shell words `args` and environment changes `env` (for env(1)),
// waiting for its end; standard output and error apart.
Finished RunGame(const std::string& env, const std::string& args, TempDir& dir) {
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  int rc =
      std::system(("cd '" + dir.Path() + "' && timeout 60 env " + env + " ASAN_OPTIONS=detect_leaks=0 '" +
                   FROBBLE_GAME_EXE + "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null")
                      .c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(out), ReadFile(err)};
}

int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

void Quit(GameProcess& game) {
  int status = -1;
  ASSERT_TRUE(game.QuitWithF4(status)) << "still running after F4";
  EXPECT_EQ(status, 0) << game.Output();
}

TEST(CommandLine, AnUnknownArgumentGivesTheUsageOnStandardErrorAndStatusTwoBeforeGlfwStarts) {
  TempDir dir;
  // A display that does not exist: reaching GLFW would print "glfwInit failed" and end
  // with 255, so status 2 and silence on standard output show nothing was opened.
  for (const char* args : {"--fullscreen", "-h", "level1", "'' --help", "--versions", "--help --bogus"}) {
    Finished r = RunGame("DISPLAY=:999", args, dir);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(r.err.rfind("frobble-blocks: ", 0), 0u) << args << ": " << r.err;
    EXPECT_NE(r.err.find("Usage: frobble-blocks [--help | --version]"), std::string::npos) << args;
  }
  // An argument is shown escaped: its ESC ] 0 ; ... BEL would retitle the terminal.
  Finished strange = RunGame("DISPLAY=:999", "'--\x1B]0;owned\x07'", dir);
  EXPECT_EQ(strange.status, 2);
  EXPECT_EQ(strange.err.rfind("frobble-blocks: unknown option '--\\x1B]0;owned\\x07'\n", 0), 0u)
      << strange.err;
  Finished help = RunGame("DISPLAY=:999", "--help", dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: frobble-blocks"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

TEST(CommandLine, AFailedGlfwStartKeepsItsLineAndStatusAndAddsGlfwsReason) {
  TempDir dir;
  Finished r = RunGame("-u DISPLAY -u WAYLAND_DISPLAY", "", dir);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "glfwInit failed\n");
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_EQ(r.err.rfind("frobble-blocks: GLFW cannot start: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("DISPLAY"), std::string::npos) << "GLFW names what is missing: " << r.err;
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
  TempDir dir;
};

TEST_F(Desktop, MalformedGamepadMappingsAreReportedAndTheGameStillStarts) {
  const std::string config = dir.File("config");
  ASSERT_EQ(std::system(("mkdir -p '" + config + "/frobble-blocks'").c_str()), 0);
  WriteFile(
      config + "/frobble-blocks/gamecontrollerdb.txt",
      "# kept by the player\n03000000f0b000001234000010010000,Pad,a:b0,leftx:a0,\nthis is no mapping\n");
  GameProcess game(dir.Path(), {"XDG_CONFIG_HOME=" + config,
                                "SDL_GAMECONTROLLERCONFIG=03000000f0b000001234000010010000,Pad,a:q0,"});
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  const std::string out = game.Output();
  EXPECT_NE(out.find("frobble-blocks: gamepad mappings: " + config +
                     "/frobble-blocks/gamecontrollerdb.txt: line 3 does not start with a 32-digit"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("frobble-blocks: gamepad mappings: SDL_GAMECONTROLLERCONFIG: line 1 \"a:q0\""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("GLFW refused"), std::string::npos) << "the good line reached GLFW intact";
  game.Focus();
  Quit(game);
}

// Waits until the game's current window has the given size.
bool WaitForSize(GameProcess& game, int width, int height) {
  int x = 0, y = 0, w = 0, h = 0;
  return WaitUntil(
      [&] {
        return !game.WaitForWindow(1).empty() && game.Geometry(x, y, w, h) && w == width && h == height;
      },
      30);
}

// An X server of the test's own whose resources say `dpi`, made the display of this test
// process (and so of the game it starts) for its lifetime. A screen of its own, because
// the shared test display's resources are read by every game other tests start meanwhile.
class PrivateDisplay {
 public:
  explicit PrivateDisplay(int dpi) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ok_ = std::system(("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \"$(printf 'Xft.dpi:\\t" +
                       std::to_string(dpi) + "\\n')\"")
                          .c_str()) == 0;
  }
  ~PrivateDisplay() {
    if (!old_.empty()) setenv("DISPLAY", old_.c_str(), 1);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Ok() const { return ok_; }

 private:
  pid_t pid_ = -1;
  std::string old_;
  bool ok_ = false;
};

TEST_F(Desktop, OnADoubleDensityScreenTheFirstWindowIsTwiceAsLargeAndFullScreenStillWorks) {
  PrivateDisplay display(192);  // content scale 2
  ASSERT_TRUE(display.Ok()) << "could not start an X server with its own resources";
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(game.Geometry(x, y, w, h));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 960);
  game.Focus();

  // Full screen covers the desktop; back from it the window has the size the game asks
  // for, 640 x 480.
  int screenW = 0, screenH = 0;
  std::sscanf(RunCommand("xdotool getdisplaygeometry").c_str(), "%d %d", &screenW, &screenH);
  game.Key("F11");
  EXPECT_TRUE(WaitForSize(game, screenW, screenH)) << "full screen";
  game.Key("F11");
  EXPECT_TRUE(WaitForSize(game, 640, 480)) << "windowed again";
  Quit(game);
}

}  // namespace
