// The overlay draws over whatever the frame already holds: the play screen while it
// fades in, the menu while it fades out.
#include "game/screens/game_over.h"

#include <algorithm>

#include "game/globals.h"
#include "game/rules/play.h"
#include "game/screens/menu.h"

namespace {

constexpr int kSwitchFrame = 90;    // the overlay hands over to the menu at this count
constexpr int kFadeOutStart = 73;   // and fades out from here, two steps a frame
constexpr float kRepeatHold = 240;  // frames the menu's up/down repeat waits afterwards

const char* const kOrdinals[] = {"1st!", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};

void DrawOverlay(DrawList& d, const Play& play, int rank, int t) {
  const auto tf = static_cast<float>(t);
  d.SetCol(0, 0, 0, std::min(tf / 40, 0.7f));
  d.Rect(-1, -1, jscrw + 2, jscrh + 2);

  const int w = std::min(12 * t, static_cast<int>(0.45f * jscrh));
  const auto wf = static_cast<float>(w);
  d.SetSize(1);
  d.Alpha(0.5f);
  d.SetCol(255, 255, 0);
  d.Rect(-1, 0.45f * jscrh - 8, 2 * wf, 16);
  d.SetCol(255, 128, 0);
  d.Rect(jscrw - 2 * wf, 0.55f * jscrh - 8, 2 * wf + 1, 16);

  d.SetSize(4);
  d.SetCol(255, 180, 180, 1);
  d.Text(0.35f * jscrw, wf, play.gameQuit ? "Quit" : "GAME", 1, 1, 0);
  d.Text(0.65f * jscrw, jscrh - wf, play.gameQuit ? "Game" : "OVER", 1, 1, 0);

  if (rank > 0) {
    d.SetSize(1);
    d.SetCol(0, 125, 255, 0.5f);
    d.Rect(0.35f * jscrw, jscrh - wf / 1.5f - 16, 0.3f * jscrw, 32);
    d.SetSize(2);
    d.SetCol(100, 255, 100, 1);
    d.Text(0.5f * jscrw, jscrh - wf / 1.5f, "New Highscore\\n           " + MyNth(rank), 0.5f, 2, 0);
  }
}

}  // namespace

String MyNth(int rank) {
  return rank > 0 && rank <= kScorePlaces ? String(kOrdinals[rank - 1]) : String();
}

GameMode GameOverOverlay::Step(Services& s, const Play& play, MenuScreen& menu, GameMode mode) {
  if (gameOverTimer > 0) {
    // Keys and the pointer still held from the game must not reach the menu.
    menu.HoldKeyRepeat(kRepeatHold);
    s.input.Latch();
    DrawOverlay(s.draw, play, TopTenRank(s.save.scoreTable, play.difficulty, play.score), gameOverTimer);
  }

  if (mode == GameMode::kPlaying) {
    ++gameOverTimer;
    if (gameOverTimer >= kSwitchFrame) {
      mode = GameMode::kBackToMenu;
      s.audio.StopTune();
      gameOverTimer = kFadeOutStart;
    }
  } else if (mode != GameMode::kNewGame) {
    gameOverTimer = std::max(0, gameOverTimer - 2);
  }
  return mode;
}
