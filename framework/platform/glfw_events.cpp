// The window's events as the platform game's events: GLFW key numbers become the input
// device's key codes here, pointer positions are scaled to framebuffer pixels, and the
// close button is the KEY_CLOSE key.
#include "framework/platform/glfw_game.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "framework/input/key_chars.h"
#include "framework/platform/key_translation.h"

void BBGlfwGame::SetWindowCallbacks() {
  glfwSetKeyCallback(window, OnKey);
  glfwSetCharCallback(window, OnChar);
  glfwSetMouseButtonCallback(window, OnMouseButton);
  glfwSetCursorPosCallback(window, OnMousePos);
  glfwSetWindowCloseCallback(window, OnWindowClose);
  glfwSetWindowRefreshCallback(window, OnWindowRefresh);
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
