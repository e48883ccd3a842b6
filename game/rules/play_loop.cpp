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
#include "game/rules/clear_points.h"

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

// The background colour turns once round a colour circle every 368.64 s.
void DrawPlayBackground(MyApp& app) {
  const float t = static_cast<float>(Millisecs()) / 1024;
  app.DoBG(static_cast<int>(60 * std::sin(t * kD2R) + 120),
           static_cast<int>(60 * std::sin((t + 120) * kD2R) + 120),
           static_cast<int>(60 * std::sin((t + 240) * kD2R) + 120), -123);
  app.DoStars(0, 0.5f);
}

// The board is laid out again every frame: the virtual screen can change between frames.
void PlaceBoard(MyApp& app) {
  app.cellSize = (jscrh - 64) / 15;
  app.boardLeft = jscrw * 0.5f - 4.5f * app.cellSize;
  app.boardTop = jscrh - (13 * app.cellSize + 8);
}

void DrawBlock(MyApp& app, const BoardCell& cell, float x, float y) {
  app.Alpha(1);
  if (cell.value > 0) {
    int frame = static_cast<int>(cell.value) - 1;
    if (cell.marked != 0) {  // a block being cleared flickers
      frame = app.Rand(2);
      app.Alpha(0.5f);
    }
    app.DrawImg(Bank::kBlocks, x, y, frame);
  }
}

// A block at rest over an empty cell at rest moves into it, starting a row above it.
void DropIntoGap(MyApp& app, int c, int r) {
  BoardCell& cell = app.Cell(c, r);
  if (r < kBoardRows - 1 && cell.value > 0 && cell.AtRest() && app.gameEnded == 0) {
    BoardCell& below = app.Cell(c, r + 1);
    if (!Occupied(below) && below.AtRest()) {
      below.value = cell.value;
      cell.value = 0;
      below.offsetY = -1;
      app.boardMoving = 1;
    }
  }
}

void BurstCell(MyApp& app, BoardCell& cell, float x, float y) {
  const int colour = cell.value == 2 ? 0 : 9;
  for (int i = 0; i < 3; ++i) {
    const float speed = Rnd(3, 7);
    const float angle = std::floor(Rnd(-80, 80.99f));
    app.ThrowParticle(x, y, 2, colour, angle, speed);
  }
  cell.value = 0;
}

// One cell's turn in the board pass. The cells marked last frame burst only once their
// clear has been scored (clearNow); the marks are found afresh every frame.
void PassCell(MyApp& app, int c, int r, float step, bool& landed) {
  BoardCell& cell = app.Cell(c, r);
  const float J = app.cellSize;
  app.Alpha(0.3f);
  app.DrawImg(Bank::kBlocks, app.boardLeft + static_cast<float>(c) * J,
              app.boardTop + static_cast<float>(r) * J, kEmptyFrame);
  if (EaseCell(app, c, r, step, landed)) app.boardMoving = 1;

  const float x = app.boardLeft + (static_cast<float>(c) + cell.offsetX) * J;
  const float y = app.boardTop + (static_cast<float>(r) + cell.offsetY) * J;
  DrawBlock(app, cell, x, y);
  DropIntoGap(app, c, r);
  if (cell.marked != 0 && app.players[0].clearNow == 1) BurstCell(app, cell, x, y);
  cell.marked = 0;
}

// Board pass, column by column, each top to bottom: a block that drops a row lands in a
// cell still to be visited with offsetY -1, so it drops at most one row a frame.
// Returns whether a block landed.
bool PassBoard(MyApp& app, float step) {
  bool landed = false;
  for (int c = 0; c < kBoardColumns; ++c) {
    for (int r = 0; r < kBoardRows; ++r) PassCell(app, c, r, step, landed);
  }
  return landed;
}

// What the rectangle search found: whether any clear, and the centre (in cells) of the
// last rectangle found, where its points are shown.
struct ClearSearch {
  bool clearFound = false;
  float centreX = 0, centreY = 0;
};

// Rectangle search: (w + 1) x (h + 1) cells of one colour, at least 3 x 3, or a full
// row (h = 0, w = 8). Overlapping rectangles are all accepted. Nothing is found while
// the board moves, so a clear waits for its blocks to settle.
ClearSearch MarkClears(MyApp& app) {
  ClearSearch found;
  for (int h = 0; h < kBoardRows; ++h) {
    if (h == 1) continue;
    for (int w = h == 0 ? kBoardColumns - 1 : 2; w < kBoardColumns; ++w) {
      for (int x = 0; x + w < kBoardColumns; ++x) {
        for (int y = 0; y + h < kBoardRows; ++y) {
          const float k = app.Cell(x, y).value;
          if (k <= 0 || app.Cell(x + w, y + h).value != k) continue;
          if (app.boardMoving != 0 || !SolidAndSupported(app, x, y, w, h, k)) continue;
          for (int xx = x; xx <= x + w; ++xx) {
            for (int yy = y; yy <= y + h; ++yy) app.Cell(xx, yy).marked = 1;
          }
          found.clearFound = true;
          found.centreX = static_cast<float>(x) + static_cast<float>(w) / 2;
          found.centreY = static_cast<float>(y) + static_cast<float>(h) / 2;
        }
      }
    }
  }
  return found;
}

// Overlapping rectangles share cells; each marked cell counts once.
int MarkedCells(const MyApp& app) {
  return static_cast<int>(std::count_if(app.board.begin(), app.board.end(),
                                        [](const BoardCell& cell) { return cell.marked != 0; }));
}

// The points of a clear rise above it and fade in; on its 31st frame it is scored.
void ShowAndScoreClear(MyApp& app, const ClearSearch& clear) {
  PlayerRecord& p = app.players[0];
  const float J = app.cellSize;
  app.ResetDraw();
  app.Alpha(std::clamp(p.clearTimer / 10, 0.0f, 1.0f));
  const float textX = app.boardLeft + clear.centreX * J;
  const float textY = app.boardTop + clear.centreY * J - 0.5f * p.clearTimer;
  int points = 0;
  if (clear.clearFound) {
    points = ClearPoints(MarkedCells(app));
    p.clearTimer += 1;
    if (p.clearTimer == 1) app.PlaySFX(Sfx::kClearFound, 1.0f);
    app.boardMoving = 1;
  }
  app.Text(textX, textY, String::FromInt(points), 1, 1, 0);
  if (points > 0 && p.clearTimer > kClearShowFrames) {
    p.clearTimer = 0;
    app.Gimme(points, textX, textY);
    app.boardMoving = 1;
    p.clearNow = 1;  // the marked cells burst in the next frame's board pass
    p.fallSpeed += 0.003f;
  }
}

// The waiting piece, left of the board.
void DrawNextPiece(MyApp& app) {
  const float J = app.cellSize;
  app.SetCol(255, 255, 255, 1);
  app.SetSize(3 * J / kBlockPixels);
  app.Text(app.boardLeft - 4 * J, app.boardTop - J, "NEXT", 1, 1, 0);
  app.SetSize(J / kBlockPixels);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float v = app.players[0].nextPiece[static_cast<std::size_t>(i * 4 + j)];
      if (v > 0 && v < 4) {
        app.DrawImg(Bank::kBlocks, app.boardLeft + static_cast<float>(i - 5) * J,
                    app.boardTop + static_cast<float>(j) * J, static_cast<int>(v) - 1);
      }
    }
  }
}

}  // namespace

int MyApp::Game() {
  PlayerRecord& p = players[0];
  DrawPlayBackground(*this);
  PlaceBoard(*this);
  const float step = std::max(0.24f, 6 * p.fallSpeed);
  SetSize(cellSize / kBlockPixels);
  boardMoving = 0;
  // A clear still being shown at the frame's start keeps the piece out of the player's
  // hands for the whole frame, even on the frame that scores it.
  const int clearTimerAtStart = static_cast<int>(p.clearTimer);

  if (PassBoard(*this, step)) PlaySFX(Sfx::kLanding, Rnd(0.8f, 1.2f));
  p.clearNow = 0;
  ShowAndScoreClear(*this, MarkClears(*this));
  DrawNextPiece(*this);

  PieceContact();
  pieceControlled = boardMoving == 0 && clearTimerAtStart == 0 && gameEnded == 0 ? 1 : 0;
  if (pieceControlled == 1) PieceControl();
  PieceStepOrLock();
  PointerGestures();

  DoParticles(1);
  ScoreDisplay();
  return 0;
}
