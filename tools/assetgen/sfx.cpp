// The game's sound effects, synthesised: short, soft-edged, peaking at -3 dBFS. The game
// plays them at rates 0.8-1.2 and up to 24 at once, so each is brief and clean.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "tools/assetgen/audio.h"

namespace assetgen {
namespace {

// Synthesises the numbered effects and writes them as WAV files. A recipe passes Render a function
// of time that combines oscillators, filtered noise and envelopes; the melodic ones build notes or
// bells and lay them on a timeline with Mix. WriteSoundEffects hands the results to Finish, which
// fades the ends and scales the peak to this level. Gains inside a recipe therefore set the
// balance between its layers, not the loudness of the file.
constexpr double kPeakDb = -3.0;

// Renders `seconds` of sound, calling fn(t) for each sample.
Buffer Render(double seconds, const std::function<double(double)>& fn) {
  Buffer b(Samples(seconds));
  // Samples run strictly in order, once each: the oscillators, noise and filters the callers
  // capture get no time argument and move on by one step per call.
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(fn(double(i) / kRate));
  return b;
}

void Mix(Buffer& into, const Buffer& add, double at, double gain = 1.0) {
  const size_t start = Samples(at);
  // Growing with zeros lets a recipe start from an empty buffer and add overlapping sounds in
  // whatever order.
  if (into.size() < start + add.size()) into.resize(start + add.size(), 0.0f);
  for (size_t i = 0; i < add.size(); ++i) into[start + i] += static_cast<float>(add[i] * gain);
}

// Exponential glide from f0 to f1 with time constant tau.
double Glide(double t, double f0, double f1, double tau) {
  return f1 + (f0 - f1) * std::exp(-t / tau);
}

// A quick attack then an exponential decay with time constant tau.
double Pluck(double t, double attack, double tau) {
  return Ramp(t, attack) * std::exp(-t / tau);
}

Buffer Pop() {
  Osc o;
  return Render(0.09, [&](double t) {
    const double f = Glide(t, 1150, 330, 0.018);
    return Pluck(t, 0.002, 0.022) * (o.Sine(f) * 0.85 + 0.15 * std::sin(4 * M_PI * f * t));
  });
}

// The turns: a short blip sliding up (dir 1) or down (dir -1), triangle with a little square.
Buffer Turn(int dir) {
  Osc tri, sq;
  OnePole lp;
  const double lo = 620, hi = 930, len = 0.075;
  return Render(len, [&](double t) {
    const double u = t / len;
    // An exponential sweep covers equal musical intervals in equal times: halfway, either
    // direction passes 620 * sqrt(1.5), about 759 Hz.
    const double f = dir > 0 ? lo * std::pow(hi / lo, u) : hi * std::pow(lo / hi, u);
    const double env = Ramp(t, 0.003) * (1.0 - Ramp(t - (len - 0.03), 0.03));
    const double v = 0.75 * tri.Triangle(f) + 0.25 * sq.Square(f, 0.5);
    return env * lp.LowPass(v, 5000);
  });
}

Buffer Tick() {
  Osc o;
  Noise n(41);
  OnePole hp;
  return Render(0.035, [&](double t) {
    const double tone = o.Sine(Glide(t, 1700, 1250, 0.01)) * Pluck(t, 0.002, 0.008);
    const double click = hp.HighPass(n.White(), 3000) * Pluck(t, 0.002, 0.004) * 0.5;
    return (tone + click) * (1.0 - Ramp(t - 0.025, 0.01));
  });
}

Buffer Thud() {
  Osc o;
  Noise n(7);
  OnePole lp;
  return Render(0.14, [&](double t) {
    // The pitch settles faster than the level: after 30 ms it is 52 + 123 / e, about 97 Hz, on its
    // way from 175 to 52.
    const double body = o.Sine(Glide(t, 175, 52, 0.03)) * Pluck(t, 0.003, 0.045);
    const double dust = lp.LowPass(n.White(), 900) * Pluck(t, 0.002, 0.014) * 1.4;
    return (body + dust) * (1.0 - Ramp(t - 0.1, 0.04));
  });
}

Buffer Tap() {
  Osc o;
  Noise n(19);
  OnePole lp, hp;
  return Render(0.065, [&](double t) {
    const double body = o.Sine(Glide(t, 430, 190, 0.015)) * Pluck(t, 0.002, 0.018);
    const double knock = lp.LowPass(hp.HighPass(n.White(), 600), 2600) * Pluck(t, 0.002, 0.007) * 0.9;
    return (body + knock) * (1.0 - Ramp(t - 0.045, 0.02));
  });
}

// A soft square-and-triangle note for the melodic effects.
Buffer Note(double midi, double gate, const Adsr& env, double vibrato = 0, double droop = 0) {
  Osc sq, tri, lfo;
  OnePole lp;
  return Render(env.Length(gate), [&](double t) {
    // Bend is in semitones. The vibrato grows in over 150 ms, and the droop starts halfway through
    // the gate, so for a gate of 0.5 it begins at 0.25 s.
    const double bend = vibrato * Ramp(t, 0.15) * lfo.Sine(5.5) - droop * Ramp(t - gate * 0.5, gate);
    const double f = NoteHz(midi + bend);
    const double v = 0.55 * sq.Square(f, 0.5) + 0.6 * tri.Triangle(f);
    return env.At(t, gate) * lp.LowPass(v, 3200);
  });
}

// A bell: a sine with a quieter octave and an inharmonic partial, decaying.
Buffer Bell(double midi, double length, double tau) {
  Osc a, b, c;
  const double f = NoteHz(midi);
  return Render(length, [&](double t) {
    // The 2.76 partial has a 50 ms decay on top of the shared one, so with tau 0.09 it falls with
    // a constant near 32 ms and only colours the strike.
    const double v = a.Sine(f) + 0.35 * b.Sine(2 * f) + 0.12 * c.Sine(2.76 * f) * std::exp(-t / 0.05);
    return v * Pluck(t, 0.003, tau) * (1.0 - Ramp(t - (length - 0.04), 0.04));
  });
}

Buffer GameOver() {
  const Adsr env{0.006, 0.12, 0.7, 0.12};
  Buffer out;
  Mix(out, Note(ParseNote("G4"), 0.22, env), 0.0);
  Mix(out, Note(ParseNote("Eb4"), 0.22, env), 0.27);
  // The last note is held longer, with a vibrato, and sags towards 0.6 semitone flat.
  Mix(out, Note(ParseNote("C4"), 0.5, {0.006, 0.2, 0.6, 0.2}, 0.25, 0.6), 0.54);
  return out;
}

Buffer ClearFound() {
  Buffer out;
  const char* notes[] = {"C6", "E6", "G6", "C7"};
  // Starts are 55 ms apart and bells last 300 ms, so all four overlap; the last ends at 0.465 s,
  // just after the shimmer's 0.46 s.
  for (int i = 0; i < 4; ++i) Mix(out, Bell(ParseNote(notes[i]), 0.3, 0.09), 0.055 * i, 0.6);
  // A soft high shimmer over the top.
  Osc s1, s2, trem;
  Mix(out,
      Render(0.42,
             [&](double t) {
               const double env = Ramp(t, 0.05) * (1.0 - Ramp(t - 0.18, 0.24));
               return env * (0.5 + 0.5 * trem.Sine(28)) * (s1.Sine(NoteHz(96)) + s2.Sine(NoteHz(103))) * 0.12;
             }),
      0.04);
  return out;
}

Buffer Whoosh() {
  Noise n(5);
  OnePole lp1, lp2, hp;
  const double len = 0.45;
  return Render(len, [&](double t) {
    const double u = t / len;
    // The cutoff peaks at 4100 Hz where u^0.8 is 0.5, near u = 0.42, a little ahead of the
    // loudness peak at u = 0.5.
    const double cutoff = 300 + 3800 * std::sin(M_PI * std::pow(u, 0.8));
    const double v = lp2.LowPass(lp1.LowPass(hp.HighPass(n.White(), 200), cutoff), cutoff);
    return v * std::pow(std::sin(M_PI * u), 1.5) * 2.0;
  });
}

Buffer Jingle() {
  const Adsr quick{0.004, 0.06, 0.65, 0.06};
  Buffer out;
  const char* run[] = {"G4", "C5", "E5", "G5", "E5"};
  for (int i = 0; i < 5; ++i) Mix(out, Note(ParseNote(run[i]), 0.085, quick), 0.11 * i, 0.8);
  // The run's last start is 0.44 s, so 0.55 keeps the 0.11 s beat; the bell and bass below share
  // that start.
  Mix(out, Note(ParseNote("C6"), 0.45, {0.005, 0.15, 0.6, 0.3}, 0.2), 0.55, 0.8);
  Mix(out, Bell(ParseNote("C6"), 0.6, 0.2), 0.55, 0.25);
  // A warm bass under the last note.
  Osc bass;
  const Adsr low{0.01, 0.2, 0.7, 0.3};
  Mix(out, Render(low.Length(0.45), [&](double t) { return low.At(t, 0.45) * bass.Triangle(NoteHz(48)); }),
      0.55, 0.6);
  return out;
}

Buffer DingDong() {
  Buffer out;
  Mix(out, Bell(ParseNote("G5"), 0.13, 0.06), 0.0);
  Mix(out, Bell(ParseNote("C6"), 0.15, 0.07), 0.075);
  return out;
}

Buffer ClickBlip() {
  Osc o;
  OnePole lp;
  return Render(0.05, [&](double t) {
    const double f = t < 0.012 ? 1050 : 1400;
    return lp.LowPass(o.Square(f, 0.5), 4200) * Pluck(t, 0.002, 0.013) * (1.0 - Ramp(t - 0.035, 0.015));
  });
}

void Finish(const fs::path& dir, int number, Buffer b) {
  // Fading comes first so the peak is measured on the samples that get written.
  FadeEnds(b, 0.001, 0.004);
  NormalizePeak(b, DbToGain(kPeakDb));
  char name[16];
  std::snprintf(name, sizeof name, "%03d.wav", number);
  WriteWav(dir / name, b);
}

}  // namespace

// The numbers become file names, 1 giving 001.wav, so changing one renames the file.
void WriteSoundEffects(const fs::path& sfxDir) {
  Finish(sfxDir, 1, Pop());
  Finish(sfxDir, 2, Turn(1));
  Finish(sfxDir, 3, Turn(-1));
  Finish(sfxDir, 4, Tick());
  Finish(sfxDir, 5, Thud());
  Finish(sfxDir, 6, Tap());
  Finish(sfxDir, 10, GameOver());
  Finish(sfxDir, 11, ClearFound());
  Finish(sfxDir, 95, Whoosh());
  Finish(sfxDir, 96, Jingle());
  Finish(sfxDir, 98, DingDong());
  Finish(sfxDir, 99, ClickBlip());
}

}  // namespace assetgen
