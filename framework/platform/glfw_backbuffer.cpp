// How frames reach the window when only part of each is repainted. The back buffer's
// age comes from GLX_EXT_buffer_age. A driver without it, or that offers it but never
// reports an age (Mesa's software rasteriser under a plain X server), gets its frames
// presented with GLX_MESA_copy_sub_buffer instead: the back buffer is then never
// swapped, so it always holds the frame presented last, and only the repainted
// rectangles are copied to the window. The only file that sees the X11 and GLX handles.
#include "framework/platform/glfw_game.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

#include <cstring>

#include "framework/graphics/backbuffer.h"
#include "framework/graphics/graphics_device.h"

namespace {

constexpr int kBufferAge = 1;
constexpr int kCopySubBuffer = 2;
// Swaps after which a driver that still answers "age unknown" is taken to keep no track.
constexpr int kSwapsToTrust = 3;
// Under Xvfb each copy is a put of the image and a sync with the server. Measured in
// play at 640 x 480 and 1920 x 1080: fewer copies of up to this many more pixels each
// cost the game less, and the server little more than it saves the game.
constexpr long long kCopyRoundTripPixels = 256 * 256;

bool HasExtension(const char* extensions, const char* name) {
  // A whole name of the space-separated list, not the start of a longer one.
  const std::size_t n = std::strlen(name);
  for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + n, name)) {
    if ((p == extensions || p[-1] == ' ') && (p[n] == '\0' || p[n] == ' ')) return true;
  }
  return false;
}

int Extensions(Display* display) {
  const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
  if (!list) return 0;
  return (HasExtension(list, "GLX_EXT_buffer_age") ? kBufferAge : 0) |
         (HasExtension(list, "GLX_MESA_copy_sub_buffer") ? kCopySubBuffer : 0);
}

// Looked up at run time: libGL need not export extension functions.
void CopySubBuffer(Display* display, GLXDrawable drawable, int x, int y, int w, int h) {
  static const auto copy = reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  if (copy && w > 0 && h > 0) copy(display, drawable, x, y, w, h);
}

int QueryAge(Display* display, GLXDrawable drawable) {
  unsigned int value = 0;
  glXQueryDrawable(display, drawable, GLX_BACK_BUFFER_AGE_EXT, &value);
  // Beyond any history the game keeps, and no driver's real answer.
  return value > 1000 ? 0 : static_cast<int>(value);
}

}  // namespace

void BBGlfwGame::PushBackbufferAge() {
  SetRepaintedWhole();
  Presentation& p = presentation;
  // A new window is a new context: swapped until its driver shows otherwise.
  if (p.generation != gxtkGraphics::ContextGeneration())
    p = {p.extensions, gxtkGraphics::ContextGeneration()};
  Display* display = window ? glfwGetX11Display() : nullptr;
  const GLXWindow drawable = window ? glfwGetGLXWindow(window) : 0;
  int age = 0;
  if (display && drawable) {
    if (p.extensions < 0) p.extensions = Extensions(display);
    if (p.byCopy) {
      age = 1;
    } else if (p.extensions & kBufferAge) {
      age = QueryAge(display, drawable);
      if (age == 0 && (p.extensions & kCopySubBuffer) && frameIntact &&
          ++p.swapsWithoutAge >= kSwapsToTrust) {
        p.byCopy = true;  // this frame is drawn whole into the buffer kept from now on
      }
    } else if (p.extensions & kCopySubBuffer) {
      p.byCopy = true;  // likewise
    }
  }
  // A window that is new or was exposed may show anything: it is drawn whole.
  SetBackbufferAge(frameIntact ? age : 0);
}

void BBGlfwGame::PresentFrame() {
  if (!presentation.byCopy || !window) {
    SwapBuffers();
    return;
  }
  Display* display = glfwGetX11Display();
  const GLXWindow drawable = glfwGetGLXWindow(window);
  int w = 0, h = 0;
  glfwGetFramebufferSize(window, &w, &h);
  if (RepaintedWhole()) {
    CopySubBuffer(display, drawable, 0, 0, w, h);
    return;
  }
  // GLX counts rows from the bottom.
  for (const BackbufferRect& r : MergeForCopy(RepaintedRects(), kCopyRoundTripPixels))
    CopySubBuffer(display, drawable, r.x, h - r.y - r.h, r.w, r.h);
}
