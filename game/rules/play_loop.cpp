// A new game and one frame of play: the board eases, draws and settles block by block,
// solid rectangles of one colour are found, shown for 30 frames, scored and burst, then
// the waiting piece is drawn and the falling piece's steps (controls.cpp) run.
#include <algorithm>
#include <cmath>

#include "framework/app/app_module.h"
#include "framework/runtime/angles.h"
#include "game/app/banks.h"
#include "game/app/random.h"
#include "game/app/sounds.h"
#include "game/globals.h"
#include "game/rules/clear_points.h"
#include "game/rules/play.h"

namespace {

constexpr int kEmptyFrame = 2;
constexpr float kBlockPixels = 32;  // the block pictures are 32 pixels wide
constexpr int kClearShowFrames = 30;

// The background colour turns once round a colour circle every 368.64 s.
void DrawPlayBackground(Services& s) {
  const float t = static_cast<float>(Millisecs()) / 1024;
  s.effects.DoBG(s.draw, static_cast<int>(60 * std::sin(t * kD2R) + 120),
                 static_cast<int>(60 * std::sin((t + 120) * kD2R) + 120),
                 static_cast<int>(60 * std::sin((t + 240) * kD2R) + 120), -123);
  s.effects.DoStars(s.draw, 0, 0.5f);
}

// The board is laid out again every frame: the virtual screen can change between frames.
void PlaceBoard(Play& play) {
  play.cellSize = (jscrh - 64) / 15;
  play.boardLeft = jscrw * 0.5f - 4.5f * play.cellSize;
  play.boardTop = jscrh - (13 * play.cellSize + 8);
}

void DrawBlock(DrawList& draw, const BoardCell& cell, float x, float y) {
  draw.Alpha(1);
  if (cell.value > 0) {
    int frame = cell.value - 1;
    if (cell.marked) {  // a block being cleared flickers
      frame = Rand(2);
      draw.Alpha(0.5f);
    }
    draw.DrawImg(Bank::kBlocks, x, y, frame);
  }
}

void BurstCell(Effects& effects, BoardCell& cell, float x, float y) {
  const int colour = cell.value == 2 ? 0 : 9;
  for (int i = 0; i < 3; ++i) {
    const float speed = Rnd(3, 7);
    const float angle = std::floor(Rnd(-80, 80.99f));
    effects.ThrowParticle(x, y, 2, colour, angle, speed);
  }
  cell.value = 0;
}

// One cell's turn in the board pass. The cells marked last frame burst only once their
// clear has been scored (clearNow); the marks are found afresh every frame.
void PassCell(Play& play, Services& s, int c, int r, float step, bool& landed) {
  BoardCell& cell = play.board.Cell(c, r);
  const float J = play.cellSize;
  s.draw.Alpha(0.3f);
  s.draw.DrawImg(Bank::kBlocks, play.boardLeft + static_cast<float>(c) * J,
                 play.boardTop + static_cast<float>(r) * J, kEmptyFrame);
  if (play.board.EaseCell(c, r, step, landed)) play.boardMoving = true;

  const float x = play.boardLeft + (static_cast<float>(c) + cell.offsetX) * J;
  const float y = play.boardTop + (static_cast<float>(r) + cell.offsetY) * J;
  DrawBlock(s.draw, cell, x, y);
  if (!play.gameEnded && play.board.DropIntoGap(c, r)) play.boardMoving = true;
  if (cell.marked && play.players[0].clearNow) BurstCell(s.effects, cell, x, y);
  cell.marked = false;
}

// Board pass, column by column, each top to bottom: a block that drops a row lands in a
// cell still to be visited with offsetY -1, so it drops at most one row a frame.
// Returns whether a block landed.
bool PassBoard(Play& play, Services& s, float step) {
  bool landed = false;
  for (int c = 0; c < kBoardColumns; ++c) {
    for (int r = 0; r < kBoardRows; ++r) PassCell(play, s, c, r, step, landed);
  }
  return landed;
}

// The points of a clear rise above it and fade in; on its 31st frame it is scored.
void ShowAndScoreClear(Play& play, Services& s, const ClearSearch& clear) {
  PlayerRecord& p = play.players[0];
  const float J = play.cellSize;
  s.draw.ResetDraw();
  s.draw.Alpha(std::clamp(p.clearTimer / 10.0f, 0.0f, 1.0f));
  const float textX = play.boardLeft + clear.centreX * J;
  const float textY = play.boardTop + clear.centreY * J - 0.5f * p.clearTimer;
  int points = 0;
  if (clear.clearFound) {
    points = ClearPoints(play.board.MarkedCells());
    p.clearTimer += 1;
    if (p.clearTimer == 1) s.audio.PlaySFX(Sfx::kClearFound, 1.0f);
    play.boardMoving = true;
  }
  s.draw.Text(textX, textY, String::FromInt(points), 1, 1, 0);
  if (points > 0 && p.clearTimer > kClearShowFrames) {
    p.clearTimer = 0;
    play.Gimme(s.effects, points, textX, textY);
    play.boardMoving = true;
    p.clearNow = true;  // the marked cells burst in the next frame's board pass
    p.fallSpeed += 0.003f;
  }
}

// The waiting piece, left of the board.
void DrawNextPiece(const Play& play, DrawList& draw) {
  const float J = play.cellSize;
  draw.SetCol(255, 255, 255, 1);
  draw.SetSize(3 * J / kBlockPixels);
  draw.Text(play.boardLeft - 4 * J, play.boardTop - J, "NEXT", 1, 1, 0);
  draw.SetSize(J / kBlockPixels);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const int v = play.players[0].nextPiece[static_cast<std::size_t>(i * 4 + j)];
      if (v > 0 && v < 4) {
        draw.DrawImg(Bank::kBlocks, play.boardLeft + static_cast<float>(i - 5) * J,
                     play.boardTop + static_cast<float>(j) * J, v - 1);
      }
    }
  }
}

}  // namespace

void Play::StartNewGame(Services& s, int newDifficulty, ControlStyle style) {
  difficulty = newDifficulty;
  controlStyle = style;
  SeedRnd(Millisecs());

  board.Clear();
  s.effects.ResetStars(25);
  s.effects.particleCount = 250;
  for (std::size_t i = 0; i < s.effects.particles.size(); i += kEffectFloats) s.effects.particles[i] = 0;
  players.fill(PlayerRecord{});

  score = 0;
  gameEnded = false;
  gameQuit = false;
  shownScore = 0;  // the score line counts up from 0, not down from the last game
  // A tap, drag or drop begun during the last game, its overlay or a quit must not act on
  // this one.
  gestures = Gestures{};
  gestures.lastUpFrame = -5000;

  PlayerRecord& p = players[0];
  p.fallSpeed = difficulty == 1 ? 0.015f : difficulty == 3 ? 0.06f : 0.03f;
  p.spinLatch = 500;  // a turn key still held from the menu does nothing until released
  NextBlock(p);       // fills the waiting piece
  NextBlock(p);       // which becomes the falling one

  s.audio.PlayTune(Rand(1) == 0 ? "Frobble" : "Frobbler", 1);
}

void Play::EndGame(bool quit) {
  gameEnded = true;
  gameQuit = quit;
}

void Play::Gimme(Effects& effects, int points, float x, float y) {
  score += points;
  effects.ShowPoints(points, x, y);
}

void Play::Step(Services& s) {
  PlayerRecord& p = players[0];
  DrawPlayBackground(s);
  PlaceBoard(*this);
  const float step = std::max(0.24f, 6 * p.fallSpeed);
  s.draw.SetSize(cellSize / kBlockPixels);
  boardMoving = false;
  // A clear still being shown at the frame's start keeps the piece out of the player's
  // hands for the whole frame, even on the frame that scores it.
  const int clearTimerAtStart = p.clearTimer;

  if (PassBoard(*this, s, step)) s.audio.PlaySFX(Sfx::kLanding, Rnd(0.8f, 1.2f));
  p.clearNow = false;
  // Nothing is found while the board moves, so a clear waits for its blocks to settle.
  ShowAndScoreClear(*this, s, boardMoving ? ClearSearch{} : board.MarkClears());
  DrawNextPiece(*this, s.draw);

  PieceContactStep(s);
  pieceControlled = !boardMoving && clearTimerAtStart == 0 && !gameEnded;
  if (pieceControlled) PieceControl(s);
  PieceStepOrLock(s);
  PointerGestures(s.input);

  s.effects.DoParticles(s.draw, 1);
  ScoreDisplay(s);
}
