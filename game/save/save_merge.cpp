// Merging the state another copy of the game saved in the same folder into this copy's
// values, so that two copies started side by side lose none of each other's games.
#include <algorithm>
#include <functional>
#include <vector>

#include "game/save/save_data.h"
#include "game/save/settings_slots.h"

namespace {

struct Parsed {
  SaveSettings settings{};
  SaveBadges badges{};
  SaveScores scores{};
  bool settingsValid = false;
};

Parsed Parse(const String& text, int maxGames) {
  Parsed p;
  p.settings[Setting::kSoundMode] = SoundMode::kAll;
  for (const String& line : ParseSaveString(text, p.settings, p.badges, p.scores, maxGames)) {
    if (line == String("Settings Loaded")) p.settingsValid = true;
  }
  return p;
}

using Row = std::vector<int>;

Row RowAt(const SaveScores& scores, int row) {
  auto first = scores.begin() + 10 * row;
  return Row(first, first + 10);
}

void SetRow(SaveScores& scores, int row, const Row& values) {
  std::copy(values.begin(), values.begin() + 10, scores.begin() + 10 * row);
}

// Top ten: the other copy's new entries are its list less the base's entries (as a
// multiset, so entries both share from the base are not doubled); they join this
// copy's list, best first, cut to ten.
Row MergeTop(const Row& base, const Row& ours, const Row& stored) {
  Row remaining = base, merged = ours;
  for (int v : stored) {
    auto it = std::find(remaining.begin(), remaining.end(), v);
    if (it != remaining.end()) {
      remaining.erase(it);
    } else {
      merged.push_back(v);
    }
  }
  std::stable_sort(merged.begin(), merged.end(), std::greater<int>());
  merged.resize(10);
  return merged;
}

// How many entries were pushed in front of `base` to give `list` (most recent first):
// the smallest shift after which the rest of `list` is the start of `base`.
std::size_t NewInFront(const Row& base, const Row& list) {
  std::size_t shift = 0;
  while (shift < 10 && !std::equal(list.begin() + static_cast<long>(shift), list.end(), base.begin()))
    ++shift;
  return shift;
}

// Last ten: this copy's new games first (it saves now), then the other copy's, then
// the base's, cut to ten.
Row MergeLast(const Row& base, const Row& ours, const Row& stored) {
  const std::size_t ourNew = NewInFront(base, ours), theirNew = NewInFront(base, stored);
  Row merged(ours.begin(), ours.begin() + static_cast<long>(ourNew));
  merged.insert(merged.end(), stored.begin(), stored.begin() + static_cast<long>(theirNew));
  merged.insert(merged.end(), base.begin(), base.end());
  merged.resize(10);
  return merged;
}

bool AllZero(const Row& row) {
  return std::all_of(row.begin(), row.end(), [](int v) { return v == 0; });
}

}  // namespace

// The rule: a score list of the stored file holds the base's entries plus the games the
// other copy finished since; those games join this copy's lists (top ten best first,
// last ten with this copy's games before the other's), and neither list grows past ten.
// A difficulty whose stored lists are all zero was damaged or reset and brings nothing;
// badges are the union; settings are the stored ones only while ours are unchanged.
void MergeStoredState(const String& base, const String& stored, SaveSettings& settings, SaveBadges& badges,
                      SaveScores& scores, int maxGames) {
  if (stored == base) return;
  const Parsed was = Parse(base, maxGames), now = Parse(stored, maxGames);
  if (now.settingsValid && settings == was.settings) settings = now.settings;
  for (std::size_t i = 0; i < badges.size(); ++i) badges[i] = badges[i] || now.badges[i];
  for (int d = 0; d < maxGames; ++d) {
    const int top = d, last = maxGames + d;
    if (AllZero(RowAt(now.scores, top)) && AllZero(RowAt(now.scores, last))) continue;
    SetRow(scores, top, MergeTop(RowAt(was.scores, top), RowAt(scores, top), RowAt(now.scores, top)));
    SetRow(scores, last, MergeLast(RowAt(was.scores, last), RowAt(scores, last), RowAt(now.scores, last)));
  }
}
