// The FROBBLE_STATS interval line's loop-pass figures, which bench/bench_game.sh reads:
// the longest pass, the median and the 99th percentile, in milliseconds, per interval.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/frame_stats.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

struct PassFigures {
  double max = -1, p50 = -1, p99 = -1;
};

// The interval lines written so far, read for their pass figures.
std::vector<PassFigures> ReadLines(const std::string& path) {
  std::vector<PassFigures> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(" frames=") == std::string::npos) continue;
    PassFigures f;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word.rfind("pass_ms_max=", 0) == 0) f.max = std::atof(word.c_str() + 12);
      if (word.rfind("pass_ms=", 0) == 0) std::sscanf(word.c_str() + 8, "%lf/%lf", &f.p50, &f.p99);
    }
    out.push_back(f);
  }
  return out;
}

// Feeds rounds of passes of 1, 2, ... 100 times `scale` microseconds (in a scrambled
// order) until `lines` interval lines are out. An interval holds many whole rounds, so
// its figures are those of one round give or take a pass.
void FeedRoundsUntil(FrameStats& stats, const std::string& path, std::size_t lines, int scale) {
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (int i = 0; i < 100; ++i) stats.PassEnd(((i * 37) % 100 + 1) * scale / 1e6);
        return ReadLines(path).size() >= lines;
      },
      30, 0.001))  // a round a millisecond or so: many rounds, a bounded list of passes
      << "no interval line written";
}

TEST(FrameStatsPasses, EachIntervalReportsItsOwnMedianAnd99thPercentile) {
  TempDir dir;
  const std::string path = dir.File("stats.txt");
  ASSERT_EQ(setenv("FROBBLE_STATS", path.c_str(), 1), 0);
  FrameStats::OpenFromEnvironment();
  FrameStats* stats = FrameStats::Active();
  ASSERT_NE(stats, nullptr);

  // Passes of 1..100 ms, then of 0.1..10 ms. The second interval may hold the end of
  // the last large round; the third holds small passes only, none of the first's.
  FeedRoundsUntil(*stats, path, 1, 1000);
  FeedRoundsUntil(*stats, path, 3, 100);
  const std::vector<PassFigures> lines = ReadLines(path);
  ASSERT_GE(lines.size(), 3U);
  EXPECT_NEAR(lines[0].max, 100, 1e-6);
  EXPECT_NEAR(lines[0].p50, 50.5, 1.0);
  EXPECT_NEAR(lines[0].p99, 99, 1.0);
  EXPECT_NEAR(lines[2].max, 10, 1e-6);
  EXPECT_NEAR(lines[2].p50, 5.05, 0.1);
  EXPECT_NEAR(lines[2].p99, 9.9, 0.1);
}

}  // namespace
