// Random values are drawn one statement at a time: the order of the draws is part of
// the game.
#include "game/app/effects.h"

#include <algorithm>
#include <cmath>

#include "framework/app/app_module.h"
#include "framework/runtime/angles.h"
#include "game/app/banks.h"
#include "game/app/random.h"
#include "game/globals.h"

namespace {

constexpr int kStarLimit = 500;  // counts from here on are refused

// Star floats.
constexpr int kLook = 0, kX = 1, kY = 2, kSpeed = 3, kAngle = 5, kSpin = 6;
// Particle floats (x, y, angle and spin as for stars).
constexpr int kKind = 0, kVelX = 3, kVelY = 4, kFloor = 5, kLife = 7, kColour = 8, kValue = 9;

constexpr int kNumberKind = 99;
constexpr int kBlockKind = 16;

// Both overloads turn a slot number into a pointer to that slot's first float. FreeParticle
// returns an offset that is already multiplied by kEffectFloats, so its result is added to the
// pool's data directly and must not go through here.
float* Slot(std::array<float, kEffectPool>& pool, int index) {
  return pool.data() + static_cast<std::size_t>(index) * kEffectFloats;
}
const float* Slot(const std::array<float, kEffectPool>& pool, int index) {
  return pool.data() + static_cast<std::size_t>(index) * kEffectFloats;
}

float NewLook() {
  return std::floor(Rnd() * 255.99f);
}
float NewSpeed() {
  return Rnd() * 0.6f + 0.2f;
}

}  // namespace

// A target channel below -122 keeps its earlier value. Each call closes an eighth of the gap: from
// 0 towards 80 the red goes 10, then 18.75. Since CLS2D also empties the list, this has to run
// before the frame's records are appended.
void Effects::DoBG(DrawList& draw, int r, int g, int b, float a) {
  if (r >= -122) bgTargetRed = static_cast<float>(r);
  if (g >= -122) bgTargetGreen = static_cast<float>(g);
  if (b >= -122) bgTargetBlue = static_cast<float>(b);
  bgEasedRed = bgEasedRed - (bgEasedRed - bgTargetRed) * 0.125f;
  bgEasedGreen = bgEasedGreen - (bgEasedGreen - bgTargetGreen) * 0.125f;
  bgEasedBlue = bgEasedBlue - (bgEasedBlue - bgTargetBlue) * 0.125f;
  // Exactly -123 stands for an alpha not given and means opaque.
  float alpha = a == -123 ? 1.0f : std::clamp(a, 0.0f, 1.0f);
  draw.CLS2D(bgEasedRed, bgEasedGreen, bgEasedBlue, alpha);
}

// Zero, or a count of kStarLimit and up, keeps the current count but still places the stars anew.
// The loops include starCount itself, so 100 gives 101 stars.
void Effects::ResetStars(int n) {
  if (n < 0) return;
  if (n > 0 && n < kStarLimit) starCount = n;
  SeedRnd(Millisecs());
  for (int i = 0; i <= starCount; ++i) {
    float* s = Slot(stars, i);
    s[kLook] = NewLook();
    s[kX] = (jscrw + 16) * Rnd() - 8;
    s[kY] = (jscrh + 16) * Rnd() - 8;
    s[kSpeed] = NewSpeed();
    s[kAngle] = Rnd() * 360;
    s[kSpin] = Rnd() - 0.5f;
  }
}

void Effects::DoStars(DrawList& draw, float dx, float dy) {
  SeedRnd(Millisecs());
  draw.ResetDraw();
  for (int i = 0; i <= starCount; ++i) {
    float* s = Slot(stars, i);
    s[kX] += dx * s[kSpeed];
    s[kY] += dy * s[kSpeed];
    // A star leaving one side comes back on the opposite side at a new place across.
    if (s[kX] < -16) {
      // Adding the full span keeps the overshoot: with jscrw at 640, -17 becomes 655, still within
      // the 656 limit, so the opposite test below does not throw the star back.
      s[kX] += jscrw + 32;
      s[kY] = (jscrh + 16) * Rnd() - 8;
      s[kSpeed] = NewSpeed();
      s[kLook] = NewLook();
    }
    if (s[kX] > jscrw + 16) {
      s[kX] -= jscrw + 32;
      s[kY] = (jscrh + 16) * Rnd() - 8;
      s[kSpeed] = NewSpeed();
      s[kLook] = NewLook();
    }
    if (s[kY] < -16) {
      s[kY] += jscrh + 32;
      s[kX] = (jscrw + 16) * Rnd() - 8;
      s[kSpeed] = NewSpeed();
      s[kLook] = NewLook();
    }
    if (s[kY] > jscrh + 16) {
      s[kY] -= jscrh + 32;
      s[kX] = (jscrw + 16) * Rnd() - 8;
      s[kSpeed] = NewSpeed();
      s[kLook] = NewLook();
    }
    s[kAngle] += s[kSpin];
    draw.drawState.alpha = s[kSpeed];  // the faster stars are the brighter ones
    draw.drawState.rotation = -s[kAngle];
    draw.DrawImg(Bank::kFlowers, s[kX], s[kY], static_cast<int>(s[kLook]) % 16);
  }
  draw.ResetDraw();
}

// Kind 0 marks a slot as free, so clearing that one float is enough; the count follows the same
// rules as in ResetStars.
void Effects::ResetParticles(int n) {
  if (n < 0) return;
  if (n > 0 && n < kStarLimit) particleCount = n;
  for (int i = 0; i <= particleCount; ++i) Slot(particles, i)[kKind] = 0;
}

// Returns the float offset of the highest free slot, or -1 when none is free.
int Effects::FreeParticle() const {
  int found = -1;
  for (int i = 0; i <= particleCount; ++i) {
    if (Slot(particles, i)[kKind] == 0) found = i * kEffectFloats;
  }
  return found;
}

// Angle 0 points up and 90 right, since y grows downward. Angle and speed left at kNoValue are
// drawn before the search for a slot, so a dropped particle still uses up those random numbers.
void Effects::ThrowParticle(float x, float y, int kind, int colour, float angle, float speed) {
  if (angle == kNoValue) angle = Rnd() * 360;
  if (speed == kNoValue) speed = Rnd() * 5 + 3;
  const int at = FreeParticle();
  if (at < 0) return;  // pool full: the particle is dropped
  float* p = particles.data() + at;
  p[kKind] = static_cast<float>(kind);
  p[kX] = x;
  p[kY] = y;
  p[kVelX] = std::sin(angle * kD2R) * speed;
  p[kVelY] = -std::cos(angle * kD2R) * speed;
  p[kAngle] = Rnd() * 360;
  p[kSpin] = Rnd() * 16 - 8;
  if (kind == 3) {
    // The bounce height lies within 16 units of the starting y.
    p[kFloor] = Rnd() * 32 - 16 + y;
    p[kSpin] = 0;
  }
  p[kLife] = Rnd() * 0.6f + 0.7f;
  p[kColour] = static_cast<float>(colour);
  p[kValue] = std::floor(Rnd() * 255.99f);
}

void Effects::AddParticle(int kind, float x, float y, float vx, float vy, float value, int colour,
                          float life) {
  const int at = FreeParticle();
  if (at < 0) return;
  float* p = particles.data() + at;
  p[kKind] = static_cast<float>(kind);
  p[kX] = x;
  p[kY] = y;
  p[kVelX] = vx;
  p[kVelY] = vy;
  p[kAngle] = std::floor(Rnd() * 360.99f);
  p[kSpin] = Rnd() * 14 - 7;
  // The extra 1 is the fading part: `life` is only the time spent at full alpha before it.
  p[kLife] = life + 1;
  p[kColour] = static_cast<float>(colour);
  p[kValue] = value;
}

void Effects::ShowPoints(int points, float x, float y) {
  // Starting at life 1, the number fades from the outset over about 100 calls and rises some 25
  // units; colour 3 is Ink's yellow.
  AddParticle(kNumberKind, x, y, 0, -0.25f, static_cast<float>(points), 3, 0);
}

void Effects::DoParticles(DrawList& draw, float size) {
  draw.ResetDraw();
  for (int i = 0; i <= particleCount; ++i) {
    float* p = Slot(particles, i);
    const auto kind = static_cast<int>(p[kKind]);
    if (p[kKind] <= 0) continue;
    p[kX] += p[kVelX];
    p[kY] += p[kVelY];
    p[kAngle] += p[kSpin];
    draw.drawState.rotation = kind == kNumberKind ? 0 : -p[kAngle];
    if (kind == 2) {
      p[kVelX] *= 0.95f;
      p[kVelY] += 0.2f;
    } else if (kind == 3) {
      p[kVelX] *= 0.98f;
      p[kVelY] += 0.2f;
      // Only the velocity changes, to an upward one; the position is not moved back to the floor.
      if (p[kY] > p[kFloor]) p[kVelY] = Rnd() * 2 - 3;  // bounces off its floor
    }
    draw.drawState.alpha = p[kLife] > 1 ? 1 : p[kLife];
    draw.drawState.sizeX = draw.drawState.sizeY = size;
    draw.Ink(static_cast<int>(p[kColour]), 1);
    if (kind >= 1 && kind <= 9) {
      draw.DrawImg(Bank::kParts, p[kX], p[kY], static_cast<int>(p[kValue]));
    } else if (kind == kBlockKind) {
      // Snaps to a grid of 16 units; floor keeps negative positions in step, so 37 gives 32 and -5
      // gives -16.
      draw.Rect(std::floor(p[kX] / 16) * 16, std::floor(p[kY] / 16) * 16, 16, 16);
    } else if (kind == kNumberKind) {
      draw.Text(p[kX], p[kY], String::FromInt(static_cast<long long>(p[kValue])), 1, 1, 0);
    }
    // From life 1, kind 4 lasts about 334 calls, blocks about 77 and the rest about 100.
    const float fade = kind == 4 ? 0.003f : kind == kBlockKind ? 0.013f : 0.01f;
    p[kLife] -= fade;
    // Frees the slot for FreeParticle.
    if (p[kLife] < 0) p[kKind] = 0;
  }
  draw.ResetDraw();
}
