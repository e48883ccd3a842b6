// Helpers for the end-to-end reliability tests: a private copy of the game beside a data
// folder the test may damage, the preloaded shim's environment, the game's resident
// memory, sanitizer reports in its output, another window to take the focus, and a
// check that a state file reads back whole.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/game_process.h"

// The game binary and a copy of its data folder in `dir`: the game looks for data/ beside
// its own file, so the copy reads dir/data. Returns the copied binary's path.
std::string CopyGame(const std::string& dir);

// Environment entries that preload the test shim (game_shim.c) into the game, plus
// `extra` (FROBBLE_FRAME_FILE=..., FROBBLE_FULL_DISK=...).
std::vector<std::string> ShimEnv(const std::vector<std::string>& extra = {});

// The process's resident memory in kB (VmRSS), 0 when it cannot be read.
long RssKb(pid_t pid);

// The first line of a sanitizer report in the output, or empty when there is none.
std::string SanitizerReport(const std::string& output);

// Waits until the output has `text`; false after `seconds`.
bool WaitForOutput(GameProcess& game, const std::string& text, double seconds);

// The frames counted by the shim so far (FROBBLE_FRAME_FILE), 0 before the first count.
long long ReadFrameCount(const std::string& path);

// Another X window (xclock) that can take the focus from the game.
class OtherWindow {
 public:
  OtherWindow();
  ~OtherWindow();
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  const std::string& Id() const { return window_; }
  void Focus();

 private:
  pid_t pid_ = -1;
  std::string window_;
};

// Starts the game in `workDir` on the state file there and returns the status lines it
// printed on loading ("... Loaded", "... Invalid"); the game is then quit with F4.
std::vector<std::string> LoadStatusLines(const std::string& workDir);

// Finds the game's window again (a switch to or from full screen makes a new one) and
// gives it the focus; false when none appeared within `seconds`.
bool RefocusGame(GameProcess& game, double seconds = 10);
