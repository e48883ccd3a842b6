// The score tables' layout, the one place that knows it: for each difficulty a top ten
// (best first) and a last ten (newest first), all difficulties' top tens first, then
// all their last tens. The save string, the menu's lists, the play screen's target and
// the game-over overlay read and write entries through these.
#pragma once

#include <algorithm>
#include <array>

#include "game/globals.h"

inline constexpr int kScorePlaces = 10;  // entries in each top ten and last ten
inline constexpr int kScoreTableSize = kMaxGames * 50;
using ScoreTable = std::array<int, kScoreTableSize>;

namespace ScoreLayout {

// Entry k of the top ten of row `row` (difficulty - 1).
constexpr int TopIndex(int row, int k) {
  return kScorePlaces * row + k;
}
// Entry k of that row's last ten, for a table of `maxGames` difficulties.
constexpr int LastIndex(int row, int k, int maxGames = kMaxGames) {
  return kScorePlaces * row + kScorePlaces * maxGames + k;
}
// The row of a difficulty (1-based), clamped to the difficulties there are.
constexpr int Row(int difficulty, int maxGames = kMaxGames) {
  return std::clamp(difficulty, 1, maxGames) - 1;
}

}  // namespace ScoreLayout

// The place (1..10) a score takes in its difficulty's top ten, or 0 when it misses it:
// a score equal to a listed one ranks with it.
int TopTenRank(const ScoreTable& scores, int difficulty, int score);
// Enters a finished game's score: into the top ten after any equal scores, and at the
// head of the last ten.
void EnterScore(ScoreTable& scores, int difficulty, int score);
