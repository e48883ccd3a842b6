// A small tracker: tunes are written as patterns of sixteen steps per bar and an order
// list of bars, then rendered with simple oscillators into a buffer that loops seamlessly.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/synth.h"

namespace assetgen {

enum class Instrument {
  kSquareLead,    // bright square with a little vibrato
  kBellLead,      // soft sine bell
  kTriangleBass,  // round bouncy bass
  kPulseBass,     // filtered saw that pulses with each note
  kPluck,         // short pulse-wave pluck for arpeggios
  kPad,           // slow detuned saws; its tokens are chords
  kDrums,         // k kick, s snare, h closed hat, o open hat; several per step allowed
};

struct Channel {
  Instrument instrument;
  double gain;
  double pan;   // -1 left .. 1 right
  double echo;  // level of a dotted-eighth echo, 0 for none
};

// One bar of one channel: a pattern name (empty for silence) and a transposition in
// semitones.
struct Cell {
  std::string pattern;
  int transpose = 0;
};

// Pattern tokens, sixteen per bar: a note ("C4", "F#3", "Bb2"), a chord for the pad (a note
// followed by M or m: "C4M", "A3m"), drum letters, "-" to hold the previous note, "." for
// silence. A hold carries across bar lines.
struct Song {
  double bpm;
  std::vector<Channel> channels;
  std::map<std::string, std::string> patterns;
  std::vector<std::vector<Cell>> order;  // bars; each has one cell per channel
};

Song FrobbleSong();
Song FrobblerSong();

// Renders the whole order list once; sounds that ring past the last bar wrap round to the
// start, exactly as they will when the tune loops.
void RenderSong(const Song& song, Buffer& left, Buffer& right);

}  // namespace assetgen
