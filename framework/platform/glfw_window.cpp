// The GLFW platform's window and display modes. GLFW 3 has no window that changes mode
// in place: every change destroys the window and creates a new one, a new GL context
// that the graphics device is told about together with its framebuffer size.
#include "framework/platform/glfw_game.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "framework/graphics/graphics_device.h"
#include "framework/platform/key_translation.h"

BBGlfwGame* BBGlfwGame::_glfwGame = nullptr;

namespace {

constexpr int kMaxVideoModes = 1024;
constexpr const char* kWindowTitle = "Frobble Blocks";

void SetWindowHints(int red, int green, int blue, int alpha, int depth, int stencil) {
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_REFRESH_RATE, 60);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  glfwWindowHint(GLFW_RED_BITS, red);
  glfwWindowHint(GLFW_GREEN_BITS, green);
  glfwWindowHint(GLFW_BLUE_BITS, blue);
  glfwWindowHint(GLFW_ALPHA_BITS, alpha);
  glfwWindowHint(GLFW_DEPTH_BITS, depth);
  glfwWindowHint(GLFW_STENCIL_BITS, stencil);
}

}  // namespace

BBGlfwGame::BBGlfwGame() {
  _glfwGame = this;
}

BBGlfwGame::~BBGlfwGame() {
  CloseWindow();
  if (_glfwGame == this) _glfwGame = nullptr;
}

void BBGlfwGame::CloseWindow() {
  if (!window) return;
  gxtkGraphics::ContextLost();
  glfwDestroyWindow(window);
  window = nullptr;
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

  CloseWindow();
  FrameDamaged();  // a new window shows nothing until its first frame

  SetWindowHints(red, green, blue, alpha, depth, stencil);
  window = glfwCreateWindow(width, height, kWindowTitle, fullscreen ? monitor : nullptr, nullptr);
  if (!window) return;  // the loop ends at its next check

  glfwMakeContextCurrent(window);
  gxtkGraphics::ContextChanged();
  PushBackbufferSize();
  if (!fullscreen) glfwSetWindowPos(window, (desktopWidth - width) / 2, (desktopHeight - height) / 2);
  // The new window replaces the one the player was using: it takes over the input focus
  // (GLFW gives it only to windowed windows, and a desktop without a window manager
  // would otherwise leave a full-screen game suspended).
  glfwFocusWindow(window);
  if (swapInterval >= 0) glfwSwapInterval(swapInterval);
  SetWindowCallbacks();
}

void BBGlfwGame::OpenWindow(int width, int height, int red, int green, int blue, int alpha, int depth,
                            int stencil, bool fullscreen) {
  SetGlfwWindow(width, height, red, green, blue, alpha, depth, stencil, fullscreen);
}

void BBGlfwGame::PushBackbufferSize() {
  if (!window) return;
  int w = 0, h = 0;
  glfwGetFramebufferSize(window, &w, &h);
  gxtkGraphics::BackbufferChanged(w, h);
}

BBVideoMode BBGlfwGame::DesktopVideoMode() {
  return GetGlfwDesktopMode();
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

void BBGlfwGame::SetMouseVisible(bool visible) {
  if (window) glfwSetInputMode(window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}
