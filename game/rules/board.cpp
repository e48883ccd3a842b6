// The board's cells, the player record and the set-up of a new game: a cleared board,
// fresh stars and particles, the difficulty's fall speed, two pieces and a tune.
#include "framework/app/app_module.h"
#include "game/my_app.h"

namespace {

std::size_t CellIndex(int column, int row) {
  return static_cast<std::size_t>(column * kBoardRows + row);
}

bool OnBoard(int column, int row) {
  return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows;
}

}  // namespace

BoardCell& MyApp::Cell(int column, int row) {
  return board.at(CellIndex(column, row));
}

const BoardCell& MyApp::CellOrEmpty(int column, int row) const {
  static const BoardCell kEmpty{};
  return OnBoard(column, row) ? board[CellIndex(column, row)] : kEmpty;
}

int MyApp::LoadGame() {
  gameMode = 10;
  SeedRnd(Millisecs());

  board.fill(BoardCell{});
  ResetStars(25);
  particleCount = 250;
  for (std::size_t i = 0; i < particles.size(); i += kEffectFloats) particles[i] = 0;
  players.fill(PlayerRecord{});

  paused = 0;
  // The pause screen slides in from out of sight, wherever a suspend in the menu or the
  // last game's resume left it.
  pauseDir = -1;
  pauseSlide = -64;
  score = 0;
  gameEnded = 0;
  gameOverTimer = 0;
  gameQuit = 0;
  lastUpFrame = -5000;
  shownScore = 0;  // the score line counts up from 0, not down from the last game
  // A tap, drag or drop begun during the last game, its overlay or a quit must not act on
  // this one.
  tapSpin = 0;
  swipeDrop = 0;
  swipeState = 0;
  swipeSteps = 0;
  swipeStartX = swipeStartY = -1;

  PlayerRecord& p = players[0];
  p.fallSpeed = difficulty == 1 ? 0.015f : difficulty == 3 ? 0.06f : 0.03f;
  p.spinLatch = 500;  // a turn key still held from the menu does nothing until released
  NextBlock(0);       // fills the waiting piece
  NextBlock(0);       // which becomes the falling one

  PlayTune(Rand(1) == 0 ? "Frobble" : "Frobbler", 1);
  return 0;
}
