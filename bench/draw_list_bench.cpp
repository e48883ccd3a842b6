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

#include <cstdio>
#include <filesystem>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "framework/app/app_module.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "game/globals.h"
#include "game/my_app.h"
#include "tests/graphics/gl_fixture.h"

namespace {

// Fills the list to its limit: lines of text, an underline per line, an oval every third.
void QueueFullList(MyApp& a) {
  a.draw.CLS2D(12, 14, 30, 1);
  const String line = "Score 012345  Level 7  The quick brown fox jumps over the dog";
  for (int i = 0; a.draw.recordCount < kDrawListLimit; ++i) {
    const float y = static_cast<float>(8 + (i % 26) * 18);
    a.draw.SetCol(255, 255, static_cast<float>(120 + (i * 13) % 130), 1);
    a.draw.Text(4, y, line, 0, 0);
    a.draw.SetCol(200, 60, 60, 0.75f);
    a.draw.Rect(4, y + 15, 600, 2);
    if (i % 3 == 0) {
      a.draw.SetCol(60, 200, 90, 0.5f);
      a.draw.Oval(620, y + 8, 9, 7);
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
  if (!mkdtemp(dir) || !WriteFontStrip(std::string(dir) + "/font.png")) {
    state.SkipWithError("cannot write the font picture");
    return;
  }
  {
    GlWindow window(width, height);
    glfwSwapInterval(0);
    GraphicsTestGame game;
    game.dataDir = dir;
    game.window = window.Window();
    _game = &game;
    _app = nullptr;
    InitGraphicsModule();
    gxtkGraphics device;
    device.flushOnEveryBlend = flushOnEveryBlend;
    SetGraphicsDevice(&device);
    bbInit();
    auto* app = new MyApp();
    app->banks.imageBank[0] = LoadImage("font.png", 96, Image::PadX);
    app->banks.info[0] = BankInfo{.width = 10, .height = 16, .frames = 96};  // advance, line height
    app->banks.fontBank = 0;
    QueueFullList(*app);
    const int records = app->draw.recordCount;

    const long long flushesAtStart = device.flushCount, callsAtStart = device.drawCallCount;
    const double cpuAtStart = ProcessCpuSeconds();
    for (auto _ : state) {
      ValidateDeviceWindow(true);
      RenderFrame(device, *app);
      glfwSwapBuffers(window.Window());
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
