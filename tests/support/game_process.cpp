/*
 * Starts the game with its standard output and error in a log file, steers it from outside through
 * xdotool, and follows it by reading the stats file it writes. The waits poll a condition through
 * WaitUntil; the methods that press until something happens go through PressUntil, which takes the
 * growing count of stats lines as proof that the game is still running its passes. Running()
 * collects the ended child and stores its status, which the exit waits then hand out.
 * WaitForWindow has to find the window first, since focus, geometry, pointer moves, screenshots
 * and the close request use the id it keeps.
 */
#include "tests/support/game_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

extern char** environ;

// The condition is tested before the clock, so it runs at least once even with `seconds` 0, and
// one that came true during the last sleep still counts. The deadline is looked at only between
// calls, so a slow `done` can overrun it.
bool WaitUntil(const std::function<bool()>& done, double seconds, double poll) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(poll));
  }
  return true;
}

// Appending by the count fread returns keeps zero bytes, so binary output survives. The exit
// status is dropped: a command that fails silently looks like one that printed nothing.
std::string CommandBytes(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A quote cannot be escaped inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string RunCommand(const std::string& command) {
  std::string out = CommandBytes(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool Screenshot(const std::string& window, const std::string& pngPath) {
  // The shell returns the status of the last command in the pipe, so success here means that
  // convert ended with 0.
  return std::system(
             ("xwd -id " + window + " -silent | convert xwd:- " + pngPath + " 2>/dev/null").c_str()) == 0;
}

GameProcess::GameProcess(const std::string& workDir, const std::vector<std::string>& env,
                         const std::string& exePath) {
  outPath_ = workDir + "/game-output.log";
  std::vector<std::string> envStrings;
  // The name is compared with its "=" included, so setting A=1 replaces A=0 but leaves AB=0 alone.
  // Entries must contain an "=": without one the name would be empty and match every string.
  auto set = [&envStrings](const std::string& entry) {
    std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(envStrings, [&name](const std::string& e) { return e.starts_with(name); });
    envStrings.push_back(entry);
  };
  // Order decides who wins: the inherited environment first, then the defaults, then the caller's
  // entries, each replacing an earlier one of the same name.
  for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
  // The game opens GL under Mesa, whose driver allocations LeakSanitizer would report.
  set("ASAN_OPTIONS=detect_leaks=0");
  set("FROBBLE_STATS=" + workDir + "/game-stats.log");
  for (const std::string& e : env) set(e);
  // The path is read back from the finished list because the caller may have replaced the default;
  // 14 is the length of "FROBBLE_STATS=".
  for (const std::string& e : envStrings) {
    if (e.starts_with("FROBBLE_STATS=")) statsPath_ = e.substr(14);
  }
  // The writer appends: a game started again in the same folder starts a fresh stream.
  if (!statsPath_.empty()) WriteFile(statsPath_, "");
  // These pointers lead into the strings of envStrings, which must not be changed or destroyed
  // before the spawn. The null pointer marks the end of the list.
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The child carries these actions out in the order they were added. Standard error is duplicated
  // after standard output is opened, so both go to the log, and the log is opened before the
  // directory changes, so a relative path still starts from the test's directory.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  std::string exe = exePath.empty() ? std::string(FROBBLE_GAME_EXE) : exePath;
  char* argv[] = {exe.data(), nullptr};
  if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
  // Once the child has been reaped its pid may belong to another process, so the signal is sent
  // only before that. The waitpid leaves no zombie behind.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string GameProcess::WaitForWindow(double seconds) {
  std::string found;
  WaitUntil(
      [&] {
        // A game that has ended will never show a window, so the wait stops early and the result
        // stays empty.
        if (!Running()) return true;
        std::string ids = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                                     " --name '^Frobble Blocks$' 2>/dev/null");
        found = ids.substr(0, ids.find('\n'));
        return !found.empty();
      },
      seconds, 0.05);
  if (!found.empty()) window_ = found;
  return found;
}

bool GameProcess::Geometry(int& x, int& y, int& w, int& h) {
  std::string shell = RunCommand("xdotool getwindowgeometry --shell " + window_);
  std::istringstream in(shell);
  std::string line;
  int found = 0;
  // Reads NAME=value lines, so "WIDTH=640" sets w to 640, and skips other names. Only all four
  // values together count as success; after a false return some of the outputs may already be
  // overwritten.
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string k = line.substr(0, eq);
    int v = std::atoi(line.c_str() + eq + 1);
    if (k == "X") x = v, ++found;
    if (k == "Y") y = v, ++found;
    if (k == "WIDTH") w = v, ++found;
    if (k == "HEIGHT") h = v, ++found;
  }
  return found == 4;
}

// One xdotool call does press, sleep and release, and the method returns only after the release.
// No window is named, so the key goes to the one that has the input focus.
void GameProcess::Key(const std::string& key, double seconds) {
  std::system(("xdotool keydown " + key + " sleep " + std::to_string(seconds) + " keyup " + key).c_str());
}

void GameProcess::Focus() {
  std::system(("xdotool windowfocus --sync " + window_ + " 2>/dev/null").c_str());
}

void GameProcess::MouseMove(int x, int y) {
  int wx = 0, wy = 0, ww = 0, wh = 0;
  Geometry(wx, wy, ww, wh);
  // xdotool moves in screen coordinates, so the window's origin is added: with the window at (100,
  // 50), the point (20, 30) becomes 120 80.
  std::system(("xdotool mousemove " + std::to_string(wx + x) + " " + std::to_string(wy + y)).c_str());
}

void GameProcess::MouseDown() {
  std::system("xdotool mousedown 1");
}

void GameProcess::MouseUp() {
  std::system("xdotool mouseup 1");
}

void GameProcess::Click(int x, int y, double hold) {
  MouseMove(x, y);
  MouseDown();
  std::this_thread::sleep_for(std::chrono::duration<double>(hold));
  MouseUp();
}

void GameProcess::Drag(int x1, int y1, int x2, int y2, double seconds) {
  MouseMove(x1, y1);
  MouseDown();
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds / steps));
    // Multiplying before dividing keeps the steps even: from 0 to 100 they are 12, 25, 37 and so
    // on, and the eighth lands exactly on the end point.
    MouseMove(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  MouseUp();
}

bool GameProcess::Screenshot(const std::string& pngPath) {
  return ::Screenshot(window_, pngPath);
}

bool GameProcess::ScreenshotWhen(const std::string& pngPath, Shot& shot,
                                 const std::function<bool(const Shot&)>& shows, double seconds) {
  return WaitUntil(
      [&] {
        // Each try starts from an empty shot, so nothing from an earlier picture is left if this
        // one fails to load.
        shot = Shot();
        return Screenshot(pngPath) && shot.Load(pngPath) && shows(shot);
      },
      seconds, 0.05);
}

std::string GameProcess::StatsWritten() {
  // The game may be writing a line as we read: a line counts once its newline is there,
  // so that "event=screen_lo" is never taken for a screen.
  std::string stream = ReadFile(statsPath_);
  stream.resize(stream.find_last_of('\n') + 1);  // npos + 1 == 0: nothing complete yet
  return stream;
}

std::vector<std::string> GameProcess::StatsLines() {
  std::vector<std::string> lines;
  std::istringstream in(StatsWritten());
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(" event=") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

namespace {

// The names of the events in a stats stream, in order.
std::vector<std::string> EventNames(const std::string& stream) {
  std::vector<std::string> names;
  std::istringstream in(stream);
  std::string line;
  while (std::getline(in, line)) {
    // The marker is 7 characters long and the name is the rest of the line: "t=3
    // event=screen_menu" gives "screen_menu".
    const auto at = line.find(" event=");
    if (at != std::string::npos) names.push_back(line.substr(at + 7));
  }
  return names;
}

}  // namespace

int GameProcess::EventCount(const std::string& name) {
  int count = 0;
  for (const std::string& e : EventNames(StatsWritten())) count += e == name;
  return count;
}

bool GameProcess::WaitForEvent(const std::string& name, int count, double seconds) {
  // The wait also ends when the game does, so the count is read again to tell the two apart and to
  // include an event written just before the exit.
  return WaitUntil([&] { return EventCount(name) >= count || !Running(); }, seconds) &&
         EventCount(name) >= count;
}

namespace {

// The last event named "`prefix`..." in a stats stream, without the prefix.
std::string LatestEvent(const std::string& stream, const std::string& prefix) {
  // Later matches overwrite earlier ones: after screen_menu, focus_gear and screen_play, the
  // prefix "screen_" gives "play".
  std::string latest;
  for (const std::string& e : EventNames(stream)) {
    if (e.starts_with(prefix)) latest = e.substr(prefix.size());
  }
  return latest;
}

}  // namespace

std::string GameProcess::Screen() {
  return LatestEvent(StatsWritten(), "screen_");
}

std::string GameProcess::FocusReported() {
  return LatestEvent(StatsWritten(), "focus_");
}

bool GameProcess::WaitForScreen(const std::string& screen, double seconds) {
  return WaitUntil([&] { return Screen() == screen || !Running(); }, seconds) && Screen() == screen;
}

bool GameProcess::KeyToScreen(const std::string& key, const std::string& screen, double seconds) {
  return PressToScreen([&] { Key(key); }, screen, seconds);
}

bool GameProcess::ClickToScreen(int x, int y, const std::string& screen, double seconds) {
  return PressToScreen([&] { Click(x, y); }, screen, seconds);
}

bool GameProcess::PressToScreen(const std::function<void()>& press, const std::string& screen,
                                double seconds) {
  // A press that met a latch still held from the one before, or a control still sliding
  // into place, is dropped by the game: press until the screen changes, then wait for the
  // one wanted.
  const std::string from = Screen();
  // Pressing stops at the first change, even to a screen in between, and WaitForScreen covers the
  // rest. Each stage gets the full `seconds`, so both together can take about twice that.
  return PressUntil(
             press, [&] { return Screen() != from; }, seconds) &&
         WaitForScreen(screen, seconds);
}

bool GameProcess::PressUntil(const std::function<void()>& press, const std::function<bool()>& done,
                             double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    press();
    // Counted after the press has returned, so lines written while the key was held do not count.
    // With 10 lines here, the next press comes once there are 12.
    const std::size_t lines = StatsLines().size();
    WaitUntil([&] { return done() || StatsLines().size() >= lines + 2 || !Running(); }, seconds);
    if (done()) return true;
  }
  return false;
}

bool GameProcess::KeyToFocus(const std::string& key, const std::string& focus, double seconds) {
  // PressUntil presses before it checks, which could move a focus that is already right.
  if (FocusReported() == focus) return true;
  return PressUntil([&] { Key(key); }, [&] { return FocusReported() == focus; }, seconds);
}

bool GameProcess::KeyToEvent(const std::string& key, const std::string& name, double seconds) {
  const int before = EventCount(name);
  return PressUntil([&] { Key(key); }, [&] { return EventCount(name) > before; }, seconds);
}

bool GameProcess::KeyToExit(const std::string& key, int& status, double seconds) {
  // PressUntil also returns false when it finds the game ended at the top of its loop, so only a
  // game still running is a failure here.
  if (!PressUntil([&] { Key(key); }, [&] { return !Running(); }, seconds) && Running()) return false;
  status = status_;
  return reaped_;
}

// Sends a WM_PROTOCOLS client message carrying the WM_DELETE_WINDOW atom over a display connection
// of its own. This only asks: the caller still has to wait for the game to end.
void GameProcess::RequestClose() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  ::Window w = static_cast<::Window>(std::strtoul(window_.c_str(), nullptr, 10));
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, w, False, NoEventMask, &ev);
  XFlush(display);
  XCloseDisplay(display);
}

bool GameProcess::Running() {
  if (pid_ <= 0 || reaped_) return false;
  int status = 0;
  // waitpid hands out the status of an ended child just once, so it is stored at once. An exit
  // code of 3 is kept as 3, a death by SIGKILL as -9.
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return false;
  }
  return true;
}

bool GameProcess::Wait(double seconds, int& status) {
  if (!WaitUntil([this] { return !Running(); }, seconds)) return false;
  status = status_;
  // A game that never started is not running either, but it was never reaped, so this returns
  // false for it.
  return reaped_;
}

long GameProcess::CpuTicks() {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the program name in parentheses and may itself hold spaces or parentheses,
  // so counting starts after the last one, at field 3. Fields 14 and 15 are the user and system
  // time.
  auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::atol(f.c_str());
    if (i == 15) {
      stime = std::atol(f.c_str());
      break;
    }
  }
  return utime + stime;
}

std::string GameProcess::Output() {
  return ReadFile(outPath_);
}

bool GameProcess::QuitWithF4(int& status) {
  // Each round holds the key for 0.15 s and waits up to 2 s, so 20 rounds take about 43 s at most.
  for (int i = 0; i < 20; ++i) {
    Key("F4");
    if (Wait(2, status)) return true;
  }
  return false;
}
