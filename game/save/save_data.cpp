// The save string, the score tables' entries and SaveData's Save and Load. The field order, the checksums and
// the fix-ups are the stored file format: files written by earlier runs must read back exactly, so every sum
// here wraps at 32 bits the way the format was first written.
#include "game/save/save_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/app/app_module.h"
#include "framework/app/errors.h"
#include "game/save/settings_slots.h"

namespace {

constexpr int kFieldChars = 63;  // a field is read from at most this many characters
constexpr int kRowFields = 21;   // ten pairs and a checksum

// 32-bit wrap-around arithmetic without signed overflow.
std::uint32_t U(int v) {
  return static_cast<std::uint32_t>(v);
}
int S(std::uint32_t v) {
  return static_cast<int>(v);
}

int ScoreAt(const SaveScores& scores, int index) {
  return index >= 0 && index < kScoreTableSize ? scores[static_cast<std::size_t>(index)] : 0;
}

void SetScore(SaveScores& scores, int index, int value) {
  if (index >= 0 && index < kScoreTableSize) scores[static_cast<std::size_t>(index)] = value;
}

using ScoreLayout::LastIndex;
using ScoreLayout::TopIndex;

std::uint32_t RowSum(const SaveScores& scores, int row, int maxGames) {
  std::uint32_t sum = 0;
  for (int k = 0; k < kScorePlaces; ++k) {
    sum += U(k + 4) * U(ScoreAt(scores, TopIndex(row, k)));
    sum += U(row + 3 + k) * U(ScoreAt(scores, LastIndex(row, k, maxGames)));
  }
  return sum;
}

void AppendField(std::string& out, int value) {
  out += std::to_string(value);
  out += '|';
}

bool IsCSpace(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

void ResetSettings(SaveSettings& settings) {
  settings.fill(0);
  settings[Setting::kSoundMode] = SoundMode::kAll;
}

// How many states a copy keeps to recognise a file that went back to one of them.
constexpr std::size_t kEarlierStates = 64;

// Makes `next` the state as this copy last read or wrote it, keeping the one it replaces
// among the earlier states.
void MoveStoredState(String& stored, std::vector<String>& earlier, const String& next) {
  if (next == stored) return;
  if (!stored.Empty() && std::find(earlier.begin(), earlier.end(), stored) == earlier.end()) {
    if (earlier.size() == kEarlierStates) earlier.erase(earlier.begin());
    earlier.push_back(stored);
  }
  stored = next;
}

}  // namespace

int SettingsChecksum(const SaveSettings& settings) {
  std::uint32_t sum = 0;
  for (int k = 0; k < kSettings; ++k) sum += U(k) * U(settings[static_cast<std::size_t>(k)]);
  return S(sum);
}

int BadgeWord(const SaveBadges& badges, int group) {
  std::uint32_t word = 0;
  for (int m = 0; m < 32; ++m) {
    if (badges[static_cast<std::size_t>(32 * group + m)]) word |= std::uint32_t{1} << m;
  }
  return S(word);
}

String BuildSaveString(const SaveSettings& settings, const SaveBadges& badges, const SaveScores& scores,
                       int maxGames) {
  std::string out;
  out.reserve(1024);
  for (int v : settings) AppendField(out, v);
  AppendField(out, SettingsChecksum(settings));

  std::uint32_t badgeSum = 0;
  for (int g = 0; g < kBadges / 32; ++g) {
    int word = BadgeWord(badges, g);
    badgeSum += U(word);
    AppendField(out, word);
  }
  AppendField(out, S(badgeSum));

  // Five rows past the real ones repeat the last-ten rows and the unused tail; readers
  // ignore them, but the format has them.
  for (int r = 0; r < maxGames + 5; ++r) {
    for (int k = 0; k < kScorePlaces; ++k) {
      AppendField(out, ScoreAt(scores, TopIndex(r, k)));
      AppendField(out, ScoreAt(scores, LastIndex(r, k, maxGames)));
    }
    AppendField(out, S(RowSum(scores, r, maxGames)));
  }
  return String(out);
}

std::vector<String> SplitSaveString(const String& text, std::size_t limit) {
  std::vector<String> pieces;
  if (limit == 0) return pieces;
  int start = 0;
  for (int i = 0; i < text.Length() && pieces.size() + 1 < limit; ++i) {
    if (text[i] == u'|') {
      pieces.push_back(text.Slice(start, i));
      start = i + 1;
    }
  }
  // At the limit the last piece is the rest; a field reads only up to its first "|".
  pieces.push_back(text.Slice(start));
  return pieces;
}

int ReadSaveField(const String& piece) {
  // Narrow to bytes first; a unit whose low byte is 0 ends the text as it would in C.
  std::string bytes;
  for (int i = 0; i < piece.Length() && i < kFieldChars; ++i) {
    auto c = static_cast<unsigned char>(piece[i] & 0xFF);
    if (c == 0) break;
    bytes.push_back(static_cast<char>(c));
  }

  std::size_t i = 0;
  while (i < bytes.size() && IsCSpace(static_cast<unsigned char>(bytes[i]))) ++i;
  bool negative = false;
  if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';

  // strtol on a 64-bit long: the magnitude saturates, and the sign applies to it.
  constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;  // |LONG_MIN|
  std::uint64_t magnitude = 0;
  bool saturated = false;
  for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    if (saturated) continue;
    auto digit = static_cast<std::uint64_t>(bytes[i] - '0');
    if (magnitude > (kMaxMagnitude - digit) / 10) {
      saturated = true;
    } else {
      magnitude = magnitude * 10 + digit;
    }
  }
  std::int64_t value;
  if (negative) {
    value = saturated || magnitude >= kMaxMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                    : -static_cast<std::int64_t>(magnitude);
  } else {
    value = saturated || magnitude > kMaxMagnitude - 1 ? std::numeric_limits<std::int64_t>::max()
                                                       : static_cast<std::int64_t>(magnitude);
  }
  return S(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

namespace {

// The fields of a save string, read one at a time.
struct SaveFields {
  std::vector<String> pieces;
  int Count() const { return static_cast<int>(pieces.size()); }
  int operator()(int index) const { return ReadSaveField(pieces[static_cast<std::size_t>(index)]); }
};

// The badge section from field `base`: eight words of 32 badges and their sum.
void ReadBadges(const SaveFields& field, int base, SaveBadges& badges, std::vector<String>& messages) {
  std::uint32_t sum = 0;
  for (int g = 0; g < 8; ++g) {
    std::uint32_t word = U(field(base + g));
    sum += word;
    for (int m = 0; m < 32; ++m) badges[static_cast<std::size_t>(32 * g + m)] = ((word >> m) & 1u) != 0;
  }
  if (S(sum) == field(base + 8)) {
    messages.emplace_back("Badges Loaded");
  } else {
    messages.emplace_back("Badge Checksum Invalid");
    badges.fill(false);
  }
}

// Score row r from field `base`: ten pairs of top-ten and last-ten entries, then the
// row's checksum; a row whose checksum fails is emptied.
void ReadScoreRow(const SaveFields& field, int base, int r, SaveScores& scores, int maxGames) {
  for (int k = 0; k < kScorePlaces; ++k) {
    SetScore(scores, TopIndex(r, k), field(base + 2 * k));
    SetScore(scores, LastIndex(r, k, maxGames), field(base + 2 * k + 1));
  }
  if (S(RowSum(scores, r, maxGames)) == field(base + kRowFields - 1)) return;
  for (int k = 0; k < kScorePlaces; ++k) {
    SetScore(scores, TopIndex(r, k), 0);
    SetScore(scores, LastIndex(r, k, maxGames), 0);
  }
}

}  // namespace

std::vector<String> ParseSaveString(const String& text, SaveSettings& settings, SaveBadges& badges,
                                    SaveScores& scores, int maxGames) {
  std::vector<String> messages;
  // Past the last score row's checksum nothing is read, and a count capped there decides
  // every condition below the same way.
  const auto needed = static_cast<std::size_t>(kSettings + 1 + 9 + kRowFields * std::max(maxGames, 0));
  const SaveFields field{SplitSaveString(text, needed)};
  const int n = field.Count();

  int base = 0;
  if (n >= kSettings + 1) {
    for (int k = 0; k < kSettings; ++k) settings[static_cast<std::size_t>(k)] = field(k);
    if (SettingsChecksum(settings) == field(kSettings)) {
      messages.emplace_back("Settings Loaded");
    } else {
      messages.emplace_back("Settings Checksum Invalid");
      ResetSettings(settings);
    }
    base = kSettings + 1;
  }

  // Fix-ups, whether or not anything was read.
  if (settings[Setting::kLoadFixA] < 64) settings[Setting::kLoadFixA] = 64;
  if (settings[Setting::kLoadFixB] < 64) settings[Setting::kLoadFixB] = 64;
  if (settings[Setting::kLoadFixC] < 8) settings[Setting::kLoadFixC] = 10;
  settings[Setting::kLoadFixD] = 1;

  if (base + 8 < n) {
    ReadBadges(field, base, badges, messages);
    base += 9;
  }
  for (int r = 0; r < maxGames; ++r) {
    if (!(base + kRowFields - 1 < n)) continue;
    ReadScoreRow(field, base, r, scores, maxGames);
    base += kRowFields;
  }
  messages.emplace_back("Highscores Loaded");
  return messages;
}

int TopTenRank(const ScoreTable& scores, int difficulty, int score) {
  const int row = ScoreLayout::Row(difficulty);
  for (int k = 0; k < kScorePlaces; ++k) {
    if (score >= ScoreAt(scores, TopIndex(row, k))) return k + 1;
  }
  return 0;
}

void EnterScore(ScoreTable& scores, int difficulty, int score) {
  const int row = ScoreLayout::Row(difficulty);
  for (int k = 0; k < kScorePlaces; ++k) {
    if (ScoreAt(scores, TopIndex(row, k)) < score) {
      for (int j = kScorePlaces - 1; j > k; --j)
        SetScore(scores, TopIndex(row, j), ScoreAt(scores, TopIndex(row, j - 1)));
      SetScore(scores, TopIndex(row, k), score);
      break;
    }
  }
  for (int j = kScorePlaces - 1; j > 0; --j)
    SetScore(scores, LastIndex(row, j), ScoreAt(scores, LastIndex(row, j - 1)));
  SetScore(scores, LastIndex(row, 0), score);
}

void SaveData::Reset() {
  ResetSettings(settings);
  badges.fill(false);
  scoreTable.fill(0);
}

void SaveData::Save() {
  String text = BuildSaveString(settings, badges, scoreTable, MaxGames);
  // Nothing changed since the last load or save: the file already says this.
  if (text == storedState) return;
  StateLock lock;
  String stored = LoadState();
  // A save that reported failure can still have reached the disk (a rewrite in place whose
  // last flush failed): a file that holds exactly what it wrote is this copy's own state,
  // not another copy's games to be entered a second time.
  if (!unconfirmedState.Empty() && stored == unconfirmedState)
    MoveStoredState(storedState, earlierStates, stored);
  if (stored != storedState) {
    MergeStoredState(storedState, stored, settings, badges, scoreTable, MaxGames, earlierStates);
    // What is on disk is now part of these values, whether or not this save succeeds. A
    // read that found nothing (a file missing for a moment, or unreadable) is no base: the
    // next file would count every game in it as new.
    if (!stored.Empty()) MoveStoredState(storedState, earlierStates, stored);
    text = BuildSaveString(settings, badges, scoreTable, MaxGames);
  }
  if (DebugMode == 1) Print(text);
  SaveState(text);
  if (StateSavesFailing()) {
    unconfirmedState = text;
  } else {
    MoveStoredState(storedState, earlierStates, text);
    unconfirmedState = String();
  }
}

void SaveData::Load() {
  String text = LoadState();
  storedState = text;
  unconfirmedState = String();
  if (DebugMode == 1) Print(text);
  for (const String& line : ParseSaveString(text, settings, badges, scoreTable, MaxGames)) Print(line);
}
