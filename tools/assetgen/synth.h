// Building blocks for synthesised sound: oscillators that keep their phase, envelopes,
// noise, simple filters, note names, and the finishing steps (peak level, end fades).
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/assetgen/rng.h"

namespace assetgen {

inline constexpr int kRate = 44100;
using Buffer = std::vector<float>;

// MIDI note number of a name such as "C4", "F#3" or "Bb5" (A4 = 69); -1 if not a note.
int ParseNote(std::string_view name);
inline double NoteHz(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
inline double DbToGain(double db) {
  return std::pow(10.0, db / 20.0);
}

// An oscillator: call one of the wave functions once per sample with the current pitch.
// Square and saw are band-limited with PolyBLEP so high notes do not fizz.
class Osc {
 public:
  double Sine(double hz);
  double Triangle(double hz);
  double Square(double hz, double duty = 0.5);
  double Saw(double hz);
  void Reset(double phase = 0) { phase_ = phase; }

 private:
  double Advance(double hz);
  double phase_ = 0;  // 0..1
};

class Noise {
 public:
  explicit Noise(uint64_t seed) : rng_(seed) {}
  double White() { return rng_.Unit() * 2.0 - 1.0; }

 private:
  Rng rng_;
};

// One-pole low-pass and high-pass filters; the cut-off can change every sample.
class OnePole {
 public:
  double LowPass(double x, double hz);
  double HighPass(double x, double hz) { return x - LowPass(x, hz); }

 private:
  double y_ = 0;
};

// Attack, decay, sustain level and release in seconds; `gate` is how long the note is
// held. Attack and release are raised-cosine ramps, so they start and end without a step.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.05;
  double At(double t, double gate) const;
  double Length(double gate) const { return gate + release; }
};

// A raised-cosine ramp from 0 at t = 0 to 1 at t = length.
double Ramp(double t, double length);

// Scales the buffer so its largest sample has magnitude `peak` (linear, 0..1).
void NormalizePeak(Buffer& b, double peak);
// Fades the first and last stretches to exactly zero.
void FadeEnds(Buffer& b, double inSeconds, double outSeconds);
inline size_t Samples(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kRate));
}

}  // namespace assetgen
