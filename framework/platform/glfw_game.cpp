// The GLFW 3 platform. GLFW 3 replaces the older single-window interface the framework
// was designed around: a window change destroys the window and creates a new one (a new
// GL context), key repeats arrive as GLFW_REPEAT and count as presses, and focus is the
// window's GLFW_FOCUSED attribute.
#include "framework/platform/glfw_game.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "framework/app/app_module.h"
#include "framework/app/errors.h"
#include "framework/app/frame_stats.h"
#include "framework/platform/gamepad_mappings.h"
#include "framework/app/text_codec.h"
#include "framework/audio/sample_decoding.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/graphics/image_decode.h"
#include "framework/input/joystick_layout.h"
#include "framework/platform/key_translation.h"

extern char** environ;

int g_argc = 0;
char** g_argv = nullptr;

BBGlfwGame* BBGlfwGame::_glfwGame = nullptr;
int BBGlfwGame::pjoys[4] = {-1, -1, -1, -1};

namespace {

constexpr int kWindowedWidth = 640;
constexpr int kWindowedHeight = 480;
constexpr int kMaxCatchUpUpdates = 4;
constexpr int kMaxVideoModes = 1024;
constexpr const char* kWindowTitle = "Frobble Blocks";

// The joystick mapping keeps its own copies of GLFW's numbering.
static_assert(kHatUp == GLFW_HAT_UP && kHatRight == GLFW_HAT_RIGHT && kHatDown == GLFW_HAT_DOWN &&
              kHatLeft == GLFW_HAT_LEFT);
static_assert(GamepadReading::kA == GLFW_GAMEPAD_BUTTON_A &&
              GamepadReading::kBack == GLFW_GAMEPAD_BUTTON_BACK &&
              GamepadReading::kGuide == GLFW_GAMEPAD_BUTTON_GUIDE &&
              GamepadReading::kLeftThumb == GLFW_GAMEPAD_BUTTON_LEFT_THUMB &&
              GamepadReading::kDpadUp == GLFW_GAMEPAD_BUTTON_DPAD_UP &&
              GamepadReading::kDpadLeft == GLFW_GAMEPAD_BUTTON_DPAD_LEFT &&
              GamepadReading::kButtonCount == GLFW_GAMEPAD_BUTTON_LAST + 1);
static_assert(GamepadReading::kLeftX == GLFW_GAMEPAD_AXIS_LEFT_X &&
              GamepadReading::kRightY == GLFW_GAMEPAD_AXIS_RIGHT_Y &&
              GamepadReading::kLeftTrigger == GLFW_GAMEPAD_AXIS_LEFT_TRIGGER &&
              GamepadReading::kAxisCount == GLFW_GAMEPAD_AXIS_LAST + 1);
static_assert(kJoystickIds == GLFW_JOYSTICK_LAST + 1);

// The players' own mappings join GLFW's built-in list before the first joystick poll.
// GLFW reports a line it still refuses through its error state (no callback is set), so
// the last such description is read back and shown.
void ApplyGamepadMappings() {
  GamepadMappings mappings =
      ReadGamepadMappings(std::getenv("SDL_GAMECONTROLLERCONFIG"),
                          GamepadMappingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  for (const std::string& line : mappings.errors) std::fprintf(stderr, "%s\n", line.c_str());
  if (mappings.text.empty()) return;
  glfwGetError(nullptr);
  glfwUpdateGamepadMappings(mappings.text.c_str());
  const char* why = nullptr;
  if (glfwGetError(&why) != GLFW_NO_ERROR) {
    std::fprintf(stderr, "frobble-blocks: gamepad mappings: GLFW refused a mapping: %s\n", why ? why : "");
  }
}

// The primary monitor's content scale (the smaller axis) and desktop size; 1 and 0 x 0
// when there is no monitor.
WindowSize ScaledStartWindow() {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  if (!monitor) return StartWindowSize(1.0f, 0, 0);
  float sx = 1.0f, sy = 1.0f;
  glfwGetMonitorContentScale(monitor, &sx, &sy);
  const GLFWvidmode* mode = glfwGetVideoMode(monitor);
  return StartWindowSize(std::min(sx, sy), mode ? mode->width : 0, mode ? mode->height : 0);
}

}  // namespace

WindowSize StartWindowSize(float contentScale, int desktopWidth, int desktopHeight) {
  // NaN and scales below 1 fall to 1; the cap keeps the products far from overflow.
  int factor = contentScale >= 1.0f ? static_cast<int>(std::floor(std::min(contentScale, 16.0f))) : 1;
  auto fits = [&](int f) {
    return (desktopWidth <= 0 || kWindowedWidth * f <= desktopWidth) &&
           (desktopHeight <= 0 || kWindowedHeight * f <= desktopHeight);
  };
  while (factor > 1 && !fits(factor)) --factor;
  return {kWindowedWidth * factor, kWindowedHeight * factor};
}

BBGlfwGame::BBGlfwGame() {
  _glfwGame = this;
}

BBGlfwGame::~BBGlfwGame() {
  if (window) glfwDestroyWindow(window);
  if (_glfwGame == this) _glfwGame = nullptr;
}

void BBGlfwGame::SetUpdateRate(int hz) {
  BBGame::SetUpdateRate(hz);
  if (hz != 0) updatePeriod = 1.0 / hz;
  nextUpdate = 0;  // the schedule restarts
}

int BBGlfwGame::Millisecs() {
  return static_cast<int>(Time() * 1000.0);
}

double BBGlfwGame::Time() {
  return glfwGetTime();
}

void BBGlfwGame::Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool BBGlfwGame::WindowOpen() {
  return window && !glfwWindowShouldClose(window);
}

void BBGlfwGame::SwapBuffers() {
  if (window) glfwSwapBuffers(window);
}

void BBGlfwGame::UpdateEvents() {
  if (suspended) {
    glfwWaitEvents();
  } else {
    glfwPollEvents();
  }
  if (!window) return;
  bool active = glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0;
  if (active && suspended) {
    ResumeGame();
    nextUpdate = 0;
  } else if (!active && !suspended) {
    SuspendGame();
    nextUpdate = 0;
  }
}

void BBGlfwGame::Run() {
  const WindowSize size = ScaledStartWindow();
  SetGlfwWindow(size.width, size.height, 8, 8, 8, 0, 0, 0, false);
  StartGame();
  while (LoopPass()) {
  }
}

bool BBGlfwGame::LoopPass() {
  if (!WindowOpen()) return false;
  FrameStats* stats = FrameStats::Active();
  if (stats) {
    StatsRender(*stats);
  } else {
    RenderGame();
    Present();
  }
  if (nextUpdate != 0) {
    double wait = nextUpdate - Time();
    if (wait > 0) Sleep(wait);
  }
  UpdateEvents();
  if (suspended) return PassEnd(stats);
  if (updateRate == 0) {
    StatsUpdate(stats);
    return PassEnd(stats);
  }
  if (nextUpdate == 0) nextUpdate = Time();
  for (int i = 0; i < kMaxCatchUpUpdates; ++i) {
    StatsUpdate(stats);
    if (nextUpdate == 0) return PassEnd(stats);  // the update restarted the schedule
    nextUpdate += updatePeriod;
    if (nextUpdate > Time()) return PassEnd(stats);
  }
  nextUpdate = 0;  // too far behind: drop the backlog and restart from now
  return PassEnd(stats);
}

bool BBGlfwGame::Present() {
  if (keepFrame) {
    keepFrame = false;  // the render drew nothing: the window keeps its picture
    return false;
  }
  SwapBuffers();
  frameIntact = true;
  return true;
}

bool BBGlfwGame::KeepPresentedFrame() {
  if (!frameIntact) return false;
  keepFrame = true;
  return true;
}

void BBGlfwGame::FrameDamaged() {
  frameIntact = false;
}

// The loop's steps as measured for FROBBLE_STATS; the pass's work is its render, swap
// and updates, not the sleep or the event pump.
void BBGlfwGame::StatsRender(FrameStats& stats) {
  const auto t0 = FrameStats::Clock::now();
  RenderGame();
  const auto t1 = FrameStats::Clock::now();
  const bool presented = Present();
  const auto t2 = FrameStats::Clock::now();
  const gxtkGraphics* device = GetGraphicsDevice();
  stats.Render(FrameStats::Seconds(t0, t1), FrameStats::Seconds(t1, t2), presented,
               device ? device->flushCount : 0, device ? device->drawCallCount : 0);
  passWork = FrameStats::Seconds(t0, t2);
}

void BBGlfwGame::StatsUpdate(FrameStats* stats) {
  if (!stats) {
    UpdateGame();
    return;
  }
  const auto t0 = FrameStats::Clock::now();
  UpdateGame();
  const double seconds = FrameStats::Seconds(t0, FrameStats::Clock::now());
  stats->Update(seconds);
  passWork += seconds;
}

bool BBGlfwGame::PassEnd(FrameStats* stats) {
  if (stats) stats->PassEnd(passWork);
  return true;
}

void BBGlfwGame::SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha, int depth,
                               int stencil, bool fullscreen) {
  // Keys held across the change would otherwise stay down for good. Only keys that have a
  // code are asked about, which also keeps to the key numbers GLFW 3 accepts.
  if (window) {
    for (int key = 0; key <= GLFW_KEY_LAST; ++key) {
      int code = TransKey(key);
      if (code != 0 && glfwGetKey(window, key) == GLFW_PRESS) KeyEvent(BBGameEvent::KeyUp, code);
    }
  }
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* desktop = monitor ? glfwGetVideoMode(monitor) : nullptr;
  int desktopWidth = desktop ? desktop->width : 0;
  int desktopHeight = desktop ? desktop->height : 0;

  if (window) {
    glfwDestroyWindow(window);
    window = nullptr;
  }
  FrameDamaged();  // a new window shows nothing until its first frame

  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_REFRESH_RATE, 60);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_RED_BITS, red);
  glfwWindowHint(GLFW_GREEN_BITS, green);
  glfwWindowHint(GLFW_BLUE_BITS, blue);
  glfwWindowHint(GLFW_ALPHA_BITS, alpha);
  glfwWindowHint(GLFW_DEPTH_BITS, depth);
  glfwWindowHint(GLFW_STENCIL_BITS, stencil);
  window = glfwCreateWindow(width, height, kWindowTitle, fullscreen ? monitor : nullptr, nullptr);
  ++glfwGraphicsSeq;
  if (!window) return;  // the loop ends at its next check

  glfwMakeContextCurrent(window);
  if (!fullscreen) glfwSetWindowPos(window, (desktopWidth - width) / 2, (desktopHeight - height) / 2);
  // The new window replaces the one the player was using: it takes over the input focus
  // (GLFW gives it only to windowed windows, and a desktop without a window manager
  // would otherwise leave a full-screen game suspended).
  glfwFocusWindow(window);
  if (swapInterval >= 0) glfwSwapInterval(swapInterval);
  glfwSetKeyCallback(window, OnKey);
  glfwSetCharCallback(window, OnChar);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetCursorPosCallback(window, OnMousePos);
  glfwSetWindowCloseCallback(window, OnWindowClose);
  glfwSetWindowRefreshCallback(window, OnWindowRefresh);
}

BBGlfwVideoMode BBGlfwGame::GetGlfwDesktopMode() {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (!mode) return {};
  return {mode->width, mode->height, mode->redBits, mode->greenBits, mode->blueBits};
}

std::vector<BBGlfwVideoMode> BBGlfwGame::GetGlfwVideoModes() {
  std::vector<BBGlfwVideoMode> out;
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  if (!monitor) return out;
  int count = 0;
  const GLFWvidmode* modes = glfwGetVideoModes(monitor, &count);
  for (int i = 0; modes && i < count && i < kMaxVideoModes; ++i) {
    out.push_back({modes[i].width, modes[i].height, modes[i].redBits, modes[i].greenBits, modes[i].blueBits});
  }
  return out;
}

std::vector<BBDisplayMode> BBGlfwGame::GetDisplayModes() {
  std::vector<BBDisplayMode> out;
  for (const BBGlfwVideoMode& m : GetGlfwVideoModes()) out.push_back({m.width, m.height, 0, 0, 0});
  return out;
}

std::optional<BBDisplayMode> BBGlfwGame::GetDesktopMode() {
  GLFWmonitor* monitor = glfwGetPrimaryMonitor();
  const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
  if (!mode) return std::nullopt;
  return BBDisplayMode{mode->width, mode->height, 0, 0, 0};
}

int BBGlfwGame::GetDeviceWidth() {
  if (!window) return 0;
  int w = 0, h = 0;
  glfwGetFramebufferSize(window, &w, &h);
  return w;
}

int BBGlfwGame::GetDeviceHeight() {
  if (!window) return 0;
  int w = 0, h = 0;
  glfwGetFramebufferSize(window, &w, &h);
  return h;
}

void BBGlfwGame::SetDeviceWindow(int width, int height, int flags) {
  SetGlfwWindow(width, height, 8, 8, 8, 0, 0, 0, (flags & 1) != 0);
}

void BBGlfwGame::SetSwapInterval(int interval) {
  swapInterval = interval;
  if (interval >= 0 && window) glfwSwapInterval(interval);
}

bool BBGlfwGame::PollJoystick(int unit, float* joyx, float* joyy, float* joyz, bool* buttons) {
  if (unit < 0 || unit >= 4) return false;
  if (unit == 0) {
    std::array<bool, kJoystickIds> present{};
    for (int id = 0; id < kJoystickIds; ++id) {
      present[static_cast<std::size_t>(id)] = glfwJoystickPresent(id) == GLFW_TRUE;
    }
    auto units = AssignJoystickUnits(present);
    std::copy(units.begin(), units.end(), pjoys);
  }
  int id = pjoys[unit];
  if (id < 0) return false;

  // A pad in GLFW's mapping database gets the standard layout; others keep layouts A/B.
  GLFWgamepadstate state;
  if (glfwJoystickIsGamepad(id) && glfwGetGamepadState(id, &state)) {
    GamepadReading pad;
    std::copy(std::begin(state.buttons), std::end(state.buttons), pad.buttons.begin());
    std::copy(std::begin(state.axes), std::end(state.axes), pad.axes.begin());
    MapGamepad(pad, joyx, joyy, joyz, buttons);
    return true;
  }
  int axisCount = 0, buttonCount = 0, hatCount = 0;
  const float* axes = glfwGetJoystickAxes(id, &axisCount);
  const unsigned char* rawButtons = glfwGetJoystickButtons(id, &buttonCount);
  const unsigned char* hats = glfwGetJoystickHats(id, &hatCount);
  MapJoystick(MakeRawJoystick(axes, axisCount, rawButtons, buttonCount, hats, hatCount), joyx, joyy, joyz,
              buttons);
  return true;
}

void BBGlfwGame::SetMouseVisible(bool visible) {
  if (window) glfwSetInputMode(window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

void BBGlfwGame::OpenUrl(const String& url) {
  // Only web addresses, handed to the desktop's opener as one argument (no shell).
  if (!url.StartsWith("http://") && !url.StartsWith("https://")) return;
  std::string arg = EncodeUtf8(url);
  char opener[] = "xdg-open";
  char* argv[] = {opener, arg.data(), nullptr};
  pid_t pid = 0;
  // The game ignores SIGPIPE; the opener gets the default back.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &pipe);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  int spawned = posix_spawnp(&pid, opener, nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (spawned == 0) {
    // Reap it in the background so no zombie stays behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  }
}

namespace {

std::string ProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(".");
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

}  // namespace

String BBGlfwGame::PathToFilePath(const String& path) {
  if (baseDir.Empty()) {
    if (baseDirBytes.empty()) baseDirBytes = ProgramFolder();
    baseDir = DecodeText(baseDirBytes);
  }
  if (!path.StartsWith("zorvex:")) return path;
  if (path.StartsWith("zorvex://data/")) return baseDir + "/data/" + path.Slice(14);
  if (path.StartsWith("zorvex://internal/")) {
    if (internalDir.Empty()) internalDir = baseDir + "/internal";
    return internalDir + "/" + path.Slice(18);
  }
  if (path.StartsWith("zorvex://external/")) return baseDir + "/external/" + path.Slice(18);
  return String();
}

std::string BBGlfwGame::NativePath(const String& path) {
  String mapped = PathToFilePath(path);
  // The program folder joins as the bytes readlink gave, not as its decoded text.
  if (!baseDir.Empty() && path.StartsWith("zorvex:") && mapped.StartsWith(baseDir + "/")) {
    return baseDirBytes + EncodeUtf8(mapped.Slice(baseDir.Length()));
  }
  return EncodeUtf8(mapped);
}

unsigned char* BBGlfwGame::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) return nullptr;
  return DecodeAudioFile(path, file.get(), length, channels, format, hertz);
}

unsigned char* BBGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) return nullptr;
  return DecodeImageFile(file.get(), width, height, depth);
}

void BBGlfwGame::PointerScale(float& sx, float& sy) const {
  sx = sy = 1.0f;
  if (!window) return;
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window, &ww, &wh);
  glfwGetFramebufferSize(window, &fw, &fh);
  if (ww > 0) sx = static_cast<float>(fw) / static_cast<float>(ww);
  if (wh > 0) sy = static_cast<float>(fh) / static_cast<float>(wh);
}

void BBGlfwGame::OnKey(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int /*mods*/) {
  int code = TransKey(key);
  if (code == 0) return;
  if (action == GLFW_RELEASE) {
    _glfwGame->KeyEvent(BBGameEvent::KeyUp, code);
    return;
  }
  // GLFW_PRESS and GLFW_REPEAT alike: the device ignores a repeat for the key's down
  // state, while the editing keys type one character per repeat.
  if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
  _glfwGame->KeyEvent(BBGameEvent::KeyDown, code);
  int ch = KeyToChar(code);
  if (ch != 0) _glfwGame->KeyEvent(BBGameEvent::KeyChar, ch);
}

void BBGlfwGame::OnChar(GLFWwindow* /*window*/, unsigned int codepoint) {
  _glfwGame->KeyEvent(BBGameEvent::KeyChar, static_cast<int>(codepoint));
}

void BBGlfwGame::OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
  if (button < 0 || button > 2) return;
  double x = 0, y = 0;
  glfwGetCursorPos(window, &x, &y);
  float sx, sy;
  _glfwGame->PointerScale(sx, sy);
  float fx = static_cast<float>(x) * sx, fy = static_cast<float>(y) * sy;
  if (action == GLFW_PRESS) {
    _glfwGame->MouseEvent(BBGameEvent::MouseDown, button, fx, fy);
  } else if (action == GLFW_RELEASE) {
    _glfwGame->MouseEvent(BBGameEvent::MouseUp, button, fx, fy);
  }
}

void BBGlfwGame::OnMousePos(GLFWwindow* /*window*/, double x, double y) {
  float sx, sy;
  _glfwGame->PointerScale(sx, sy);
  _glfwGame->MouseEvent(BBGameEvent::MouseMove, -1, static_cast<float>(x) * sx, static_cast<float>(y) * sy);
}

void BBGlfwGame::OnWindowRefresh(GLFWwindow* /*window*/) {
  // Uncovered or resized: the window system may have lost the picture.
  _glfwGame->FrameDamaged();
}

void BBGlfwGame::OnWindowClose(GLFWwindow* /*window*/) {
  _glfwGame->KeyEvent(BBGameEvent::KeyDown, KEY_CLOSE);
  _glfwGame->KeyEvent(BBGameEvent::KeyUp, KEY_CLOSE);
}

int BBZorvexGame::Main(int argc, char** argv, void (*initGlobals)(), void (*createApp)()) {
  FrameStats::OpenFromEnvironment();
  // Hats are read separately and appended to the buttons by the joystick code.
  glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
  if (!glfwInit()) {
    const char* why = nullptr;
    glfwGetError(&why);
    Print("glfwInit failed");
    if (why) std::fprintf(stderr, "frobble-blocks: GLFW cannot start: %s\n", why);
    std::exit(255);
  }
  ApplyGamepadMappings();
  auto* game = new BBZorvexGame();
  g_argc = argc;
  g_argv = argv;
  InstallSignalHandlers();
  if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");

  try {
    _app = nullptr;
    _delegate = nullptr;
    ::_game = BBGame::_game;  // the app module's copy
    _devWidth = _devHeight = 0;
    _displayModes.clear();
    _desktopMode.reset();
    _updateRate = 0;
    InitGraphicsModule();
    initGlobals();
    createApp();
  } catch (ThrowableObject* ex) {
    glfwTerminate();
    game->Die(ex);
  }
  if (game->Delegate()) game->Run();
  glfwTerminate();
  return 0;
}
