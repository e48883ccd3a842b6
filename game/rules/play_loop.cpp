// One frame of play: the board eases, draws and settles block by block, solid
// rectangles of one colour are found, shown for 30 frames, scored and burst, then the
// waiting piece is drawn and the falling piece's steps (controls.cpp) run.
#include <algorithm>
#include <cmath>

#include "framework/app/app_module.h"
#include "game/app/banks.h"
#include "game/app/random.h"
#include "game/app/sounds.h"
#include "game/my_app.h"

namespace {

constexpr int kEmptyFrame = 2;
constexpr float kBlockPixels = 32;  // the block pictures are 32 pixels wide
constexpr int kClearShowFrames = 30;

bool Occupied(const BoardCell& cell) {
  return cell.value != 0;
}

// Eases one cell's offsets toward 0 by `step`. Returns whether anything moved; sets
// `landed` when the block came down onto the floor or onto a block at rest sideways.
bool EaseCell(MyApp& app, int c, int r, float step, bool& landed) {
  BoardCell& cell = app.Cell(c, r);
  bool moved = false;
  if (cell.offsetX < 0) {
    cell.offsetX += step;
    if (cell.offsetX > 0) cell.offsetX = 0;
    moved = true;
  }
  if (cell.offsetY < 0) {
    cell.offsetY += step;
    // Only overshooting 0 counts as the landing, not arriving on it exactly.
    if (cell.offsetY > 0) {
      cell.offsetY = 0;
      const BoardCell& below = app.CellOrEmpty(c, r + 1);
      if (r == kBoardRows - 1 || (Occupied(below) && below.offsetX == 0)) landed = true;
    }
    moved = true;
  }
  if (cell.offsetX > 0) {
    cell.offsetX = std::max(0.0f, cell.offsetX - step);
    moved = true;
  }
  if (cell.offsetY > 0) {
    cell.offsetY = std::max(0.0f, cell.offsetY - step);
    moved = true;
  }
  return moved;
}

// Whether the (w + 1) x (h + 1) cells from (x, y) all hold `k` and rest on the floor
// or on blocks along the bottom edge.
bool SolidAndSupported(const MyApp& app, int x, int y, int w, int h, float k) {
  for (int xx = x; xx <= x + w; ++xx) {
    for (int yy = y; yy <= y + h; ++yy) {
      if (app.CellOrEmpty(xx, yy).value != k) return false;
      if (yy <= kBoardRows - 2 && !Occupied(app.CellOrEmpty(xx, yy + 1))) return false;
    }
  }
  return true;
}

}  // namespace

int MyApp::Game() {
  PlayerRecord& p = players[0];

  // The background colour turns once round a colour circle every 368.64 s.
  const float t = static_cast<float>(Millisecs()) / 1024;
  DoBG(static_cast<int>(60 * std::sin(t * kD2R) + 120),
       static_cast<int>(60 * std::sin((t + 120) * kD2R) + 120),
       static_cast<int>(60 * std::sin((t + 240) * kD2R) + 120), -123);
  DoStars(0, 0.5f);

  cellSize = (jscrh - 64) / 15;
  const float J = cellSize;
  boardLeft = jscrw * 0.5f - 4.5f * J;
  boardTop = jscrh - (13 * J + 8);
  const float step = std::max(0.24f, 6 * p.fallSpeed);
  SetSize(J / kBlockPixels);
  boardMoving = 0;
  bool landingSound = false;
  const int clearTimerAtStart = static_cast<int>(p.clearTimer);

  // Board pass, column by column, each top to bottom: a block that drops a row lands
  // in a cell still to be visited with offsetY -1, so it drops at most one row a frame.
  for (int c = 0; c < kBoardColumns; ++c) {
    for (int r = 0; r < kBoardRows; ++r) {
      BoardCell& cell = Cell(c, r);
      Alpha(0.3f);
      DrawImg(Bank::kBlocks, boardLeft + static_cast<float>(c) * J, boardTop + static_cast<float>(r) * J,
              kEmptyFrame);
      if (EaseCell(*this, c, r, step, landingSound)) boardMoving = 1;

      const float x = boardLeft + (static_cast<float>(c) + cell.offsetX) * J;
      const float y = boardTop + (static_cast<float>(r) + cell.offsetY) * J;
      Alpha(1);
      if (cell.value > 0) {
        int frame = static_cast<int>(cell.value) - 1;
        if (cell.marked != 0) {  // a block being cleared flickers
          frame = Rand(2);
          Alpha(0.5f);
        }
        DrawImg(Bank::kBlocks, x, y, frame);
      }

      if (r < kBoardRows - 1 && cell.value > 0 && cell.AtRest() && gameEnded == 0) {
        BoardCell& below = Cell(c, r + 1);
        if (!Occupied(below) && below.AtRest()) {
          below.value = cell.value;
          cell.value = 0;
          below.offsetY = -1;
          boardMoving = 1;
        }
      }

      if (cell.marked != 0 && p.clearNow == 1) {
        const int colour = cell.value == 2 ? 0 : 9;
        for (int i = 0; i < 3; ++i) {
          const float speed = Rnd(3, 7);
          const float angle = std::floor(Rnd(-80, 80.99f));
          ThrowParticle(x, y, 2, colour, angle, speed);
        }
        cell.value = 0;
      }
      cell.marked = 0;
    }
  }
  if (landingSound) PlaySFX(Sfx::kLanding, Rnd(0.8f, 1.2f));
  p.clearNow = 0;

  // Rectangle search: (w + 1) x (h + 1) cells of one colour, at least 3 x 3, or a full
  // row (h = 0, w = 8). Overlapping rectangles are all accepted.
  int clearScore = 0;
  float clearX = 0, clearY = 0;
  for (int h = 0; h < kBoardRows; ++h) {
    if (h == 1) continue;
    for (int w = h == 0 ? kBoardColumns - 1 : 2; w < kBoardColumns; ++w) {
      for (int x = 0; x + w < kBoardColumns; ++x) {
        for (int y = 0; y + h < kBoardRows; ++y) {
          const float k = Cell(x, y).value;
          if (k <= 0 || Cell(x + w, y + h).value != k) continue;
          if (boardMoving != 0 || !SolidAndSupported(*this, x, y, w, h, k)) continue;
          for (int xx = x; xx <= x + w; ++xx) {
            for (int yy = y; yy <= y + h; ++yy) Cell(xx, yy).marked = 1;
          }
          clearScore += 5 * (w + h) * (w + h);
          clearX = static_cast<float>(x) + static_cast<float>(w) / 2;
          clearY = static_cast<float>(y) + static_cast<float>(h) / 2;
        }
      }
    }
  }

  // The points of a clear rise above it and fade in; on its 31st frame it is scored.
  ResetDraw();
  Alpha(std::clamp(p.clearTimer / 10, 0.0f, 1.0f));
  const float textX = boardLeft + clearX * J;
  const float textY = boardTop + clearY * J - 0.5f * p.clearTimer;
  int points = 0;
  if (clearScore != 0) {
    const auto n = static_cast<int>(
        std::count_if(board.begin(), board.end(), [](const BoardCell& cell) { return cell.marked != 0; }));
    points = 5 * n * n;
    p.clearTimer += 1;
    if (p.clearTimer == 1) PlaySFX(Sfx::kClearFound, 1.0f);
    boardMoving = 1;
  }
  Text(textX, textY, String::FromInt(points), 1, 1, 0);
  if (points > 0 && p.clearTimer > kClearShowFrames) {
    p.clearTimer = 0;
    Gimme(points, textX, textY);
    boardMoving = 1;
    p.clearNow = 1;  // the marked cells burst in the next frame's board pass
    p.fallSpeed += 0.003f;
  }

  // The waiting piece, left of the board.
  SetCol(255, 255, 255, 1);
  SetSize(3 * J / kBlockPixels);
  Text(boardLeft - 4 * J, boardTop - J, "NEXT", 1, 1, 0);
  SetSize(J / kBlockPixels);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float v = p.nextPiece[static_cast<std::size_t>(i * 4 + j)];
      if (v > 0 && v < 4) {
        DrawImg(Bank::kBlocks, boardLeft + static_cast<float>(i - 5) * J,
                boardTop + static_cast<float>(j) * J, static_cast<int>(v) - 1);
      }
    }
  }

  PieceContact();
  pieceControlled = boardMoving == 0 && clearTimerAtStart == 0 && gameEnded == 0 ? 1 : 0;
  if (pieceControlled == 1) PieceControl();
  PieceStepOrLock();
  PointerGestures();

  DoParticles(1);
  ScoreDisplay();
  return 0;
}
