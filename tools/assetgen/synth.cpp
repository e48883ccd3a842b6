// Oscillators, filters, envelopes and level helpers used by the effects and the tunes.
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cctype>

namespace assetgen {
namespace {

// PolyBLEP: subtracts the step's aliasing near a discontinuity of a naive wave.
double PolyBlep(double t, double dt) {
  // Here t is the phase since the step and dt the phase advance per sample. The correction covers
  // one sample on each side of the step; at t = 0 it is -1, which puts a rising square edge at 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

int ParseNote(std::string_view name) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return -1;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return -1;
  int note = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++note;
    ++i;
  } else if (name[i] == 'b') {
    --note;
    ++i;
  }
  if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
  const int octave = name[i] - '0';
  // C4 gives 12 * 5 + 0 = 60 and A4 gives 69. Only one octave digit is read, and anything after it
  // is ignored.
  return 12 * (octave + 1) + note;
}

double Osc::Advance(double hz) {
  phase_ += hz / kRate;
  // Subtracting the floor wraps the phase back to 0..1, even after a jump of several cycles.
  phase_ -= std::floor(phase_);
  return phase_;
}

// Uses the phase from before the advance, so the first sample after a reset sits exactly at the
// reset phase.
double Osc::Sine(double hz) {
  const double p = phase_;
  Advance(hz);
  return std::sin(2 * M_PI * p);
}

double Osc::Triangle(double hz) {
  const double p = phase_;
  Advance(hz);
  return 1.0 - 4.0 * std::fabs(p - 0.5);
}

double Osc::Square(double hz, double duty) {
  const double p = phase_;
  const double dt = hz / kRate;
  Advance(hz);
  double v = p < duty ? 1.0 : -1.0;
  v += PolyBlep(p, dt);
  // Shifts the phase so the falling edge at duty lies at 0; its correction is subtracted because
  // the wave steps down there.
  double q = p - duty;
  q -= std::floor(q);
  v -= PolyBlep(q, dt);
  return v;
}

double Osc::Saw(double hz) {
  const double p = phase_;
  const double dt = hz / kRate;
  Advance(hz);
  return 2.0 * p - 1.0 - PolyBlep(p, dt);
}

double OnePole::LowPass(double x, double hz) {
  const double a = 1.0 - std::exp(-2.0 * M_PI * hz / kRate);
  y_ += a * (x - y_);
  return y_;
}

double Ramp(double t, double length) {
  if (t <= 0) return 0;
  // With the check above, this also handles a zero length without dividing by it.
  if (t >= length) return 1;
  return 0.5 - 0.5 * std::cos(M_PI * t / length);
}

double Adsr::At(double t, double gate) const {
  if (t < 0) return 0;
  auto held = [&](double u) {
    if (u < attack) return Ramp(u, attack);
    const double d = u - attack;
    if (d < decay) return 1.0 + (sustain - 1.0) * Ramp(d, decay);
    return sustain;
  };
  if (t < gate) return held(t);
  // Release starts from the level reached at the gate, so a note let go during its attack fades
  // without a jump.
  const double level = held(gate);
  return level * (1.0 - Ramp(t - gate, release));
}

void NormalizePeak(Buffer& b, double peak) {
  float top = 0;
  for (float s : b) top = std::max(top, std::fabs(s));
  // A silent or empty buffer is left alone, which avoids dividing by zero.
  if (top <= 0) return;
  const float k = static_cast<float>(peak / top);
  for (float& s : b) s *= k;
}

void FadeEnds(Buffer& b, double inSeconds, double outSeconds) {
  const size_t in = std::min(b.size(), Samples(inSeconds));
  const size_t out = std::min(b.size(), Samples(outSeconds));
  // The ramp is 0 at i = 0, so the outermost sample becomes exactly zero. In a short buffer the
  // two fades may overlap and multiply.
  for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(Ramp(double(i), double(in)));
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(Ramp(double(i), double(out)));
}

}  // namespace assetgen
