// A game in play for rule tests: MyApp started through the harness, the loader let run
// to its end, a new game set up through the new-game mode, and helpers to lay out the
// board and the falling piece directly and to read text back from the draw list.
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
  app.banks.info[static_cast<std::size_t>(app.banks.fontBank)] = BankInfo{7, 10, 128};
}

// The glyphs of `bank` drawn at y (within 0.01) in list order, as text; spaces are
// advanced over but not drawn, so they do not appear.
inline std::string GlyphsAt(const MyApp& app, int bank, float y) {
  std::string out;
  for (const DrawRecord& rec : app.draw.DrawnRecords()) {
    if (rec.kind == static_cast<float>(bank) && std::abs(rec.y - y) < 0.01f) {
      out += static_cast<char>(32 + static_cast<int>(rec.frame));
    }
  }
  return out;
}

// Pointers to the records of image bank `bank` in list order.
inline std::vector<const DrawRecord*> RecordsOfBank(const MyApp& app, int bank) {
  std::vector<const DrawRecord*> out;
  for (const DrawRecord& rec : app.draw.DrawnRecords()) {
    if (rec.kind == static_cast<float>(bank)) out.push_back(&rec);
  }
  return out;
}

class PlayFixture : public ::testing::Test {
 protected:
  // Starts the app, lets the loader finish and sets up a game on `difficulty`.
  void StartGame(int difficulty = 2) {
    h.Start();
    for (int i = 0; i < 600 && app.loader.loadStep != 0; ++i) h.Frame();
    ASSERT_EQ(app.loader.loadStep, 0);
    SetStartupFont(app);
    app.menu.difficulty = difficulty;
    app.gameMode = GameMode::kNewGame;
    h.Frame();
    ASSERT_EQ(app.gameMode, GameMode::kPlaying);
  }

  void SetUp() override { StartGame(); }

  PlayerRecord& player() { return app.play.players[0]; }

  void ClearBoard() { app.play.board.Clear(); }

  // Fills columns x..x+w-1, rows y..y+h-1 with blocks of `colour`, at rest.
  void Fill(int x, int y, int w, int h, int colour) {
    for (int c = x; c < x + w; ++c) {
      for (int r = y; r < y + h; ++r) app.play.board.Cell(c, r) = BoardCell{colour, 0, 0, false};
    }
  }

  // The falling piece: the cells of `pattern` (16 characters, column x 4 + row) in
  // `colour`, its box at (x, y), not sliding or falling, ready to move and turn.
  void SetPiece(const String& pattern, int x, int y, int colour = 1) {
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
    p.spunThisFrame = false;
  }

  // No falling piece at all: nothing then locks, moves or turns.
  void NoPiece() { player().piece.fill(0); }

  int CountMarked() const {
    int n = 0;
    for (const BoardCell& cell : app.play.board.cells) n += cell.marked ? 1 : 0;
    return n;
  }

  GameHarness h;
  MyApp& app = *h.app;
};

}  // namespace play_test
