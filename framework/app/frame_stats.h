// Frame statistics for benchmarks: off unless the environment variable FROBBLE_STATS
// names a file. When on, the main loop reports the time of each update, render and
// buffer swap and the device's draw calls, and once a second a line goes to the file.
// When off, the loop's only cost is one test of a null pointer per pass.
#pragma once

#include <chrono>
#include <cstdio>
#include <vector>

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the file named by FROBBLE_STATS (appending) and writes the "start" event;
  // does nothing when the variable is unset or empty, or the file cannot be opened.
  static void OpenFromEnvironment();
  // The statistics of this process, or null when they are off.
  static FrameStats* Active() { return active; }
  static double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  }

  // One update took `seconds`.
  void Update(double seconds);
  // One render: its time, the buffer swap's (0 when the frame was not presented), and the
  // device's flush, GL draw-call and texture-switch counters after it (totals since the
  // device was made).
  void Render(double renderSeconds, double swapSeconds, bool presented, long long flushes, long long glDraws,
              long long textureSwitches);
  // The work of one loop pass (render, swap and updates, without the sleep and the event
  // pump); ends the pass and writes the line when a second has gone by.
  void PassEnd(double workSeconds);
  // A named moment (e.g. "loaded"), written with the wall-clock time of the next render
  // (a kept frame counts: the picture on screen already shows the moment). Moments marked
  // before one render are all written, in order. The first presented frame is written as
  // "first_frame" by itself.
  void Event(const char* name);

 private:
  explicit FrameStats(std::FILE* out);
  void WriteLine();
  static long long WallMillis();

  static FrameStats* active;
  std::FILE* out = nullptr;
  Clock::time_point intervalStart;
  std::vector<const char*> pendingEvents;  // names are string literals
  bool anyPresented = false;
  long long lastFlushes = -1, lastGlDraws = -1, lastSwitches = -1;
  // Totals and maxima of the current interval.
  int updates = 0, renders = 0, presented = 0;
  long long flushes = 0, glDraws = 0, switches = 0;
  double updateSum = 0, updateMax = 0;
  double renderSum = 0, renderMax = 0;
  double swapSum = 0, swapMax = 0;
  double passMax = 0;
  std::vector<double> passTimes;  // this interval's passes, for its median and 99th percentile
  double cpuAtStart = 0;
};

// Marks an event in the statistics, when they are on.
inline void FrameStatsEvent(const char* name) {
  if (FrameStats* stats = FrameStats::Active()) stats->Event(name);
}
