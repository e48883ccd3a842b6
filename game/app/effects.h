// The background and its effects: the background colour easing toward a target, stars
// drifting behind the play field, short-lived particles (sprites, blocks and rising
// score numbers), and the options gear's turn that the menu, the pause screen and the
// options box share. Stars and particles live in fixed float pools of 10 floats each.
#pragma once

#include <array>

#include "game/app/draw_list.h"

inline constexpr int kEffectFloats = 10;  // floats per star or particle
inline constexpr int kEffectPool = 5100;  // 510 stars or particles

class Effects {
 public:
  // Eases the background an eighth of the way to the target (a component below -122
  // keeps its target) and starts the frame's list with it; alpha -123 is opaque.
  void DoBG(DrawList& draw, int r, int g, int b, float a);

  void ResetStars(int n);
  void DoStars(DrawList& draw, float dx, float dy);
  void ResetParticles(int n);
  // The float index of the last free particle, or -1 when the pool is full.
  int FreeParticle() const;
  void ThrowParticle(float x, float y, int kind, int colour, float angle = kNoValue, float speed = kNoValue);
  void AddParticle(int kind, float x, float y, float vx, float vy, float value, int colour, float life);
  // A rising number of points at (x, y).
  void ShowPoints(int points, float x, float y);
  void DoParticles(DrawList& draw, float size);

  float bgTargetRed = 0, bgTargetGreen = 0, bgTargetBlue = 0;
  float bgEasedRed = 0, bgEasedGreen = 0, bgEasedBlue = 0;
  std::array<float, kEffectPool> stars{};
  int starCount = 100;  // highest star index in use
  std::array<float, kEffectPool> particles{};
  int particleCount = 250;
  float gearAngle = 0;
};
