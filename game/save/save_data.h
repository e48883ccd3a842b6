// The save data and its string: option values, badge flags and score tables as decimal
// fields, each followed by "|", with a checksum per section. Building and reading the
// string are pure functions here, so they can be checked without a game; SaveData's Save
// and Load (save_data.cpp) join them to the state store and the console log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/runtime/string.h"
#include "game/save/score_table.h"

inline constexpr int kSettings = 25;
inline constexpr int kBadges = 256;

using SaveSettings = std::array<int, kSettings>;
using SaveBadges = std::array<bool, kBadges>;
using SaveScores = ScoreTable;

// What the game keeps between runs: the settings, the badges and the score tables, and
// what this copy knows of the state file so that other copies' games are merged in.
class SaveData {
 public:
  // Writes the values when they differ from the file as this copy last knew it, first
  // merging in what another copy saved meanwhile.
  void Save();
  // Reads the state file over the values and prints what it found.
  void Load();
  // The values of a first run: sound on, no badges, empty score tables.
  void Reset();

  SaveSettings settings{};
  SaveBadges badges{};
  ScoreTable scoreTable{};
  // The state text as this copy last loaded or saved it: a save happens only when the
  // values differ from it, and other copies' games are merged in relative to it.
  String storedState;
  // The text of the last save when it reported failure (empty otherwise): it may be on
  // disk all the same, and then it is not another copy's state.
  String unconfirmedState;
  // The states this copy read or wrote before storedState, oldest first (a bounded
  // number): a file that holds their score lists again went back, not ahead.
  std::vector<String> earlierStates;
};

// Settings, badge words and maxGames + 5 score rows of 21 fields: 203 fields for three
// difficulties. Checksums are sums in 32-bit wrap-around, as the stored files have them.
String BuildSaveString(const SaveSettings& settings, const SaveBadges& badges, const SaveScores& scores,
                       int maxGames);

// The pieces between the "|" separators: an empty text gives one empty piece and a
// final "|" gives a trailing empty piece. At most `limit` pieces: the loader reads a
// fixed number of fields, and a damaged text of a million separators is no reason to
// build a million strings.
std::vector<String> SplitSaveString(const String& text, std::size_t limit = SIZE_MAX);

// One field as a number: at most its first 63 characters, each narrowed to 8 bits, read
// as atoi reads them (leading white space, a sign, digits up to the first other
// character; 0 when there are none). Out-of-range numbers read as glibc's atoi gives them
// in practice: strtol saturates at the 64-bit limits, then the low 32 bits are kept.
int ReadSaveField(const String& piece);

// Restores the sections that `text` carries into the arrays, which hold the defaults on
// entry; a section whose checksum fails falls back to its defaults alone. Also applies the
// settings fix-ups. Returns the status lines to print, in order.
std::vector<String> ParseSaveString(const String& text, SaveSettings& settings, SaveBadges& badges,
                                    SaveScores& scores, int maxGames);

// Folds into the arrays (this copy's values) what another copy of the game saved since
// both started from `base`: `stored` is the file as it is now. Games that copy entered
// join both score lists where the stored lists are ahead of the base's (a file that went
// back brings nothing), badges it has are kept, and its settings are taken while this
// copy's still equal `base`'s. `earlier` are states this copy read or wrote before
// `base`. See the rule in save_merge.cpp.
void MergeStoredState(const String& base, const String& stored, SaveSettings& settings, SaveBadges& badges,
                      SaveScores& scores, int maxGames, std::span<const String> earlier = {});

// The three checksums, 32-bit wrap-around.
int SettingsChecksum(const SaveSettings& settings);
int BadgeWord(const SaveBadges& badges, int group);
