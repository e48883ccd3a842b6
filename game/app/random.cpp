/*
 * Each number drawn here comes from Rnd(), which moves the shared Seed on once, so equal seeds and
 * an equal order of calls repeat the same sequence.
 */
#include "game/app/random.h"

#include <cmath>

#include "framework/app/app_module.h"

std::int32_t Seed = kInitialSeed;

namespace {
constexpr int kSeedNoValue = -37171650;  // SeedRnd's "no seed given"
constexpr int kSeedRounds = 21;
}  // namespace

std::int32_t NextSeed(std::int32_t seed) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) * 1664525u + 1013904223u);
}

float Rnd() {
  Seed = NextSeed(Seed);
  return static_cast<float>(static_cast<std::uint32_t>(Seed) >> 8) * (1.0f / 16777216.0f);
}

float Rnd(float low, float high) {
  return low + (high - low) * Rnd();
}

float Rnd(float range) {
  return Rnd() * range;
}

void SeedRnd(int seed) {
  if (seed == kSeedNoValue) seed = Millisecs();
  std::int32_t s = seed;
  for (int i = 0; i < kSeedRounds; ++i) s = NextSeed(s);
  Seed = s;
}

int Rand(int low, int high) {
  // Rand(1, 6) floors a value from 1 to just under 6.99, so 6 can come up and 7 cannot.
  float range = static_cast<float>(high) + 0.99f - static_cast<float>(low);
  return static_cast<int>(std::floor(static_cast<float>(low) + range * Rnd()));
}
