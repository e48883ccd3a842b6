// Stars drifting behind the play field and short-lived particles (sprites, blocks and
// rising score numbers), both in fixed float pools of 10 floats per object. Random
// values are drawn one statement at a time: the order of the draws is part of the game.
#include <cmath>

#include "framework/app/app_module.h"
#include "game/app/banks.h"
#include "game/app/random.h"
#include "game/my_app.h"

namespace {

constexpr int kStarLimit = 500;  // counts from here on are refused

// Star floats.
constexpr int kLook = 0, kX = 1, kY = 2, kSpeed = 3, kAngle = 5, kSpin = 6;
// Particle floats (x, y, angle and spin as for stars).
constexpr int kKind = 0, kVelX = 3, kVelY = 4, kFloor = 5, kLife = 7, kColour = 8, kValue = 9;

constexpr int kNumberKind = 99;
constexpr int kBlockKind = 16;

float* Slot(std::array<float, kEffectPool>& pool, int index) {
  return pool.data() + static_cast<std::size_t>(index) * kEffectFloats;
}

float NewLook() {
  return std::floor(Rnd() * 255.99f);
}
float NewSpeed() {
  return Rnd() * 0.6f + 0.2f;
}

}  // namespace

void MyApp::ResetStars(int n) {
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

void MyApp::DoStars(float dx, float dy) {
  SeedRnd(Millisecs());
  ResetDraw();
  for (int i = 0; i <= starCount; ++i) {
    float* s = Slot(stars, i);
    s[kX] += dx * s[kSpeed];
    s[kY] += dy * s[kSpeed];
    // A star leaving one side comes back on the opposite side at a new place across.
    if (s[kX] < -16) {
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
    drawState.alpha = s[kSpeed];  // the faster stars are the brighter ones
    drawState.rotation = -s[kAngle];
    DrawImg(Bank::kFlowers, s[kX], s[kY], static_cast<int>(s[kLook]) % 16);
  }
  ResetDraw();
}

void MyApp::ResetParticles(int n) {
  if (n < 0) return;
  if (n > 0 && n < kStarLimit) particleCount = n;
  for (int i = 0; i <= particleCount; ++i) Slot(particles, i)[kKind] = 0;
}

int MyApp::FreeParticle() {
  int found = -1;
  for (int i = 0; i <= particleCount; ++i) {
    if (Slot(particles, i)[kKind] == 0) found = i * kEffectFloats;
  }
  return found;
}

void MyApp::ThrowParticle(float x, float y, int kind, int colour, float angle, float speed) {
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
    p[kFloor] = Rnd() * 32 - 16 + y;
    p[kSpin] = 0;
  }
  p[kLife] = Rnd() * 0.6f + 0.7f;
  p[kColour] = static_cast<float>(colour);
  p[kValue] = std::floor(Rnd() * 255.99f);
}

void MyApp::AddParticle(int kind, float x, float y, float vx, float vy, float value, int colour, float life) {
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
  p[kLife] = life + 1;
  p[kColour] = static_cast<float>(colour);
  p[kValue] = value;
}

void MyApp::Gimme(int points, float x, float y) {
  score += points;
  AddParticle(kNumberKind, x, y, 0, -0.25f, static_cast<float>(points), 3, 0);
}

void MyApp::DoParticles(float size) {
  ResetDraw();
  for (int i = 0; i <= particleCount; ++i) {
    float* p = Slot(particles, i);
    const auto kind = static_cast<int>(p[kKind]);
    if (p[kKind] <= 0) continue;
    p[kX] += p[kVelX];
    p[kY] += p[kVelY];
    p[kAngle] += p[kSpin];
    drawState.rotation = kind == kNumberKind ? 0 : -p[kAngle];
    if (kind == 2) {
      p[kVelX] *= 0.95f;
      p[kVelY] += 0.2f;
    } else if (kind == 3) {
      p[kVelX] *= 0.98f;
      p[kVelY] += 0.2f;
      if (p[kY] > p[kFloor]) p[kVelY] = Rnd() * 2 - 3;  // bounces off its floor
    }
    drawState.alpha = p[kLife] > 1 ? 1 : p[kLife];
    drawState.sizeX = drawState.sizeY = size;
    Ink(static_cast<int>(p[kColour]), 1);
    if (kind >= 1 && kind <= 9) {
      DrawImg(Bank::kParts, p[kX], p[kY], static_cast<int>(p[kValue]));
    } else if (kind == kBlockKind) {
      Rect(std::floor(p[kX] / 16) * 16, std::floor(p[kY] / 16) * 16, 16, 16);
    } else if (kind == kNumberKind) {
      Text(p[kX], p[kY], String::FromInt(static_cast<long long>(p[kValue])), 1, 1, 0);
    }
    const float fade = kind == 4 ? 0.003f : kind == kBlockKind ? 0.013f : 0.01f;
    p[kLife] -= fade;
    if (p[kLife] < 0) p[kKind] = 0;
  }
  ResetDraw();
}
