// The one random generator of the program: a 32-bit linear congruential generator whose
// results carry 24 random bits, exact in single precision.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kInitialSeed = 1234;

// The generator state; all arithmetic wraps modulo 2^32.
extern std::int32_t Seed;

// Advances the state once.
std::int32_t NextSeed(std::int32_t seed);
float Rnd();                       // [0, 1)
float Rnd(float low, float high);  // low + (high - low) * Rnd()
float Rnd(float range);            // Rnd() * range
// Seeds the generator (21 steps past `seed`; -37171650 seeds from the clock).
void SeedRnd(int seed);
// A whole number from low to high, each about equally likely.
int Rand(int low, int high);
inline int Rand(int high) {
  return Rand(0, high);
}
