// The memory floor of any GL program here: a bare GLFW window with a GL context that
// clears and swaps 60 times a second, nothing else. bench_game.sh runs it beside the
// game and subtracts its peak resident memory from the game's.
//   gl_baseline WIDTH HEIGHT [SECONDS=3] [--fullscreen]
// Prints "peak_kib N" (VmHWM) when it ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>

namespace {

long PeakKib() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gl_baseline WIDTH HEIGHT [SECONDS] [--fullscreen]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const double seconds = argc > 3 && argv[3][0] != '-' ? std::atof(argv[3]) : 3.0;
  const bool fullscreen = argc > 3 && std::strcmp(argv[argc - 1], "--fullscreen") == 0;
  if (!glfwInit()) return 1;
  // The same framebuffer the game asks for: 8 bits of red, green and blue, nothing else.
  glfwWindowHint(GLFW_ALPHA_BITS, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  GLFWwindow* window =
      glfwCreateWindow(width, height, "GL baseline", fullscreen ? glfwGetPrimaryMonitor() : nullptr, nullptr);
  if (!window) return 1;
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
    glClearColor(0.1f, 0.3f, static_cast<float>(frame % 60) / 60.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    glfwPollEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  std::printf("peak_kib %ld\n", PeakKib());
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
