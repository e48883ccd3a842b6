// Cost of one frame of the draw list: a full list of 2499 records (mostly glyphs of one
// font bank cut from a generated font-like picture, with underlines and ovals) replayed
// by MyApp::OnRender through the graphics module into a 640x480 and a 1920x1080 window,
// with the buffer swap the main loop does. Counters: draw calls (device flushes) and GL
// draw calls per frame, and the CPU time of the whole process per frame (the "CPU"
// column is the main thread's alone; Mesa's llvmpipe rasterises in threads of its own).
// "flush_every_blend" is the device's first behaviour, a flush on
// every SetBlend; "batched" keeps the batch when the blend function does not change.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <stb/stb_image_write.h>

#include "framework/app/app_module.h"
#include "framework/app/text_codec.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/graphics/image_decode.h"
#include "game/globals.h"
#include "game/my_app.h"

namespace {

// Pictures come from a scratch folder; the window size is the framebuffer's.
class BenchGame : public BBGame {
 public:
  std::string dataDir;
  GLFWwindow* window = nullptr;
  int GetDeviceWidth() override {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    return w;
  }
  int GetDeviceHeight() override {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    return h;
  }
  String PathToFilePath(const String& path) override {
    if (path.StartsWith("zorvex://data/")) return DecodeText(dataDir) + "/" + path.Slice(14);
    return path;
  }
  unsigned char* LoadImageData(const String& path, int* w, int* h, int* depth) override {
    UniqueFile file = OpenFile(path, "rb");
    return file ? DecodeImageFile(file.get(), w, h, depth) : nullptr;
  }
};

// 96 glyph cells of 10 x 16 with a transparent column each side, one pattern per glyph.
bool WriteFont(const std::string& path) {
  constexpr int kCell = 10, kGlyphs = 96, kHeight = 16, kStride = kCell * kGlyphs * 4;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(kStride * kHeight), 0);
  for (int g = 1; g < kGlyphs; ++g) {
    const unsigned bits = static_cast<unsigned>(g + 32) * 2654435761u;
    for (int y = 3; y < 13; ++y) {
      for (int x = 1; x < kCell - 1; ++x) {
        const bool on = (x == 2 && ((bits >> 3) & 1)) || ((bits >> (x + y)) & 7) == 7 ||
                        (((bits >> (y % 8 * 2)) & 3) == 3 && x < 3 + static_cast<int>((bits >> y) & 5));
        if (!on) continue;
        std::uint8_t* p = &px[static_cast<std::size_t>(y * kStride + (g * kCell + x) * 4)];
        p[0] = p[1] = p[2] = p[3] = 255;
      }
    }
  }
  return stbi_write_png(path.c_str(), kCell * kGlyphs, kHeight, 4, px.data(), kStride) != 0;
}

// Fills the list to its limit: lines of text, an underline per line, an oval every third.
void QueueFullList(MyApp& a) {
  a.CLS2D(12, 14, 30, 1);
  const String line = "Score 012345  Level 7  The quick brown fox jumps over the dog";
  for (int i = 0; a.drawCount <= kDrawListLimit; ++i) {
    const float y = static_cast<float>(8 + (i % 26) * 18);
    a.SetCol(255, 255, static_cast<float>(120 + (i * 13) % 130), 1);
    a.Text(4, y, line, 0, 0);
    a.SetCol(200, 60, 60, 0.75f);
    a.Rect(4, y + 15, 600, 2);
    if (i % 3 == 0) {
      a.SetCol(60, 200, 90, 0.5f);
      a.Oval(620, y + 8, 9, 7);
    }
  }
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void ReplayDrawList(benchmark::State& state, int width, int height, bool flushOnEveryBlend) {
  char dir[] = "/tmp/frobble-bench-XXXXXX";
  if (!mkdtemp(dir) || !WriteFont(std::string(dir) + "/font.png")) {
    state.SkipWithError("cannot write the font picture");
    return;
  }
  glfwDefaultWindowHints();
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  GLFWwindow* window = glfwCreateWindow(width, height, "draw list bench", nullptr, nullptr);
  if (!window) {
    state.SkipWithError("no window: is DISPLAY set?");
    return;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(0);
  // What the platform tells the device about a window it opens.
  int fbWidth = 0, fbHeight = 0;
  glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
  gxtkGraphics::ContextChanged();
  gxtkGraphics::BackbufferChanged(fbWidth, fbHeight);

  {
    BenchGame game;
    game.dataDir = dir;
    game.window = window;
    _game = &game;
    _app = nullptr;
    InitGraphicsModule();
    gxtkGraphics device;
    device.flushOnEveryBlend = flushOnEveryBlend;
    SetGraphicsDevice(&device);
    bbInit();
    auto* app = new MyApp();
    app->imageBank[0] = LoadImage("font.png", 96, Image::PadX);
    app->imageInfo[0] = 10;
    app->imageInfo[1] = 16;
    app->imageInfo[2] = 96;
    app->fontBank = 0;
    QueueFullList(*app);
    const int records = app->drawCount / kDrawRecordFloats;

    const long long flushesAtStart = device.flushCount, callsAtStart = device.drawCallCount;
    const double cpuAtStart = ProcessCpuSeconds();
    for (auto _ : state) {
      ValidateDeviceWindow(true);
      device.BeginRender();
      BeginRender();
      app->OnRender();
      EndRender();
      device.EndRender();
      glfwSwapBuffers(window);
    }
    state.counters["process_cpu_us"] =
        benchmark::Counter((ProcessCpuSeconds() - cpuAtStart) * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["records"] = records;
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(device.flushCount - flushesAtStart),
                                                      benchmark::Counter::kAvgIterations);
    state.counters["gl_draw_calls"] = benchmark::Counter(
        static_cast<double>(device.drawCallCount - callsAtStart), benchmark::Counter::kAvgIterations);

    delete app;
    SetGraphicsDevice(nullptr);
    _game = nullptr;
  }
  gxtkGraphics::ContextLost();
  glfwDestroyWindow(window);
  std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (!glfwInit()) {
    std::fprintf(stderr, "glfwInit failed: a display is needed (DISPLAY=:N)\n");
    return 1;
  }
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
    for (bool everyBlend : {true, false}) {
      const std::string name = "ReplayDrawList/" + std::to_string(w) + "x" + std::to_string(h) + "/" +
                               (everyBlend ? "flush_every_blend" : "batched");
      benchmark::RegisterBenchmark(name.c_str(), ReplayDrawList, w, h, everyBlend)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  glfwTerminate();
  return 0;
}
