/*
 * Holds the grid rules that a frame loop applies in two stages. Per cell, EaseCell shrinks the
 * display offsets and DropIntoGap then moves a resting block down one row, giving it a new offset
 * to ease. Once the blocks are still, MarkClears flags cleared rectangles and MarkedCells counts
 * the flags. All of this works on the shared cells array, and flags stay set until the caller
 * resets them.
 */
#include "game/rules/board.h"

#include <algorithm>

namespace {

std::size_t CellIndex(int column, int row) {
  return static_cast<std::size_t>(column * kBoardRows + row);
}

bool OnBoard(int column, int row) {
  return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows;
}

bool Occupied(const BoardCell& cell) {
  return cell.value != 0;
}

}  // namespace

// Both coordinates must be on the board: at() only rejects indices past the array, and (0, 13)
// gives index 13, which is cell (1, 0).
BoardCell& Board::Cell(int column, int row) {
  return cells.at(CellIndex(column, row));
}

const BoardCell& Board::CellOrEmpty(int column, int row) const {
  static const BoardCell kEmpty{};
  return OnBoard(column, row) ? cells[CellIndex(column, row)] : kEmpty;
}

bool Board::EaseCell(int c, int r, float step, bool& landed) {
  BoardCell& cell = Cell(c, r);
  bool moved = false;
  if (cell.offsetX < 0) {
    cell.offsetX += step;
    if (cell.offsetX > 0) cell.offsetX = 0;
    moved = true;
  }
  // With step 0.24 an offset of -1 goes to -0.76, -0.52, -0.28 and -0.04, then overshoots and is
  // set to 0 on the fifth call.
  if (cell.offsetY < 0) {
    cell.offsetY += step;
    // Only overshooting 0 counts as the landing, not arriving on it exactly.
    if (cell.offsetY > 0) {
      cell.offsetY = 0;
      const BoardCell& below = CellOrEmpty(c, r + 1);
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

bool Board::DropIntoGap(int c, int r) {
  BoardCell& cell = Cell(c, r);
  if (r >= kBoardRows - 1 || cell.value <= 0 || !cell.AtRest()) return false;
  BoardCell& below = Cell(c, r + 1);
  if (Occupied(below) || !below.AtRest()) return false;
  below.value = cell.value;
  cell.value = 0;
  // The offset also keeps the block from dropping again until it has eased to rest.
  below.offsetY = -1;
  return true;
}

bool Board::SolidAndSupported(int x, int y, int w, int h, int colour) const {
  for (int xx = x; xx <= x + w; ++xx) {
    for (int yy = y; yy <= y + h; ++yy) {
      if (CellOrEmpty(xx, yy).value != colour) return false;
      // Inside the rectangle the cell below already has to match, so this matters only along the
      // bottom edge; the last row needs no support.
      if (yy <= kBoardRows - 2 && !Occupied(CellOrEmpty(xx, yy + 1))) return false;
    }
  }
  return true;
}

// Rectangles of (w + 1) x (h + 1) cells: at least 3 x 3, or a full row (h = 0, w = 8).
ClearSearch Board::MarkClears() {
  ClearSearch found;
  for (int h = 0; h < kBoardRows; ++h) {
    if (h == 1) continue;
    for (int w = h == 0 ? kBoardColumns - 1 : 2; w < kBoardColumns; ++w) {
      for (int x = 0; x + w < kBoardColumns; ++x) {
        for (int y = 0; y + h < kBoardRows; ++y) {
          const int k = Cell(x, y).value;
          // Comparing opposite corners first spares most full scans.
          if (k <= 0 || Cell(x + w, y + h).value != k || !SolidAndSupported(x, y, w, h, k)) continue;
          for (int xx = x; xx <= x + w; ++xx) {
            for (int yy = y; yy <= y + h; ++yy) Cell(xx, yy).marked = true;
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

int Board::MarkedCells() const {
  return static_cast<int>(
      std::count_if(cells.begin(), cells.end(), [](const BoardCell& cell) { return cell.marked; }));
}
