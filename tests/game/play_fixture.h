// A game in play for rule tests: MyApp started through the harness, the loader let run
// to its end, a new game set up through mode 11, and helpers to lay out the board and
// the falling piece directly and to read text back from the draw list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/random.h"
#include "tests/support/game_harness.h"

namespace play_test {

// Key codes (virtual-key numbers) of the controls used here.

// Sets the font metrics the loader gives the start-up font (advance 7, line 10).
inline void SetStartupFont(MyApp& app) {
  const auto at = static_cast<std::size_t>(app.fontBank) * 3;
  app.imageInfo[at] = 7;
  app.imageInfo[at + 1] = 10;
  app.imageInfo[at + 2] = 128;
}

// The glyphs of `bank` drawn at y (within 0.01) in list order, as text; spaces are
// advanced over but not drawn, so they do not appear.
inline std::string GlyphsAt(const MyApp& app, int bank, float y) {
  std::string out;
  for (const DrawRecord& rec : app.DrawnRecords()) {
    if (rec.kind == static_cast<float>(bank) && std::abs(rec.y - y) < 0.01f) {
      out += static_cast<char>(32 + static_cast<int>(rec.frame));
    }
  }
  return out;
}

// Pointers to the records of image bank `bank` in list order.
inline std::vector<const DrawRecord*> RecordsOfBank(const MyApp& app, int bank) {
  std::vector<const DrawRecord*> out;
  for (const DrawRecord& rec : app.DrawnRecords()) {
    if (rec.kind == static_cast<float>(bank)) out.push_back(&rec);
  }
  return out;
}

class PlayFixture : public ::testing::Test {
 protected:
  // Starts the app, lets the loader finish and sets up a game on `difficulty`.
  void StartGame(int difficulty = 2) {
    h.Start();
    for (int i = 0; i < 600 && app.loadStep != 0; ++i) h.Frame();
    ASSERT_EQ(app.loadStep, 0);
    SetStartupFont(app);
    app.difficulty = difficulty;
    app.gameMode = 11;
    h.Frame();
    ASSERT_EQ(app.gameMode, 10);
  }

  void SetUp() override { StartGame(); }

  PlayerRecord& player() { return app.players[0]; }

  void ClearBoard() { app.board.fill(BoardCell{}); }

  // Fills columns x..x+w-1, rows y..y+h-1 with blocks of `colour`, at rest.
  void Fill(int x, int y, int w, int h, float colour) {
    for (int c = x; c < x + w; ++c) {
      for (int r = y; r < y + h; ++r) app.Cell(c, r) = BoardCell{colour, 0, 0, 0};
    }
  }

  // The falling piece: the cells of `pattern` (16 characters, column x 4 + row) in
  // `colour`, its box at (x, y), not sliding or falling, ready to move and turn.
  void SetPiece(const String& pattern, float x, float y, float colour = 1) {
    PlayerRecord& p = player();
    for (int i = 0; i < kPieceCells; ++i)
      p.piece[static_cast<std::size_t>(i)] = pattern[i] == u'1' ? colour : 0;
    p.pieceX = x;
    p.pieceY = y;
    p.slideX = 0;
    p.fallFraction = 0;
    p.moveTimer = 0;
    p.spinLatch = 0;
    p.dropLatch = 0;
    p.spunThisFrame = 0;
  }

  // No falling piece at all: nothing then locks, moves or turns.
  void NoPiece() { player().piece.fill(0); }

  int CountMarked() const {
    int n = 0;
    for (const BoardCell& cell : app.board) n += cell.marked != 0 ? 1 : 0;
    return n;
  }

  // Board cells (column, row) the piece covers, in index order.
  std::vector<std::pair<int, int>> PieceCells() {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < kPieceCells; ++i) {
      if (player().piece[static_cast<std::size_t>(i)] > 0) {
        out.emplace_back(i / 4 + static_cast<int>(player().pieceX),
                         i % 4 + static_cast<int>(player().pieceY));
      }
    }
    return out;
  }

  GameHarness h;
  MyApp& app = *h.app;
};

}  // namespace play_test
