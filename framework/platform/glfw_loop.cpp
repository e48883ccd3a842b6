// The fixed-rate main loop: render, sleep until the next update is due, pump events, then
// up to four catch-up updates (one, rendered before the next, while the game asks to show
// every update); a backlog beyond that is dropped. The clock, the sleep and the event
// pump are virtual so the schedule can run against a test clock.
#include "framework/platform/glfw_game.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>

#include "framework/app/frame_stats.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"

namespace {

constexpr int kMaxCatchUpUpdates = 4;

}  // namespace

void BBGlfwGame::SetUpdateRate(int hz) {
  BBGame::SetUpdateRate(hz);
  if (hz != 0) updatePeriod = 1.0 / hz;
  nextUpdate = 0;  // the schedule restarts
}

int BBGlfwGame::Millisecs() {
  return static_cast<int>(Time() * 1000.0);
}

double BBGlfwGame::Time() {
  return glfwGetTime();
}

void BBGlfwGame::Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool BBGlfwGame::WindowOpen() {
  return window && !glfwWindowShouldClose(window);
}

void BBGlfwGame::SwapBuffers() {
  if (window) glfwSwapBuffers(window);
}

void BBGlfwGame::UpdateEvents() {
  if (suspended) {
    glfwWaitEvents();
  } else {
    glfwPollEvents();
  }
  if (!window) return;
  bool active = glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0;
  if (active && suspended) {
    ResumeGame();
    nextUpdate = 0;
  } else if (!active && !suspended) {
    SuspendGame();
    nextUpdate = 0;
  }
}

bool BBGlfwGame::LoopPass() {
  if (!WindowOpen()) return false;
  PushBackbufferSize();
  PushBackbufferAge();
  FrameStats* stats = FrameStats::Active();
  if (stats) {
    StatsRender(*stats);
  } else {
    RenderGame();
    Present();
  }
  if (nextUpdate != 0) {
    double wait = nextUpdate - Time();
    if (wait > 0) Sleep(wait);
  }
  UpdateEvents();
  if (suspended) return PassEnd(stats);
  if (updateRate == 0) {
    StatsUpdate(stats);
    return PassEnd(stats);
  }
  if (nextUpdate == 0) nextUpdate = Time();
  for (int i = 0; i < kMaxCatchUpUpdates; ++i) {
    StatsUpdate(stats);
    if (nextUpdate == 0) return PassEnd(stats);  // the update restarted the schedule
    nextUpdate += updatePeriod;
    const double behind = Time() - nextUpdate;
    if (behind < 0) return PassEnd(stats);
    if (everyUpdateShown) {
      // The next pass renders this update's frame and, being late, runs the next update
      // without sleeping; the same backlog as four updates could make up is kept.
      if (behind >= kMaxCatchUpUpdates * updatePeriod) nextUpdate = 0;
      return PassEnd(stats);
    }
  }
  nextUpdate = 0;  // too far behind: drop the backlog and restart from now
  return PassEnd(stats);
}

bool BBGlfwGame::Present() {
  if (keepFrame) {
    keepFrame = false;  // the render drew nothing: the window keeps its picture
    return false;
  }
  PresentFrame();
  frameIntact = true;
  return true;
}

bool BBGlfwGame::KeepPresentedFrame() {
  if (!frameIntact) return false;
  keepFrame = true;
  return true;
}

void BBGlfwGame::FrameDamaged() {
  frameIntact = false;
}

// The loop's steps as measured for FROBBLE_STATS; the pass's work is its render, swap
// and updates, not the sleep or the event pump.
void BBGlfwGame::StatsRender(FrameStats& stats) {
  const auto t0 = FrameStats::Clock::now();
  RenderGame();
  const auto t1 = FrameStats::Clock::now();
  const bool presented = Present();
  const auto t2 = FrameStats::Clock::now();
  const gxtkGraphics* device = GetGraphicsDevice();
  stats.Render(FrameStats::Seconds(t0, t1), FrameStats::Seconds(t1, t2), presented,
               device ? device->flushCount : 0, device ? device->drawCallCount : 0,
               device ? device->textureSwitchCount : 0);
  passWork = FrameStats::Seconds(t0, t2);
}

void BBGlfwGame::StatsUpdate(FrameStats* stats) {
  if (!stats) {
    UpdateGame();
    return;
  }
  const auto t0 = FrameStats::Clock::now();
  UpdateGame();
  const double seconds = FrameStats::Seconds(t0, FrameStats::Clock::now());
  stats->Update(seconds);
  passWork += seconds;
}

bool BBGlfwGame::PassEnd(FrameStats* stats) {
  if (stats) stats->PassEnd(passWork);
  return true;
}
