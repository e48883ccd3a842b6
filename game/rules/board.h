// The board model and its rules: cells that hold a colour and ease into place, blocks
// that drop into gaps below them, and the search for cleared rectangles. Nothing here
// draws, so a test can set up a board and ask it directly.
#pragma once

#include <array>

inline constexpr int kBoardColumns = 9;
inline constexpr int kBoardRows = 13;

// One cell of the board. A cell is at rest when both offsets are 0.
struct BoardCell {
  int value = 0;      // 0 empty, else the colour 1 or 2
  float offsetX = 0;  // display offsets in cells, easing to 0
  float offsetY = 0;
  bool marked = false;  // part of a clear found this frame
  bool AtRest() const { return offsetX == 0 && offsetY == 0; }
  bool operator==(const BoardCell&) const = default;
};

// What the rectangle search found: whether any clear, and the centre (in cells) of the
// last rectangle found, where its points are shown.
struct ClearSearch {
  bool clearFound = false;
  float centreX = 0, centreY = 0;
};

class Board {
 public:
  BoardCell& Cell(int column, int row);
  // Positions outside the 9 x 13 board read as an empty cell at rest.
  const BoardCell& CellOrEmpty(int column, int row) const;
  void Clear() { cells.fill(BoardCell{}); }

  // Eases one cell's offsets toward 0 by `step`. Returns whether anything moved; sets
  // `landed` when the block came down onto the floor or onto a block at rest sideways.
  bool EaseCell(int column, int row, float step, bool& landed);
  // A block at rest over an empty cell at rest moves into it, starting a row above it.
  // Returns whether it moved.
  bool DropIntoGap(int column, int row);
  // Whether the (w + 1) x (h + 1) cells from (x, y) all hold `colour` and rest on the
  // floor or on blocks along the bottom edge.
  bool SolidAndSupported(int x, int y, int w, int h, int colour) const;
  // Marks every rectangle of one colour, at least 3 x 3, and every full row of one
  // colour that is supported. Overlapping rectangles are all accepted.
  ClearSearch MarkClears();
  // The marked cells; overlapping rectangles share cells, and each counts once.
  int MarkedCells() const;

  std::array<BoardCell, kBoardColumns * kBoardRows> cells{};  // index = column x 13 + row
};
