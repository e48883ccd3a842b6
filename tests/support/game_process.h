// The real game binary as a child process under the test's X display, driven with
// xdotool: start it in a working directory of the test's, find its window, send keys and
// pointer events, read its output and its FROBBLE_STATS events, and wait for what it shows.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/screenshot.h"

// Polls `done` every `poll` seconds until it holds (true) or `seconds` have gone by.
bool WaitUntil(const std::function<bool()>& done, double seconds, double poll = 0.02);

class GameProcess {
 public:
  // Starts the game with the given working directory and extra environment entries
  // (NAME=value; an entry replaces the inherited one of that name). `exe` names another
  // copy of the game to run; empty: the one this build made. The game writes its
  // FROBBLE_STATS events to a fresh file in `workDir` unless `env` names another.
  explicit GameProcess(const std::string& workDir, const std::vector<std::string>& env = {},
                       const std::string& exe = "");
  ~GameProcess();  // kills the game if it still runs
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // The game's window id, waiting up to `seconds` for it to appear; empty if it did not.
  std::string WaitForWindow(double seconds = 20);
  // Window geometry as xdotool reports it.
  bool Geometry(int& x, int& y, int& w, int& h);
  // Presses and releases a key held `seconds` (xdotool key names: F4, Left, Return...):
  // long enough for an update to see it down on a slow machine, short of auto-repeat.
  void Key(const std::string& key, double seconds = 0.15);
  void Focus();
  // Pointer in window pixels.
  void MouseMove(int x, int y);
  void MouseDown();
  void MouseUp();
  // Presses the left button at (x, y), holds it long enough for an update to see it,
  // and releases it.
  void Click(int x, int y, double hold = 0.12);
  // Presses at (x1, y1), moves to (x2, y2) in steps and releases there.
  void Drag(int x1, int y1, int x2, int y2, double seconds = 0.3);
  // Saves a screenshot of the window; false when it could not be taken.
  bool Screenshot(const std::string& pngPath);
  // Takes screenshots until one shows what `shows` looks for (tests/support/screen_checks.h:
  // what every frame of a screen shows once it is in place), keeps it at `pngPath` and in
  // `shot`; false if none did within `seconds`.
  bool ScreenshotWhen(const std::string& pngPath, Shot& shot, const std::function<bool(const Shot&)>& shows,
                      double seconds = 90);

  // FROBBLE_STATS events: how many "event=`name`" lines the game wrote so far, and a wait
  // until there are at least `count` (false after `seconds` or when the game ended).
  int EventCount(const std::string& name);
  bool WaitForEvent(const std::string& name, int count, double seconds = 30);
  // The screen last reported ("menu", "play", "pause", "options", "credits", "loading"),
  // empty before the first; and a wait until it is `screen`.
  std::string Screen();
  bool WaitForScreen(const std::string& screen, double seconds = 30);
  // Holds `key` and waits for the screen to become `screen`, pressing again when the game
  // ran on for two seconds on the same screen; false if it did not become `screen`.
  bool KeyToScreen(const std::string& key, const std::string& screen, double seconds = 30);
  // The same with a click at (x, y): also for a control that takes the focus on its first
  // press and acts on the next (the menu's score panel).
  bool ClickToScreen(int x, int y, const std::string& screen, double seconds = 30);
  // The control the keys act on as the game last reported it ("gear", "panel", "slow",
  // "medium", "fast" in the menu; "quit", "resume", "options" in the pause menu), empty
  // before the first; and a wait, holding `key` and pressing again as KeyToScreen does,
  // until it is `focus` (at once when it already is).
  std::string FocusReported();
  bool KeyToFocus(const std::string& key, const std::string& focus, double seconds = 30);
  // Holds `key`, pressing again as KeyToScreen does, until the game has written one more
  // "event=`name`" line than before the first press (piece_left, piece_turn, ...).
  bool KeyToEvent(const std::string& key, const std::string& name, double seconds = 30);
  // Holds `key` until the game has ended, pressing again as above; true with its exit
  // status when it ended within `seconds`.
  bool KeyToExit(const std::string& key, int& status, double seconds = 30);
  // The statistics lines (not events) written so far.
  std::vector<std::string> StatsLines();
  // The stats stream up to its last complete line.
  std::string StatsWritten();
  // Sends the window manager's close request (what a title-bar close button does).
  void RequestClose();

  // Waits up to `seconds`; true when the game ended, with its exit status (or -signal).
  bool Wait(double seconds, int& status);
  // Presses F4 until the game ends (the first press may come before an update can see it);
  // true with its exit status when it ended within about 40 s.
  bool QuitWithF4(int& status);
  bool Running();
  // CPU time used so far, in clock ticks.
  long CpuTicks();
  // Everything the game wrote to standard output so far.
  std::string Output();
  pid_t Pid() const { return pid_; }
  const std::string& Window() const { return window_; }

 private:
  bool PressToScreen(const std::function<void()>& press, const std::string& screen, double seconds);
  // Presses until `done` holds: again whenever the game has gone on for two stats lines
  // (two seconds of passes) after a press without it. False when it did not hold within
  // `seconds` or the game ended first.
  bool PressUntil(const std::function<void()>& press, const std::function<bool()>& done, double seconds);

  pid_t pid_ = -1;
  std::string window_;
  std::string outPath_;
  std::string statsPath_;
  bool reaped_ = false;
  int status_ = 0;
};

// Runs a shell command and returns its standard output byte for byte.
std::string CommandBytes(const std::string& command);
// The word in single quotes for the shell, any quote in it kept.
std::string ShellQuoted(const std::string& word);
// Runs a shell command and returns its standard output (trailing newline removed).
std::string RunCommand(const std::string& command);
// Saves a screenshot of the window to a PNG file.
bool Screenshot(const std::string& window, const std::string& pngPath);
