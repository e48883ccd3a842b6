// The two in-game tunes as data. "Frobble": bright and bouncy, C major, 135 BPM, square
// lead over triangle bass. "Frobbler": cooler and driving, A minor, 120 BPM, arpeggios over
// a pad and a pulsing bass. Each ends on a dominant bar that leads back into its first bar.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/assetgen/audio.h"
#include "tools/assetgen/music.h"

namespace assetgen {
namespace {

// What the accompaniment plays under one chord: arpeggio pattern and transposition, bass
// transposition, pad pattern and transposition.
struct ChordParts {
  const char* arp;
  int arpShift;
  int bassShift;
  const char* pad;
  int padShift;
};

using Bar = std::vector<Cell>;

std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Frobble's channels: lead, arpeggio, bass, drums.
const std::map<std::string, ChordParts> kFrobbleChords = {
    {"C", {"arpM", 0, 0, nullptr, 0}},   {"Am", {"arpm", 0, -3, nullptr, 0}},
    {"F", {"arpM", -7, 5, nullptr, 0}},  {"G", {"arpM", -5, 7, nullptr, 0}},
    {"Em", {"arpm", -5, 4, nullptr, 0}}, {"Dm", {"arpm", -7, 2, nullptr, 0}},
};

// A section of Frobble: chord names, lead patterns ("_" rests) and drum patterns, one per bar.
void FrobbleSection(Song& song, const char* chords, const char* leads, const char* drums) {
  const auto c = Words(chords), l = Words(leads), d = Words(drums);
  for (size_t i = 0; i < c.size(); ++i) {
    const ChordParts& p = kFrobbleChords.at(c[i]);
    const std::string& lead = l.at(i);
    song.order.push_back(Bar{
        {lead == "_" ? "" : lead},
        {p.arp, p.arpShift},
        {"bass", p.bassShift},
        {d.at(i)},
    });
  }
}

// Frobbler's channels: lead, arpeggio, pad, bass, drums.
const std::map<std::string, ChordParts> kFrobblerChords = {
    {"Am", {"xm", 0, 0, "pm", 0}},   {"F", {"xM", -7, -4, "pM", -7}}, {"C", {"xM", 0, 3, "pM", 0}},
    {"G", {"xM", -5, -2, "pM", -5}}, {"E", {"xM", -8, -5, "pM", -8}}, {"Dm", {"xm", -7, 5, "pm", -7}},
};

void FrobblerSection(Song& song, const char* chords, const char* leads, const char* drums, const char* bass,
                     bool arp) {
  const auto c = Words(chords), l = Words(leads), d = Words(drums);
  for (size_t i = 0; i < c.size(); ++i) {
    const ChordParts& p = kFrobblerChords.at(c[i]);
    const std::string& lead = l.at(i);
    song.order.push_back(Bar{
        {lead == "_" ? "" : lead},
        {arp ? p.arp : "", p.arpShift},
        {p.pad ? p.pad : "", p.padShift},
        {bass ? bass : "", p.bassShift},
        {d.at(i)},
    });
  }
}

}  // namespace

Song FrobbleSong() {
  Song s;
  s.bpm = 135;
  s.channels = {
      {Instrument::kSquareLead, 0.42, 0.0, 0.0},    // lead
      {Instrument::kPluck, 0.16, -0.35, 0.0},       // arpeggio
      {Instrument::kTriangleBass, 0.55, 0.1, 0.0},  // bass
      {Instrument::kDrums, 0.6, 0.15, 0.0},         // drums
  };
  s.patterns = {
      // Lead, verse (C Am F G C Am F G).
      {"A1", "E5 -  -  G5 -  -  C6 -  B5 -  G5 -  E5 -  D5 - "},
      {"A2", "C5 -  -  E5 -  -  A5 -  G5 -  E5 -  C5 -  D5 - "},
      {"A3", "F5 -  -  A5 -  -  C6 -  A5 -  F5 -  A5 -  C6 - "},
      {"A4", "B5 -  -  -  A5 -  G5 -  D5 -  -  -  .  .  .  . "},
      {"A5", "E5 -  -  G5 -  -  C6 -  B5 -  G5 -  E5 -  G5 - "},
      {"A6", "A5 -  -  C6 -  -  E6 -  D6 -  C6 -  A5 -  G5 - "},
      {"A7", "F5 -  A5 -  C6 -  A5 -  G5 -  F5 -  E5 -  D5 - "},
      {"A8", "B4 -  -  -  C5 -  D5 -  G5 -  -  -  .  .  .  . "},
      // Lead, chorus (F G Em Am F G C G).
      {"B1", "A5 -  A5 -  .  A5 G5 -  F5 -  -  -  C5 -  -  - "},
      {"B2", "B5 -  B5 -  .  B5 A5 -  G5 -  -  -  D5 -  -  - "},
      {"B3", "G5 -  G5 -  .  G5 E5 -  D5 -  -  -  B4 -  -  - "},
      {"B4", "C5 -  E5 -  A5 -  C6 -  B5 -  A5 -  E5 -  -  - "},
      {"B5", "A5 -  -  C6 -  -  A5 -  F5 -  -  A5 -  -  C6 - "},
      {"B6", "D6 -  -  B5 -  -  G5 -  D5 -  -  G5 -  -  B5 - "},
      {"B7", "C6 -  -  -  G5 -  E5 -  C6 -  -  -  E6 -  -  - "},
      {"B8", "D6 -  C6 -  B5 -  A5 -  G5 -  F5 -  E5 -  D5 - "},
      // Lead, bridge (Am F Dm G) and ending (F G C G).
      {"C1", "E5 -  -  -  -  -  -  -  C5 -  -  -  E5 -  -  - "},
      {"C2", "F5 -  -  -  -  -  -  -  A5 -  -  -  C6 -  -  - "},
      {"C3", "D5 -  -  -  F5 -  -  -  A5 -  -  -  D6 -  -  - "},
      {"C4", "B5 -  -  -  -  -  -  -  G5 -  A5 -  B5 -  D6 - "},
      {"O1", "A5 -  -  -  G5 -  -  -  F5 -  -  -  E5 -  -  - "},
      {"O2", "D5 -  -  -  -  -  -  -  B4 -  C5 -  D5 -  -  - "},
      {"O3", "E5 -  -  G5 -  -  C6 -  -  -  -  -  .  .  .  . "},
      // Accompaniment: arpeggios on C major and A minor, the bass on C.
      {"arpM", "C4 E4 G4 C5 E5 C5 G4 E4 C4 E4 G4 C5 E5 C5 G4 E4"},
      {"arpm", "A3 C4 E4 A4 C5 A4 E4 C4 A3 C4 E4 A4 C5 A4 E4 C4"},
      {"bass", "C2 -  C3 .  C2 -  C3 .  C2 -  C3 .  G2 -  C3 . "},
      // Drums.
      {"dI", "k  .  h  .  k  .  h  .  k  .  h  .  k  .  h  h "},
      {"dA", "K  .  h  .  s  .  h  .  k  .  h  k  s  .  h  . "},
      {"dC", "k  .  .  .  h  .  .  .  k  .  .  .  h  .  h  . "},
      {"dF", "K  .  h  .  s  .  h  .  k  .  s  .  s  s  S  S "},
  };
  FrobbleSection(s, "C Am F G", "_ _ _ _", "dI dI dI dF");
  FrobbleSection(s, "C Am F G C Am F G", "A1 A2 A3 A4 A5 A6 A7 A8", "dA dA dA dA dA dA dA dF");
  FrobbleSection(s, "F G Em Am F G C G", "B1 B2 B3 B4 B5 B6 B7 B8", "dA dA dA dA dA dA dA dF");
  FrobbleSection(s, "C Am F G C Am F G", "A1 A2 A3 A4 A5 A6 A7 A8", "dA dA dA dA dA dA dA dF");
  FrobbleSection(s, "Am F Dm G", "C1 C2 C3 C4", "dC dC dC dF");
  FrobbleSection(s, "F G C G", "O1 O2 O3 B8", "dA dA dA dF");
  return s;
}

Song FrobblerSong() {
  Song s;
  s.bpm = 120;
  s.channels = {
      {Instrument::kBellLead, 0.42, 0.1, 0.45},  // lead
      {Instrument::kPluck, 0.2, -0.4, 0.5},      // arpeggio
      {Instrument::kPad, 0.36, 0.3, 0.0},        // pad
      {Instrument::kPulseBass, 0.6, 0.0, 0.0},   // bass
      {Instrument::kDrums, 0.55, -0.1, 0.0},     // drums
  };
  s.patterns = {
      // Lead over Am F C G Am F G E.
      {"L1", "A4 -  -  -  C5 -  -  -  E5 -  -  -  D5 -  C5 - "},
      {"L2", "C5 -  -  -  A4 -  -  -  F4 -  -  -  A4 -  C5 - "},
      {"L3", "E5 -  -  -  G5 -  -  -  E5 -  D5 -  C5 -  -  - "},
      {"L4", "D5 -  -  -  B4 -  -  -  G4 -  -  -  B4 -  D5 - "},
      {"L5", "E5 -  -  -  A5 -  -  -  G5 -  E5 -  C5 -  E5 - "},
      {"L6", "F5 -  -  -  E5 -  -  -  C5 -  -  -  A4 -  -  - "},
      {"L7", "B4 -  -  -  D5 -  -  -  G5 -  -  -  F5 -  D5 - "},
      {"L8", "E5 -  -  -  -  -  -  -  G#4 - -  -  B4 -  D5 - "},
      // Lead over the breakdown: Dm Am F E.
      {"R1", "D5 -  -  -  -  -  -  -  F5 -  -  -  A5 -  -  - "},
      {"R2", "E5 -  -  -  -  -  -  -  C5 -  -  -  A4 -  -  - "},
      {"R3", "F5 -  -  -  -  -  -  -  A5 -  -  -  C6 -  -  - "},
      {"R4", "B5 -  -  -  -  -  -  -  G#5 - -  -  E5 -  -  - "},
      // Accompaniment on A minor and C major.
      {"xm", "A3 E4 A4 C5 E5 C5 A4 E4 A3 E4 A4 C5 E5 C5 A4 E4"},
      {"xM", "C4 G4 C5 E5 G5 E5 C5 G4 C4 G4 C5 E5 G5 E5 C5 G4"},
      {"pm", "A3m - - - - - - - - - - - - - - -"},
      {"pM", "C4M - - - - - - - - - - - - - - -"},
      {"pb", "A1 .  A1 A1 A2 .  A1 .  A1 .  A1 A1 A2 .  A1 . "},
      {"pbSparse", "A1 -  -  -  -  -  -  .  A1 -  -  -  -  -  -  . "},
      // Drums.
      {"d0", "k  .  h  .  k  .  h  .  k  .  h  .  k  .  h  o "},
      {"d1", "K  .  h  .  s  .  h  .  k  k  h  .  s  .  h  h "},
      {"dB", ".  .  h  .  .  .  h  .  .  .  h  .  .  .  o  . "},
      {"dF", "K  .  h  .  s  .  h  .  k  .  s  s  s  .  S  S "},
  };
  FrobblerSection(s, "Am F C G", "_ _ _ _", "d0 d0 d0 dF", nullptr, true);
  FrobblerSection(s, "Am F C G Am F G E", "_ _ _ _ _ _ _ _", "d1 d1 d1 d1 d1 d1 d1 dF", "pb", true);
  FrobblerSection(s, "Am F C G Am F G E", "L1 L2 L3 L4 L5 L6 L7 L8", "d1 d1 d1 d1 d1 d1 d1 dF", "pb", true);
  FrobblerSection(s, "Dm Am F E", "R1 R2 R3 R4", "dB dB dB dF", "pbSparse", false);
  FrobblerSection(s, "Am F C G Am F G E", "L1 L2 L3 L4 L5 L6 L7 L8", "d1 d1 d1 d1 d1 d1 d1 dF", "pb", true);
  return s;
}

void WriteTunes(const fs::path& sfxDir) {
  // Music peaks at -12 dBFS so the effects (-3 dBFS) sit on top of it.
  const double peak = DbToGain(-12.0);
  const struct {
    const char* file;
    Song song;
  } tunes[] = {{"Frobble.ogg", FrobbleSong()}, {"Frobbler.ogg", FrobblerSong()}};
  for (const auto& tune : tunes) {
    Buffer left, right;
    RenderSong(tune.song, left, right);
    float top = 0;
    for (size_t i = 0; i < left.size(); ++i) top = std::max({top, std::fabs(left[i]), std::fabs(right[i])});
    const float k = top > 0 ? static_cast<float>(peak / top) : 1.0f;
    for (size_t i = 0; i < left.size(); ++i) {
      left[i] *= k;
      right[i] *= k;
    }
    WriteOgg(sfxDir / tune.file, left, right, 0.1f);
  }
}

}  // namespace assetgen
