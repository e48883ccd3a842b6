// The back buffer's age from GLX_EXT_buffer_age, handed to the graphics device before
// each frame so that the game repaints only what changed since that buffer was drawn.
// The only file that sees the X11 and GLX handles behind the GLFW window.
#include "framework/platform/glfw_game.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

#include <cstring>

#include "framework/graphics/graphics_device.h"

namespace {

constexpr const char* kBufferAge = "GLX_EXT_buffer_age";

bool HasBufferAge(Display* display) {
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  if (!extensions) return false;
  // A whole name of the space-separated list, not the start of a longer one.
  const std::size_t n = std::strlen(kBufferAge);
  for (const char* p = std::strstr(extensions, kBufferAge); p; p = std::strstr(p + n, kBufferAge)) {
    if ((p == extensions || p[-1] == ' ') && (p[n] == '\0' || p[n] == ' ')) return true;
  }
  return false;
}

}  // namespace

void BBGlfwGame::PushBackbufferAge() {
  int age = 0;
  // A window that is new or was exposed may show anything: its buffers are redrawn whole.
  if (window && frameIntact) {
    Display* display = glfwGetX11Display();
    const GLXWindow drawable = glfwGetGLXWindow(window);
    if (display && drawable) {
      if (bufferAgeSupport < 0) bufferAgeSupport = HasBufferAge(display) ? 1 : 0;
      unsigned int value = 0;
      if (bufferAgeSupport == 1) glXQueryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &value);
      // Beyond any history the game keeps, and no driver's real answer.
      age = value > 1000 ? 0 : static_cast<int>(value);
    }
  }
  gxtkGraphics::BackbufferAgeChanged(age);
}
