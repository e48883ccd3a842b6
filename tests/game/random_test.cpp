// The generator must match bit for bit: piece sequences and effects are defined by the
// exact order and values of its draws. Checked against 64-bit arithmetic done here.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "game/app/random.h"
#include "tests/support/game_harness.h"

namespace {

std::uint32_t Step(std::uint32_t s) {
  return static_cast<std::uint32_t>((std::uint64_t{s} * 1664525u + 1013904223u) & 0xffffffffu);
}

// The state that makes the next draw give `top24` as its 24 result bits: the step
// inverted with the multiplier's inverse modulo 2^32 (Newton's iteration).
std::int32_t StateBefore(std::uint32_t top24) {
  std::uint32_t inv = 1664525u;
  for (int i = 0; i < 5; ++i) inv *= 2u - 1664525u * inv;
  const std::uint32_t next = top24 << 8;
  return static_cast<std::int32_t>((next - 1013904223u) * inv);
}

TEST(Random, FirstDrawFrom1234) {
  Seed = 1234;
  const float r = Rnd();
  EXPECT_EQ(static_cast<std::uint32_t>(Seed), 3067928073u);
  EXPECT_EQ(r, 11984094.0f / 16777216.0f);
  EXPECT_NEAR(r, 0.71431, 1e-5);
  // Further draws keep wrapping modulo 2^32.
  std::uint32_t s = 3067928073u;
  for (int i = 0; i < 1000; ++i) {
    s = Step(s);
    ASSERT_EQ(Rnd(), static_cast<float>(s >> 8) / 16777216.0f) << "draw " << i + 2;
  }
}

TEST(Random, RangesOfRnd) {
  Seed = StateBefore(0);
  EXPECT_EQ(Rnd(3.0f, 7.0f), 3.0f);
  Seed = StateBefore(0x800000);  // exactly one half
  EXPECT_EQ(Rnd(3.0f, 7.0f), 5.0f);
  Seed = StateBefore(0x800000);
  EXPECT_EQ(Rnd(10.0f), 5.0f);
}

TEST(Random, SeedRndAdvancesTwentyOneSteps) {
  GameHarness h;
  for (std::uint32_t seed : {0u, 1u, 1234u, 987654u, 0x80000000u}) {
    std::uint32_t s = seed;
    for (int i = 0; i < 21; ++i) s = Step(s);
    SeedRnd(static_cast<int>(seed));
    EXPECT_EQ(static_cast<std::uint32_t>(Seed), s) << seed;
  }
  // The "no seed" value takes the clock.
  h.game.millis = 4321;
  SeedRnd(-37171650);
  const std::int32_t fromClock = Seed;
  SeedRnd(4321);
  EXPECT_EQ(Seed, fromClock);
}

TEST(Random, EqualSeedsGiveEqualSequences) {
  GameHarness h;
  SeedRnd(777);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(Rand(0, 100));
  SeedRnd(777);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Rand(0, 100), first[static_cast<std::size_t>(i)]);
}

TEST(Random, RandCoversLowToHighInclusive) {
  GameHarness h;
  struct Case {
    int low, high;
  };
  for (Case c : {Case{0, 3}, Case{2, 5}, Case{1, 2}, Case{0, 15}, Case{-3, 3}}) {
    // The extreme draws: 0 gives low, the largest draw gives high.
    Seed = StateBefore(0);
    EXPECT_EQ(Rand(c.low, c.high), c.low);
    Seed = StateBefore(0xffffff);
    EXPECT_EQ(Rand(c.low, c.high), c.high);
    std::set<int> seen;
    Seed = 1234;
    for (int i = 0; i < 4000; ++i) seen.insert(Rand(c.low, c.high));
    EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1);
    EXPECT_EQ(*seen.begin(), c.low);
    EXPECT_EQ(*seen.rbegin(), c.high);
  }
  // Rand(high) is Rand(0, high) from the same state.
  Seed = 99;
  const int a = Rand(15);
  Seed = 99;
  EXPECT_EQ(Rand(0, 15), a);
}

}  // namespace
