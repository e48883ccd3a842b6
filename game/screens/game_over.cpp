// The game-over overlay, the score tables and the rank text. A finished game's overlay
// fades in over the play screen for 90 frames, the score then enters the tables and is
// saved, and the overlay fades out over the menu.
#include <algorithm>

#include "game/my_app.h"

namespace {

constexpr int kSwitchFrame = 90;   // the overlay hands over to the menu at this count
constexpr int kFadeOutStart = 73;  // and fades out from here, two steps a frame

const char* const kOrdinals[] = {"1st!", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};

// First entries of the top-ten and last-ten rows of a difficulty (1-based, clamped).
int TopRow(int difficulty) {
  return (std::clamp(difficulty, 1, MaxGames) - 1) * 10;
}
int LastRow(int difficulty) {
  return TopRow(difficulty) + 10 * MaxGames;
}

}  // namespace

int MyApp::MyNthRank() {
  const int top = TopRow(difficulty);
  for (int i = 0; i < 10; ++i) {
    if (score >= scoreTable[static_cast<std::size_t>(top + i)]) return i + 1;
  }
  return 0;
}

String MyApp::MyNth() {
  const int rank = MyNthRank();
  return rank > 0 ? String(kOrdinals[rank - 1]) : String();
}

int MyApp::LoadMenu() {
  const auto top = static_cast<std::size_t>(TopRow(difficulty));
  const auto last = static_cast<std::size_t>(LastRow(difficulty));
  // A score equal to listed scores enters after them.
  for (std::size_t i = 0; i < 10; ++i) {
    if (scoreTable[top + i] < score) {
      for (std::size_t j = 9; j > i; --j) scoreTable[top + j] = scoreTable[top + j - 1];
      scoreTable[top + i] = score;
      break;
    }
  }
  for (std::size_t j = 9; j > 0; --j) scoreTable[last + j] = scoreTable[last + j - 1];
  scoreTable[last] = score;
  Save();
  return 0;
}

int MyApp::GameOver() {
  const int t = gameOverTimer;
  if (t > 0) {
    // Keys and the pointer still held from the game must not reach the menu.
    repeatCountdown = 240;
    keyLatch = 1;
    pointerLatch = 1;

    const auto tf = static_cast<float>(t);
    SetCol(0, 0, 0, std::min(tf / 40, 0.7f));
    Rect(-1, -1, jscrw + 2, jscrh + 2);

    const int w = std::min(12 * t, static_cast<int>(0.45f * jscrh));
    const auto wf = static_cast<float>(w);
    SetSize(1);
    Alpha(0.5f);
    SetCol(255, 255, 0);
    Rect(-1, 0.45f * jscrh - 8, 2 * wf, 16);
    SetCol(255, 128, 0);
    Rect(jscrw - 2 * wf, 0.55f * jscrh - 8, 2 * wf + 1, 16);

    SetSize(4);
    SetCol(255, 180, 180, 1);
    const bool quit = gameQuit == -1;
    Text(0.35f * jscrw, wf, quit ? "Quit" : "GAME", 1, 1, 0);
    Text(0.65f * jscrw, jscrh - wf, quit ? "Game" : "OVER", 1, 1, 0);

    if (MyNthRank() > 0) {
      SetSize(1);
      SetCol(0, 125, 255, 0.5f);
      Rect(0.35f * jscrw, jscrh - wf / 1.5f - 16, 0.3f * jscrw, 32);
      SetSize(2);
      SetCol(100, 255, 100, 1);
      Text(0.5f * jscrw, jscrh - wf / 1.5f, "New Highscore\\n           " + MyNth(), 0.5f, 2, 0);
    }
  }

  if (gameMode == 10) {
    ++gameOverTimer;
    if (gameOverTimer >= kSwitchFrame) {
      gameMode = 2;
      StopTune();
      gameOverTimer = kFadeOutStart;
    }
  } else if (gameMode < 10) {
    gameOverTimer = std::max(0, gameOverTimer - 2);
  }
  return 0;
}
