// The real game binary as a child process under the test's X display, driven with
// xdotool: start it in a working directory of the test's, find its window, send keys and
// pointer events, read its output and wait for its exit.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class GameProcess {
 public:
  // Starts the game with the given working directory and extra environment entries
  // (NAME=value; an entry replaces the inherited one of that name). `exe` names another
  // copy of the game to run; empty: the one this build made.
  explicit GameProcess(const std::string& workDir, const std::vector<std::string>& env = {},
                       const std::string& exe = "");
  ~GameProcess();  // kills the game if it still runs
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // The game's window id, waiting up to `seconds` for it to appear; empty if it did not.
  std::string WaitForWindow(double seconds = 20);
  // Window geometry as xdotool reports it.
  bool Geometry(int& x, int& y, int& w, int& h);
  // Presses and releases a key held `seconds` (xdotool key names: F4, Left, Return...).
  void Key(const std::string& key, double seconds = 0.1);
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
  // Sends the window manager's close request (what a title-bar close button does).
  void RequestClose();

  // Waits up to `seconds`; true when the game ended, with its exit status (or -signal).
  bool Wait(double seconds, int& status);
  bool Running();
  // CPU time used so far, in clock ticks.
  long CpuTicks();
  // Everything the game wrote to standard output so far.
  std::string Output();
  pid_t Pid() const { return pid_; }
  const std::string& Window() const { return window_; }

 private:
  pid_t pid_ = -1;
  std::string window_;
  std::string outPath_;
  bool reaped_ = false;
  int status_ = 0;
};

// Runs a shell command and returns its standard output (trailing newline removed).
std::string RunCommand(const std::string& command);
// Saves a screenshot of the window to a PNG file.
bool Screenshot(const std::string& window, const std::string& pngPath);
