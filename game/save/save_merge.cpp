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

// The ten entries of a list from its first index (ScoreLayout).
Row RowAt(const SaveScores& scores, int first) {
  auto from = scores.begin() + first;
  return Row(from, from + kScorePlaces);
}

void SetRow(SaveScores& scores, int first, const Row& values) {
  std::copy(values.begin(), values.begin() + kScorePlaces, scores.begin() + first);
}

// The entries of `list` that `from` does not hold, counted as a multiset.
Row Less(const Row& list, const Row& from) {
  Row rest = from, out;
  for (int v : list) {
    auto it = std::find(rest.begin(), rest.end(), v);
    if (it != rest.end()) {
      rest.erase(it);
    } else {
      out.push_back(v);
    }
  }
  return out;
}

// Top ten: the stored list (the other copy's games and any entry the player took out by
// hand) with this copy's own new entries joined, best first, cut to ten. Entries both
// lists keep from the base are not doubled.
Row MergeTop(const Row& base, const Row& ours, const Row& stored) {
  Row merged = stored;
  for (int v : Less(ours, base)) merged.push_back(v);
  std::stable_sort(merged.begin(), merged.end(), std::greater<int>());
  merged.resize(kScorePlaces);
  return merged;
}

// How many entries were pushed in front of `base` to give `list` (most recent first):
// the smallest shift after which the rest of `list` is the start of `base`; 10 when no
// entry of `list` follows on from `base`.
std::size_t NewInFront(const Row& base, const Row& list) {
  std::size_t shift = 0;
  while (shift < kScorePlaces &&
         !std::equal(list.begin() + static_cast<long>(shift), list.end(), base.begin()))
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
  merged.resize(kScorePlaces);
  return merged;
}

// Whether `grown` can be the top ten `from` becomes after more games: a game pushes out
// only entries no better than every entry that stays.
bool CanGrowInto(const Row& from, const Row& grown) {
  const int lowest = *std::min_element(grown.begin(), grown.end());
  const Row missing = Less(from, grown);
  return std::none_of(missing.begin(), missing.end(), [lowest](int v) { return v > lowest; });
}

// Whether one difficulty's stored lists can be the base's with games added since. An
// unchanged last ten means no game was added, and what changed in the top ten was the
// player's doing. Otherwise the top ten tells which list can have grown into the other:
// the stored one from the base's (ahead), the base's from the stored one (the file went
// back), or neither (edited: not ahead). When both can, no game reached the top ten, and
// the last ten decides: the direction in which it follows on from the other list after
// fewer games (a last ten ten games apart follows on from any list).
bool StoredIsAhead(const Row& baseTop, const Row& baseLast, const Row& storedTop, const Row& storedLast) {
  if (storedLast == baseLast) return true;
  const bool ahead = CanGrowInto(baseTop, storedTop), behind = CanGrowInto(storedTop, baseTop);
  if (ahead != behind) return ahead;
  return ahead && NewInFront(baseLast, storedLast) <= NewInFront(storedLast, baseLast);
}

// Whether one difficulty's stored lists are those of a state this copy had before: games
// only move the lists on, so a file that holds them again went back (restored from a
// backup, or by a sync tool), however many games back that was.
bool SeenBefore(const std::vector<Parsed>& earlier, const Parsed& now, int top, int last) {
  return std::any_of(earlier.begin(), earlier.end(), [&](const Parsed& p) {
    return RowAt(p.scores, top) == RowAt(now.scores, top) && RowAt(p.scores, last) == RowAt(now.scores, last);
  });
}

bool AllZero(const Row& row) {
  return std::all_of(row.begin(), row.end(), [](int v) { return v == 0; });
}

}  // namespace

// The rule: the stored file's lists count only where they are ahead of the base (see
// StoredIsAhead): there they hold the base's entries plus the games the other copy
// finished since, which join this copy's lists (top ten best first, last ten with this
// copy's games before the other's), and a top-ten entry the stored list dropped stays out.
// Where they are not ahead (lists of one of the `earlier` states, a file restored to an
// older state, or a last ten edited in a way no game explains), this copy's lists stay as
// they are and the save writes them back. Neither list
// grows past ten. A difficulty whose stored lists are all zero was damaged or reset and
// brings nothing; badges are the union; settings are the stored ones only while ours are
// unchanged.
void MergeStoredState(const String& base, const String& stored, SaveSettings& settings, SaveBadges& badges,
                      SaveScores& scores, int maxGames, std::span<const String> earlier) {
  if (stored == base) return;
  const Parsed was = Parse(base, maxGames), now = Parse(stored, maxGames);
  std::vector<Parsed> before;
  for (const String& state : earlier) before.push_back(Parse(state, maxGames));
  if (now.settingsValid && settings == was.settings) settings = now.settings;
  for (std::size_t i = 0; i < badges.size(); ++i) badges[i] = badges[i] || now.badges[i];
  for (int d = 0; d < maxGames; ++d) {
    const int top = ScoreLayout::TopIndex(d, 0), last = ScoreLayout::LastIndex(d, 0, maxGames);
    if (AllZero(RowAt(now.scores, top)) && AllZero(RowAt(now.scores, last))) continue;
    if (SeenBefore(before, now, top, last) || !StoredIsAhead(RowAt(was.scores, top), RowAt(was.scores, last),
                                                             RowAt(now.scores, top), RowAt(now.scores, last)))
      continue;
    SetRow(scores, top, MergeTop(RowAt(was.scores, top), RowAt(scores, top), RowAt(now.scores, top)));
    SetRow(scores, last, MergeLast(RowAt(was.scores, last), RowAt(scores, last), RowAt(now.scores, last)));
  }
}
