// The FROBBLE_STATS writer. A line per second of wall time:
//   t_ms=<wall clock> frames=<renders> presented=<swaps> updates=<n>
//   draws_per_frame=<device flushes per drawn frame> gl_draws_per_frame=<GL draw calls>
//   texture_switches_per_frame=<flushes on another texture than the flush before>
//   update_ms=<avg>/<max> render_ms=<avg>/<max> swap_ms=<avg>/<max> pass_ms_max=<max>
//   pass_ms=<median>/<99th percentile> cpu_ms=<process CPU time in the interval, all threads>
// and event lines "t_ms=<wall clock> event=<name>".
#include "framework/app/frame_stats.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>

#include "framework/app/state_file.h"

FrameStats* FrameStats::active = nullptr;

namespace {

// The q-quantile (0..1) of `values` by nearest rank; reorders them. 0 when empty.
double Quantile(std::vector<double>& values, double q) {
  if (values.empty()) return 0;
  const auto rank = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
  return values[rank];
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

void FrameStats::OpenFromEnvironment() {
  if (active) return;
  const char* path = std::getenv("FROBBLE_STATS");
  if (!path || !*path) return;
  // Only a regular file: a FIFO nobody reads would block the start-up here.
  std::FILE* file = OpenRegularStream(path, "a");
  if (!file) return;
  active = new FrameStats(file);  // lives as long as the process
  std::fprintf(file, "t_ms=%lld event=start\n", WallMillis());
  std::fflush(file);
}

FrameStats::FrameStats(std::FILE* file)
    : out(file), intervalStart(Clock::now()), cpuAtStart(ProcessCpuSeconds()) {
  passTimes.reserve(4096);  // a second of passes without reallocating in the loop
}

long long FrameStats::WallMillis() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void FrameStats::Update(double seconds) {
  ++updates;
  updateSum += seconds;
  updateMax = std::max(updateMax, seconds);
}

void FrameStats::Render(double renderSeconds, double swapSeconds, bool wasPresented, long long flushTotal,
                        long long glDrawTotal, long long switchTotal) {
  ++renders;
  renderSum += renderSeconds;
  renderMax = std::max(renderMax, renderSeconds);
  // The device counts from its creation; the first render only sets the base.
  const bool first = lastFlushes < 0;
  flushes += flushTotal - (first ? 0 : lastFlushes);
  glDraws += glDrawTotal - (first ? 0 : lastGlDraws);
  switches += switchTotal - (first ? 0 : lastSwitches);
  lastFlushes = flushTotal;
  lastGlDraws = glDrawTotal;
  lastSwitches = switchTotal;
  if (wasPresented) {
    ++presented;
    swapSum += swapSeconds;
    swapMax = std::max(swapMax, swapSeconds);
  }
  const bool firstFrame = wasPresented && !anyPresented;
  if (!firstFrame && (!anyPresented || pendingEvents.empty())) return;
  const long long now = WallMillis();
  if (firstFrame) std::fprintf(out, "t_ms=%lld event=first_frame\n", now);
  anyPresented = true;
  for (const char* name : pendingEvents) std::fprintf(out, "t_ms=%lld event=%s\n", now, name);
  pendingEvents.clear();
  std::fflush(out);
}

void FrameStats::PassEnd(double workSeconds) {
  passMax = std::max(passMax, workSeconds);
  passTimes.push_back(workSeconds);
  if (Seconds(intervalStart, Clock::now()) >= 1.0) WriteLine();
}

void FrameStats::Event(const char* name) {
  pendingEvents.push_back(name);
}

void FrameStats::WriteLine() {
  const double cpu = ProcessCpuSeconds();
  // Draw calls per frame that was drawn: a kept frame (the picture on screen reused)
  // draws nothing and is not counted.
  const double drawn = presented > 0 ? presented : 1;
  const auto avgMs = [](double sum, int n) { return n > 0 ? sum * 1000 / n : 0.0; };
  std::fprintf(out,
               "t_ms=%lld frames=%d presented=%d updates=%d draws_per_frame=%.1f gl_draws_per_frame=%.1f "
               "texture_switches_per_frame=%.1f update_ms=%.3f/%.3f render_ms=%.3f/%.3f swap_ms=%.3f/%.3f "
               "pass_ms_max=%.3f pass_ms=%.3f/%.3f "
               "cpu_ms=%.0f\n",
               WallMillis(), renders, presented, updates, static_cast<double>(flushes) / drawn,
               static_cast<double>(glDraws) / drawn, static_cast<double>(switches) / drawn,
               avgMs(updateSum, updates), updateMax * 1000, avgMs(renderSum, renders), renderMax * 1000,
               avgMs(swapSum, presented), swapMax * 1000, passMax * 1000, Quantile(passTimes, 0.5) * 1000,
               Quantile(passTimes, 0.99) * 1000, (cpu - cpuAtStart) * 1000);
  std::fflush(out);
  cpuAtStart = cpu;
  intervalStart = Clock::now();
  updates = renders = presented = 0;
  flushes = glDraws = switches = 0;
  updateSum = updateMax = renderSum = renderMax = swapSum = swapMax = passMax = 0;
  passTimes.clear();
}
