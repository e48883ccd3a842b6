/*
 * Sets up, watches and ends the processes of the end-to-end tests from outside, through copied
 * files, environment entries, printed output, /proc and xdotool. Waiting is polling: a check is
 * repeated until it holds or its deadline passes. LoadStatusLines joins these pieces into one
 * whole run: it waits for a text, takes the focus, presses F4 and filters the output. A missing
 * window, report or count comes back as an empty value, 0 or false.
 */
#include "tests/reliability/reliability_support.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace fs = std::filesystem;

std::string CopyGame(const std::string& dir) {
  const fs::path exe = FROBBLE_GAME_EXE;
  const fs::path target = fs::path(dir) / exe.filename();
  fs::copy_file(exe, target, fs::copy_options::overwrite_existing);
  fs::copy(exe.parent_path() / "data", fs::path(dir) / "data", fs::copy_options::recursive);
  return target.string();
}

// The sanitizer's runtime goes first, because AddressSanitizer refuses to start when another
// library is loaded before it. With no runtime the shim stands alone, without a leading colon.
std::vector<std::string> ShimEnv(const std::vector<std::string>& extra) {
  std::string preload = FROBBLE_ASAN_RUNTIME;
  if (!preload.empty()) preload += ":";
  preload += FROBBLE_GAME_SHIM;
  std::vector<std::string> env{"LD_PRELOAD=" + preload};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Markers are tried in list order, so an earlier marker wins over one that stands higher in the
// output. For a last line without a newline, substr cuts the oversized count at the end.
std::string SanitizerReport(const std::string& output) {
  for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                             "runtime error:", "AddressSanitizer:DEADLYSIGNAL", "Zorvex Runtime Error"}) {
    auto at = output.find(marker);
    if (at == std::string::npos) continue;
    auto start = output.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return output.substr(start, output.find('\n', at) - start);
  }
  return "";
}

bool WaitForOutput(GameProcess& game, const std::string& text, double seconds) {
  const auto has = [&] { return game.Output().find(text) != std::string::npos; };
  // A game that has ended prints no more, so the wait stops early; has() is asked again because
  // the text may be its last words.
  WaitUntil([&] { return has() || !game.Running(); }, seconds, 0.05);
  return has();
}

long long ReadFrameCount(const std::string& path) {
  std::ifstream in(path);
  long long frames = 0;
  in >> frames;
  return frames;
}

OtherWindow::OtherWindow() {
  char prog[] = "xclock";
  char* argv[] = {prog, nullptr};
  if (posix_spawnp(&pid_, prog, nullptr, nullptr, argv, environ) != 0) {
    // The destructor signals positive ids alone; kill with -1 would reach every process this user
    // may signal.
    pid_ = -1;
    return;
  }
  WaitUntil(
      [this] {
        window_ = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                             " 2>/dev/null | head -n 1");
        return !window_.empty();
      },
      30, 0.05);
}

OtherWindow::~OtherWindow() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void OtherWindow::Focus() {
  if (!window_.empty()) std::system(("xdotool windowfocus --sync " + window_ + " 2>/dev/null").c_str());
}

bool RefocusGame(GameProcess& game, double seconds) {
  if (game.WaitForWindow(seconds).empty()) return false;
  game.Focus();
  return true;
}

std::vector<std::string> LoadStatusLines(const std::string& workDir) {
  GameProcess game(workDir);
  std::vector<std::string> lines;
  if (!WaitForOutput(game, "Highscores Loaded", 30)) return lines;
  if (RefocusGame(game) && game.WaitForScreen("menu")) game.Key("F4");
  int status = -1;
  game.Wait(10, status);
  std::istringstream in(game.Output());
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("Loaded") != std::string::npos || line.find("Invalid") != std::string::npos)
      lines.push_back(line);
  }
  return lines;
}
