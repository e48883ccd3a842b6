// The score at the top of the play screen, counting up toward the true score, and
// under it the place in the difficulty's top ten the score is heading for.
#include <algorithm>
#include <cstdlib>

#include "game/globals.h"
#include "game/rules/play.h"

void Play::ScoreDisplay(Services& s) {
  // A sixth of the gap a frame, snapping within 6 points; kept up while hidden too.
  shownScore += (score - shownScore) / 6;
  if (std::abs(shownScore - score) < 6) shownScore = score;
  if (hudHidden) return;

  DrawList& d = s.draw;
  d.drawState.rotation = 0;
  d.SetCol(100, 255, 100, 0.8f);
  d.drawState.blend = 1;
  d.SetSize(2);
  d.Text(jscrw * 0.5f, 28, rstr(shownScore, 8, "0"), 1, 1, 0);

  // The best place not yet passed: an empty entry or one below the score is passed.
  const int row = ScoreLayout::Row(difficulty);
  auto top = [&s, row](int k) {
    return s.save.scoreTable[static_cast<std::size_t>(ScoreLayout::TopIndex(row, k))];
  };
  int place = kScorePlaces - 1;
  int target = top(place);
  for (int k = kScorePlaces - 1; k >= 1; --k) {
    if (!(top(k) < score || top(k) == 0)) break;
    place = k - 1;
    target = top(k - 1);
  }
  d.SetCol(255, 255, 100, 0.8f);
  d.SetSize(1);
  d.Text(jscrw * 0.5f, 10, Nth(place + 1) + " " + rstr(target, 8, "0"), 1, 1, 0);

  d.ResetDraw();
}

String Nth(int n) {
  if (n < 1 || n > 30) return String();
  const int lastDigit = n % 10;
  const char* suffix = "th";
  if (n < 11 || n > 13) {  // 11th, 12th, 13th
    if (lastDigit == 1) suffix = "st";
    if (lastDigit == 2) suffix = "nd";
    if (lastDigit == 3) suffix = "rd";
  }
  return String::FromInt(n) + suffix;
}
