// The tracker's renderer: reads each channel's pattern tokens into note events, renders
// them with the channel's instrument into a circular buffer the length of the tune, adds
// the echo, pans and mixes.
#include "tools/assetgen/music.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace assetgen {
namespace {

// Turns a song into left and right sample buffers, one channel at a time. RenderSong has
// ChannelEvents read the pattern tokens into Events timed in steps, then RenderNote or RenderDrum
// adds each sound to a mono buffer through Ring, where tails past the end wrap to the start so the
// tune can loop. The finished mono buffer feeds Echo, and both are panned into the shared outputs.
// An Event fills notes on pitched channels and drums on drum channels. Bad tune data ends the
// process through Fail.
struct Event {
  long step = 0;    // first step
  long length = 0;  // steps held
  std::vector<int> notes;
  std::string drums;
};

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "frobble-assetgen: tune data: %s\n", why.c_str());
  std::exit(1);
}

// Splits on whitespace, so patterns may be spaced freely. The count must be exactly 16 because
// ChannelEvents indexes tokens 0 to 15 without checking.
std::vector<std::string> Tokens(const std::string& pattern) {
  std::istringstream in(pattern);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  if (out.size() != 16) Fail("pattern \"" + pattern + "\" has " + std::to_string(out.size()) + " steps");
  return out;
}

// Reads a channel's bars into events.
std::vector<Event> ChannelEvents(const Song& song, size_t channel) {
  std::vector<Event> events;
  // Points into events, whose storage push_back may move, so it is set again after each push.
  Event* open = nullptr;  // the note a "-" extends
  const bool drums = song.channels[channel].instrument == Instrument::kDrums;
  for (size_t bar = 0; bar < song.order.size(); ++bar) {
    const Cell& cell = song.order[bar].at(channel);
    // A cell with no pattern name is a bar of rests, which also ends a note held from the bar
    // before.
    std::vector<std::string> tokens(16, ".");
    if (!cell.pattern.empty()) {
      const auto it = song.patterns.find(cell.pattern);
      if (it == song.patterns.end()) Fail("no pattern " + cell.pattern);
      tokens = Tokens(it->second);
    }
    for (size_t s = 0; s < 16; ++s) {
      const std::string& t = tokens[s];
      const long step = long(bar * 16 + s);
      if (t == "-") {
        // open survives the bar line, so a note on step 14 followed by "-" on 15, 16 and 17 gets
        // length 4. With nothing open, "-" acts as a rest.
        if (open) ++open->length;
        continue;
      }
      open = nullptr;
      if (t == ".") continue;
      Event e;
      e.step = step;
      e.length = 1;
      if (drums) {
        e.drums = t;
      } else {
        const char last = t.back();
        const bool chord = last == 'M' || last == 'm';
        const int root = ParseNote(chord ? t.substr(0, t.size() - 1) : t);
        // Tested before transposing, since a negative result from ParseNote marks an error and a
        // transpose could hide it.
        if (root < 0) Fail("bad note " + t);
        const int base = root + cell.transpose;
        e.notes = {base};
        // Root, third and fifth in semitones: a root of 60 transposed by -2 gives 58, 62, 65 for M
        // and 58, 61, 65 for m.
        if (chord) e.notes = {base, base + (last == 'M' ? 4 : 3), base + 7};
      }
      events.push_back(e);
      open = &events.back();
    }
  }
  return events;
}

// Adds a rendered sound into the circular buffer at `start`.
class Ring {
 public:
  explicit Ring(Buffer& b) : b_(b) {}
  // Adds rather than overwrites, so overlapping sounds mix. In a buffer of 100 samples, start 90
  // and i 15 land on index 5. The buffer must not be empty, as the modulo would divide by zero.
  void Add(size_t start, size_t i, double v) { b_[(start + i) % b_.size()] += static_cast<float>(v); }

 private:
  Buffer& b_;
};

// The instruments: each renders one note event into the ring from `start`, held for `gate`
// seconds and then released.
void RenderSquareLead(const Event& e, size_t start, double gate, Ring& out) {
  const int n = e.notes.front();
  const Adsr env{0.005, 0.12, 0.55, 0.08};
  Osc a, b, lfo;
  OnePole lp;
  const size_t len = Samples(env.Length(gate));
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / kRate;
    const double vib = 0.12 * Ramp(t - 0.1, 0.1) * lfo.Sine(5.5);
    const double hz = NoteHz(n + vib);
    const double v = 0.6 * a.Square(hz, 0.5) + 0.4 * b.Square(hz, 0.25);
    out.Add(start, i, env.At(t, gate) * lp.LowPass(v, 4200));
  }
}

void RenderBellLead(const Event& e, size_t start, double gate, Ring& out) {
  const int n = e.notes.front();
  const Adsr env{0.008, 0.35, 0.45, 0.3};
  Osc a, b, c, lfo;
  const size_t len = Samples(env.Length(gate));
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / kRate;
    const double hz = NoteHz(n + 0.08 * Ramp(t - 0.15, 0.15) * lfo.Sine(5));
    // The octave partial dies away with a 0.3 s time constant while the others follow the envelope
    // alone, so the note starts bright and mellows.
    const double v = a.Sine(hz) + 0.3 * b.Sine(2 * hz) * std::exp(-t / 0.3) + 0.12 * c.Triangle(3 * hz);
    out.Add(start, i, env.At(t, gate) * v);
  }
}

void RenderTriangleBass(const Event& e, size_t start, double gate, Ring& out) {
  const double f = NoteHz(e.notes.front());
  const Adsr env{0.004, 0.08, 0.75, 0.04};
  Osc a, sub;
  const size_t len = Samples(env.Length(gate));
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / kRate;
    out.Add(start, i, env.At(t, gate) * (a.Triangle(f) + 0.3 * sub.Sine(f)));
  }
}

void RenderPulseBass(const Event& e, size_t start, double gate, Ring& out) {
  const double f = NoteHz(e.notes.front());
  const Adsr env{0.003, 0.1, 0.6, 0.05};
  Osc a, b;
  OnePole lp1, lp2;
  const size_t len = Samples(env.Length(gate));
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / kRate;
    // The cutoff falls from 1900 at the start towards 300, passing about 889 after 0.07 s, which
    // gives each note its bite.
    const double cutoff = 300 + 1600 * std::exp(-t / 0.07);
    const double v = 0.6 * a.Saw(f) + 0.4 * b.Square(f / 2, 0.5);
    out.Add(start, i, env.At(t, gate) * lp2.LowPass(lp1.LowPass(v, cutoff), cutoff * 1.5));
  }
}

void RenderPluck(const Event& e, size_t start, double gate, Ring& out) {
  const double f = NoteHz(e.notes.front());
  const Adsr env{0.003, 0.15, 0.2, 0.12};
  Osc a;
  OnePole lp;
  const size_t len = Samples(env.Length(gate));
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / kRate;
    const double cutoff = 800 + 2400 * std::exp(-t / 0.05);
    out.Add(start, i, env.At(t, gate) * lp.LowPass(a.Square(f, 0.25), cutoff));
  }
}

// The pad plays every note of its chord, each as three detuned voices.
void RenderPad(const Event& e, size_t start, double gate, Ring& out) {
  const Adsr env{0.25, 0.3, 0.8, 0.45};
  const size_t len = Samples(env.Length(gate));
  // Each note has its own oscillators and filters, and the notes are summed without dividing by
  // their number, so a chord comes out stronger than a single note.
  for (int note : e.notes) {
    Osc voices[3];
    const double detune[3] = {-0.08, 0.0, 0.08};
    OnePole lp1, lp2;
    for (int v = 0; v < 3; ++v) voices[v].Reset(0.31 * v);
    for (size_t i = 0; i < len; ++i) {
      const double t = double(i) / kRate;
      double s = 0;
      for (int v = 0; v < 3; ++v) s += voices[v].Saw(NoteHz(note + detune[v]));
      out.Add(start, i, env.At(t, gate) * lp2.LowPass(lp1.LowPass(s / 3, 1400), 1800) / 1.7);
    }
  }
}

// Only the pad reads the whole notes list; the other instruments take the front, so a chord token
// sounds just its root there.
void RenderNote(Instrument inst, const Event& e, size_t start, double gate, Ring& out) {
  switch (inst) {
    case Instrument::kSquareLead:
      return RenderSquareLead(e, start, gate, out);
    case Instrument::kBellLead:
      return RenderBellLead(e, start, gate, out);
    case Instrument::kTriangleBass:
      return RenderTriangleBass(e, start, gate, out);
    case Instrument::kPulseBass:
      return RenderPulseBass(e, start, gate, out);
    case Instrument::kPluck:
      return RenderPluck(e, start, gate, out);
    case Instrument::kPad:
      return RenderPad(e, start, gate, out);
    case Instrument::kDrums:
      break;  // drums are rendered hit by hit
  }
}

// Setting bit 0x20 turns an ASCII capital into its lowercase letter, so K and k share a case and
// differ only in level, 1.0 against 0.75.
void RenderDrum(char kind, size_t start, Ring& out, uint64_t seed) {
  Noise noise(seed);
  Osc body;
  OnePole hp, lp;
  const bool accent = kind >= 'A' && kind <= 'Z';
  const double level = accent ? 1.0 : 0.75;
  switch (kind | 0x20) {
    case 'k':  // soft kick: a sine dropping in pitch
      for (size_t i = 0, n = Samples(0.22); i < n; ++i) {
        const double t = double(i) / kRate;
        // Falls from 130 Hz at the start towards 45, reaching about 76 after 0.03 s.
        const double hz = 45 + 85 * std::exp(-t / 0.03);
        out.Add(start, i, level * body.Sine(hz) * Ramp(t, 0.002) * std::exp(-t / 0.07));
      }
      break;
    case 's':  // snare: band of noise over a short tone
      for (size_t i = 0, n = Samples(0.16); i < n; ++i) {
        const double t = double(i) / kRate;
        const double rattle = lp.LowPass(hp.HighPass(noise.White(), 1200), 6000) * std::exp(-t / 0.045);
        const double tone = 0.4 * body.Sine(190 - 30 * t) * std::exp(-t / 0.03);
        out.Add(start, i, level * 0.6 * (rattle + tone) * Ramp(t, 0.001) * (1 - Ramp(t - 0.13, 0.03)));
      }
      break;
    case 'h':
    case 'o': {  // hats: high-passed noise, short or open
      const double tau = (kind | 0x20) == 'h' ? 0.018 : 0.09;
      // Five time constants, 0.09 s for h and 0.45 s for o, by which the noise has decayed to
      // under 1%. The last fifth is faded so the cut does not click.
      const double len = tau * 5;
      for (size_t i = 0, n = Samples(len); i < n; ++i) {
        const double t = double(i) / kRate;
        const double v = hp.HighPass(noise.White(), 7000) * std::exp(-t / tau);
        out.Add(start, i, level * 0.35 * v * Ramp(t, 0.0008) * (1 - Ramp(t - len * 0.8, len * 0.2)));
      }
      break;
    }
    default:
      Fail(std::string("unknown drum ") + kind);
  }
}

// A feedback echo over the whole circular buffer; two rounds so the wrap is in steady state.
Buffer Echo(const Buffer& dry, size_t delay, double feedback) {
  Buffer wet(dry.size(), 0.0f);
  const size_t n = dry.size();
  // The first round starts with wet silent, so early samples lack echoes from the end of the tune;
  // the second recomputes them from what the first left. Samples are assigned, not added, so
  // nothing doubles.
  for (size_t k = 0; k < 2 * n; ++k) {
    const size_t i = k % n;
    // Adding n first keeps the unsigned subtraction from going below zero: n 100, i 5 and delay 30
    // give 75.
    const size_t j = (i + n - delay % n) % n;
    wet[i] = static_cast<float>(dry[j] + feedback * wet[j]);
  }
  return wet;
}

}  // namespace

void RenderSong(const Song& song, Buffer& left, Buffer& right) {
  // Four steps to a beat: at 120 bpm a step lasts 0.125 s. Rounding once to whole samples keeps
  // every step equal and the buffer an exact number of steps.
  const size_t step = static_cast<size_t>(std::lround(kRate * 60.0 / song.bpm / 4.0));
  const size_t length = step * 16 * song.order.size();
  left.assign(length, 0.0f);
  right.assign(length, 0.0f);
  for (size_t c = 0; c < song.channels.size(); ++c) {
    const Channel& ch = song.channels[c];
    Buffer mono(length, 0.0f);
    Ring ring(mono);
    uint64_t seed = 1000 + c;
    for (const Event& e : ChannelEvents(song, c)) {
      const size_t start = size_t(e.step) * step;
      if (ch.instrument == Instrument::kDrums) {
        // The letters of one token all start on the same sample, so "kh" layers two hits, each
        // with its own noise seed.
        for (char kind : e.drums) RenderDrum(kind, start, ring, ++seed);
      } else {
        // Notes release a little before the next step so repeated notes stay distinct.
        const double gate = (double(e.length) * step - 0.25 * step) / kRate;
        RenderNote(ch.instrument, e, start, gate, ring);
      }
    }
    Buffer echo;
    // Runs after all the channel's events are in, so wrapped tails are echoed too. The delay is
    // three steps, three quarters of a beat.
    if (ch.echo > 0) echo = Echo(mono, step * 3, 0.35);
    // Constant-power pan; the echo sits on the other side.
    const double a = (ch.pan + 1) * M_PI / 4;
    const double gl = std::cos(a) * ch.gain, gr = std::sin(a) * ch.gain;
    for (size_t i = 0; i < length; ++i) {
      left[i] += static_cast<float>(mono[i] * gl);
      right[i] += static_cast<float>(mono[i] * gr);
      if (!echo.empty()) {
        left[i] += static_cast<float>(echo[i] * ch.echo * gr);
        right[i] += static_cast<float>(echo[i] * ch.echo * gl);
      }
    }
  }
}

}  // namespace assetgen
