// Helpers of the graphics tests and the draw-list benchmark: a small GLFW window with its
// own GL context (the way the platform opens one, telling the device of the context and
// its size), a platform game that decodes real picture files, the render bracket of one
// frame, PNG writing for generated fixtures and screenshots, and pixel access.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/bb_game.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"

struct GLFWwindow;

// The platform game of these tests: real files, "zorvex://data/" mapped to dataDir,
// pictures decoded by the framework's decoder, a clock and window size the test sees.
class GraphicsTestGame : public BBGame {
 public:
  std::string dataDir;
  int millis = 0;
  GLFWwindow* window = nullptr;

  int Millisecs() override { return millis; }
  int GetDeviceWidth() override;
  int GetDeviceHeight() override;
  String PathToFilePath(const String& path) override;
  unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
};

// A window whose GL context is current while the object lives. Opening one counts as a
// new GL context for the surfaces, and closing it as the loss of it, as the platform's
// window code reports them.
class GlWindow {
 public:
  GlWindow(int width, int height);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Destroys the window and opens a new one (a new GL context).
  void Reopen(int width, int height);
  GLFWwindow* Window() const { return window_; }

 private:
  void Open(int width, int height);
  void Close();
  GLFWwindow* window_ = nullptr;
};

// One frame as the platform's delegate draws it: the device's render bracket around the
// module's, around the application's OnRender. A template, so that these helpers need
// nothing of the platform library that defines App. Callers that want the delegate's
// resize notice call ValidateDeviceWindow(true) first.
template <class Application>
void RenderFrame(gxtkGraphics& device, Application& app) {
  device.BeginRender();
  BeginRender();
  app.OnRender();
  EndRender();
  device.EndRender();
}

// Straight (not premultiplied) RGBA pixel for fixtures.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// Writes a PNG of width x height pixels in reading order.
bool WritePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels);
// Writes the grey (1 channel) or grey-alpha (2 channel) bytes as a PNG.
bool WritePngBytes(const std::string& path, int width, int height, int channels,
                   const std::vector<std::uint8_t>& bytes);

// A font-like strip: 96 cells of 10 x 16 pixels (one per character from 32, a 1-pixel
// transparent border left and right), each glyph a white pattern of its own.
bool WriteFontStrip(const std::string& path);

// The window as the device reads it: 0xAARRGGBB, rows top-down.
struct Shot {
  int width = 0, height = 0;
  std::vector<int> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  int R(int x, int y) const { return (At(x, y) >> 16) & 255; }
  int G(int x, int y) const { return (At(x, y) >> 8) & 255; }
  int B(int x, int y) const { return At(x, y) & 255; }
  // 0xRRGGBB, alpha dropped (the window has none).
  int Rgb(int x, int y) const { return At(x, y) & 0xffffff; }
  bool SavePng(const std::string& path) const;
};
Shot ReadWindow(gxtkGraphics& device);

// Where screenshots of the tests go: <build>/tests/graphics/shots/.
std::string ShotPath(const std::string& name);
