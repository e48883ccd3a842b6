// Process start-up on GLFW: GLFW itself (and why it could not start), the players'
// gamepad mappings, the framework's globals, the first window sized for the screen's
// density with a black frame shown in it at once, and the loop until that window closes.
#include "framework/platform/glfw_game.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/app/app_module.h"
#include "framework/app/errors.h"
#include "framework/app/frame_stats.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"

int g_argc = 0;
char** g_argv = nullptr;

namespace {

constexpr int kWindowedWidth = 640;
constexpr int kWindowedHeight = 480;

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

// The framework's globals as a fresh process has them, before the game sets its own.
void ResetFrameworkGlobals() {
  _app = nullptr;
  _delegate = nullptr;
  ::_game = BBGame::_game;  // the app module's copy
  _devWidth = _devHeight = 0;
  _displayModes.clear();
  _desktopMode.reset();
  _updateRate = 0;
  InitGraphicsModule();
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

void BBGlfwGame::Run() {
  const WindowSize size = ScaledStartWindow();
  SetGlfwWindow(size.width, size.height, 8, 8, 8, 0, 0, 0, false);
  PresentStartFrame();
  StartGameTimedFrom(Time());
  while (LoopPass()) {
  }
}

// Opening the devices, reading the state file and the first render of the loading
// screen all come after the first frame, and so every later update did too: timing the
// schedule from that frame lets the loop make up their time instead of adding it to the
// way to the menu.
void BBGlfwGame::StartGameTimedFrom(double firstFrame) {
  StartGame();
  if (updateRate != 0 && nextUpdate == 0 && !suspended) nextUpdate = firstFrame;
}

// Opening the audio device, reading the state file and decoding the loading screen's
// pictures all wait behind this frame; the game's own first frame is black too (its
// background before anything is drawn), so the player sees the same picture, sooner.
void BBGlfwGame::PresentStartFrame() {
  if (!window) return;
  gxtkGraphics::ClearToBlack();
  const auto t0 = FrameStats::Clock::now();
  SwapBuffers();
  if (FrameStats* stats = FrameStats::Active()) {
    stats->Render(0, FrameStats::Seconds(t0, FrameStats::Clock::now()), true, 0, 0, 0);
  }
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
    ResetFrameworkGlobals();
    initGlobals();
    createApp();
  } catch (ThrowableObject* ex) {
    glfwTerminate();
    game->Die(ex);
  }
  if (game->Delegate()) game->Run();
  game->CloseWindow();
  glfwTerminate();
  return 0;
}
