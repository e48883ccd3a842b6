#include "game/rules/piece.h"

#include <algorithm>
#include <cstdlib>

#include "game/app/random.h"

namespace {

constexpr const char* kShapes[16] = {
    "0000010001000000", "0000010001000100", "0100010001000100", "0010001011100000",
    "0000011001100000", "0000011001100110", "0110011001100110", "0010001000100110",
    "0000011101110000", "0010001001100110", "0000001001100000", "0010011001100110",
    "0010001001100000", "0010011011100000", "0000001001100100", "0000000001000000",
};

// Colour rule of a new piece: kinds 3 and 4 are single-coloured, 2 and 5 mixed.
constexpr int kAllColourOne = 3;
constexpr int kAllColourTwo = 4;

bool InsideColumns(int gx) {
  return gx >= 0 && gx < kBoardColumns;
}

bool Shown(int v) {
  return v > 0 && v < 4;
}

// One quarter turn: -1 clockwise on screen, +1 counter-clockwise, anything else none.
void Turn(PieceCells& piece, int direction) {
  const PieceCells was = piece;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      int nc = c, nr = r;
      if (direction == -1) {
        nc = 3 - r;
        nr = c;
      } else if (direction == 1) {
        nc = r;
        nr = 3 - c;
      }
      piece[static_cast<std::size_t>(nc * 4 + nr)] = was[static_cast<std::size_t>(c * 4 + r)];
    }
  }
}

constexpr int kShiftOrder[5] = {-2, 2, -1, 1, 0};  // on equal distance the later shift wins
constexpr int kNoFit = 10;

// Whether the piece shifted by (dx, dy) fits (cells above the board are not tested
// against it) and touches row `lowestRow`.
bool FitsTouching(const Board& board, const PlayerRecord& p, int dx, int dy, int lowestRow) {
  bool touches = false;
  for (int i = 0; i < kPieceCells; ++i) {
    if (!Shown(p.piece[static_cast<std::size_t>(i)])) continue;
    const int gx = i / 4 + dx + p.pieceX;
    const int gy = i % 4 + dy + p.pieceY;
    if (gy > kBoardRows - 1 || gx < 0 || gx > kBoardColumns - 1 || gy > lowestRow ||
        (gy >= 0 && board.CellOrEmpty(gx, gy).value != 0)) {
      return false;
    }
    if (gy == lowestRow) touches = true;
  }
  return touches;
}

}  // namespace

String GetShape(int n) {
  const int r = n % 16;  // keeps the sign of n: negative numbers have no shape
  if (r < 0) return String();
  return String(kShapes[r]);
}

void NextBlock(PlayerRecord& p) {
  const String pattern = GetShape(Rand(15));
  const int kind = Rand(2, 5);
  for (int i = 0; i < kPieceCells; ++i) {
    const auto k = static_cast<std::size_t>(i);
    p.piece[k] = p.nextPiece[k];
    if (pattern[i] == u'0') {
      p.nextPiece[k] = 0;
    } else if (kind == kAllColourOne) {
      p.nextPiece[k] = 1;
    } else if (kind == kAllColourTwo) {
      p.nextPiece[k] = 2;
    } else {
      p.nextPiece[k] = Rand(1, 2);
    }
  }
  // The new piece starts wholly above the board; keys still held from the last piece
  // neither drop nor move it until released.
  p.pieceX = 3;
  p.pieceY = -4;
  p.slideX = 0;
  p.fallFraction = 0;
  p.moveTimer = 500;
  p.moveDelay = 30;
  p.dropLatch = 500;
}

PieceContact FindContact(const Board& board, const PlayerRecord& p) {
  PieceContact t;
  t.canLeft = t.canRight = true;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!Shown(p.piece[static_cast<std::size_t>(c * 4 + r)])) continue;
      const int gx = c + p.pieceX, gy = r + p.pieceY;
      t.lowestRow = std::max(t.lowestRow, gy);
      if (gx <= 0) t.canLeft = false;
      if (gx >= kBoardColumns - 1) t.canRight = false;
      if (InsideColumns(gx) && gy >= 0 && gy < kBoardRows) {
        if (board.CellOrEmpty(gx - 1, gy).value != 0) t.canLeft = false;
        if (board.CellOrEmpty(gx + 1, gy).value != 0) t.canRight = false;
      }
      if (InsideColumns(gx) && gy >= -1 && gy < kBoardRows) {
        if (board.CellOrEmpty(gx, gy + 1).value != 0 && p.slideX == 0) t.landed = true;
      }
      if (gy == kBoardRows - 1) t.landed = true;
    }
  }
  if (p.slideX != 0) t.canLeft = t.canRight = false;  // still sliding into its column
  return t;
}

void TurnToFit(const Board& board, PlayerRecord& p, int direction, int lowestRow) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    Turn(p.piece, direction);
    int bestX = kNoFit, bestY = kNoFit;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx : kShiftOrder) {
        if (!FitsTouching(board, p, dx, dy, lowestRow)) continue;
        if (std::abs(dx) <= std::abs(bestX)) bestX = dx;
        if (std::abs(dy) <= std::abs(bestY)) bestY = dy;
      }
    }
    if (std::abs(bestX) < 3 && std::abs(bestY) < 3) {
      p.pieceX += bestX;
      p.pieceY += bestY;
      return;
    }
  }
}

bool LockPiece(Board& board, const PlayerRecord& p) {
  bool aboveBoard = false;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      const int v = p.piece[static_cast<std::size_t>(c * 4 + r)];
      if (v <= 0) continue;
      const int gx = c + p.pieceX, gy = r + p.pieceY;
      // A piece cell over an occupied board cell is lost.
      if (InsideColumns(gx) && gy >= 0 && gy < kBoardRows && board.Cell(gx, gy).value == 0)
        board.Cell(gx, gy).value = v;
      if (gy < 0) aboveBoard = true;
    }
  }
  return aboveBoard;
}
