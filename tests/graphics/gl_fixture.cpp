// The graphics tests' window, platform game and PNG helpers. GLFW is used here only to open
// and size the window; all drawing goes through the device under test.
#include "tests/graphics/gl_fixture.h"

#include <filesystem>
#include <stdexcept>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <stb/stb_image_write.h>

#include "framework/app/text_codec.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/image_decode.h"

// Opens a real GL window and reports its context's birth and loss to the device, and moves pixels
// between memory and PNG files. The GlWindow constructor and Reopen both go through Open, which
// makes the new context current before telling the device about it. The game holds only a raw
// pointer to the window, so a test must hand it the new one after Reopen; with no window both size
// queries answer 0. Screenshots run from ReadWindow into a Shot, whose SavePng ends in WritePng.
int GraphicsTestGame::GetDeviceWidth() {
  int w = 0, h = 0;
  if (window) glfwGetFramebufferSize(window, &w, &h);
  return w;
}

int GraphicsTestGame::GetDeviceHeight() {
  int w = 0, h = 0;
  if (window) glfwGetFramebufferSize(window, &w, &h);
  return h;
}

String GraphicsTestGame::PathToFilePath(const String& path) {
  if (path.StartsWith("zorvex://data/")) return DecodeText(dataDir) + "/" + path.Slice(14);
  return path;
}

unsigned char* GraphicsTestGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
  UniqueFile file = OpenFile(path, "rb");
  if (!file) return nullptr;
  return DecodeImageFile(file.get(), width, height, depth);
}

GlWindow::GlWindow(int width, int height) {
  // A function-local static runs glfwInit once, for the first window; a failure is remembered, so
  // later windows throw as well without another try.
  static const bool initialised = glfwInit() == GLFW_TRUE;
  if (!initialised) throw std::runtime_error("glfwInit failed: is DISPLAY set?");
  Open(width, height);
}

GlWindow::~GlWindow() {
  Close();
}

void GlWindow::Close() {
  // After a Reopen whose Open threw, window_ is null, so the destructor neither reports a second
  // loss nor destroys anything.
  if (!window_) return;
  gxtkGraphics::ContextLost();
  glfwDestroyWindow(window_);
  window_ = nullptr;
}

void GlWindow::Open(int width, int height) {
  // GLFW keeps hints from one window to the next, so they are reset first.
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  window_ = glfwCreateWindow(width, height, "graphics test", nullptr, nullptr);
  if (!window_) throw std::runtime_error("glfwCreateWindow failed");
  glfwMakeContextCurrent(window_);
  int w = 0, h = 0;
  // The framebuffer is measured because its pixel size can differ from the requested window size.
  glfwGetFramebufferSize(window_, &w, &h);
  gxtkGraphics::ContextChanged();
  gxtkGraphics::BackbufferChanged(w, h);
}

void GlWindow::Reopen(int width, int height) {
  Close();
  Open(width, height);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels) {
  return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

bool WritePngBytes(const std::string& path, int width, int height, int channels,
                   const std::vector<std::uint8_t>& bytes) {
  return stbi_write_png(path.c_str(), width, height, channels, bytes.data(), width * channels) != 0;
}

bool WriteFontStrip(const std::string& path) {
  constexpr int kCell = 10, kGlyphs = 96, kHeight = 16;
  std::vector<Rgba> px(static_cast<std::size_t>(kCell * kGlyphs * kHeight), Rgba{0, 0, 0, 0});
  // Cell 0, the space, is skipped and stays fully transparent.
  for (int g = 1; g < kGlyphs; ++g) {
    // Unsigned multiplication wraps, so a character gets the same pattern on every run.
    const unsigned bits = static_cast<unsigned>(g + 32) * 2654435761u;
    for (int y = 3; y < 13; ++y) {
      for (int x = 1; x < kCell - 1; ++x) {
        // A stem on the left, and bars whose rows and lengths depend on the character.
        const bool stem = x == 2 && ((bits >> 3) & 1);
        // Masking with 5 yields 0, 1, 4 or 5, so a bar starts at column 1 and ends at column 2, 3,
        // 6 or 7.
        const bool bar = ((bits >> (y % 8 * 2)) & 3) == 3 && x < 3 + static_cast<int>((bits >> y) & 5);
        const bool dot = ((bits >> (x + y)) & 7) == 7;
        if (stem || bar || dot)
          px[static_cast<std::size_t>(y * kCell * kGlyphs + g * kCell + x)] = {255, 255, 255, 255};
      }
    }
  }
  return WritePng(path, kCell * kGlyphs, kHeight, px);
}

bool Shot::SavePng(const std::string& path) const {
  std::vector<Rgba> rgba;
  rgba.reserve(pixels.size());
  // Masking after the shift drops the copied sign bits of a negative int: 0xFF102030 gives 16, 32,
  // 48.
  for (int p : pixels) {
    rgba.push_back({static_cast<std::uint8_t>((p >> 16) & 255), static_cast<std::uint8_t>((p >> 8) & 255),
                    static_cast<std::uint8_t>(p & 255), 255});
  }
  return WritePng(path, width, height, rgba);
}

Shot ReadWindow(gxtkGraphics& device) {
  Shot shot;
  shot.width = device.Width();
  shot.height = device.Height();
  shot.pixels.assign(static_cast<std::size_t>(shot.width * shot.height), 0);
  device.ReadPixels(shot.pixels, 0, 0, shot.width, shot.height, 0, shot.width);
  return shot;
}

std::string ShotPath(const std::string& name) {
  std::string dir = std::string(FROBBLE_BINARY_DIR) + "/tests/graphics/shots";
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}
