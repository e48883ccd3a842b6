// The shape table, piece generation and the set-up of a new game (the new-game mode),
// including the exact sequence of random draws from the clock seed to the chosen tune.
#include <gtest/gtest.h>

#include <set>

#include "game/rules/piece.h"
#include "tests/game/play_fixture.h"

namespace {

using play_test::PlayFixture;

int CellsOf(const String& pattern) {
  int n = 0;
  for (int i = 0; i < pattern.Length(); ++i) n += pattern[i] == u'1' ? 1 : 0;
  return n;
}

TEST(Shapes, TableAndIndexWrapping) {
  const int cells[16] = {2, 3, 4, 5, 4, 6, 8, 5, 6, 6, 3, 7, 4, 6, 4, 1};
  for (int n = 0; n < 16; ++n) {
    ASSERT_EQ(GetShape(n).Length(), 16) << n;
    EXPECT_EQ(CellsOf(GetShape(n)), cells[n]) << n;
    EXPECT_EQ(GetShape(n + 16), GetShape(n));
  }
  EXPECT_EQ(GetShape(2), String("0100010001000100"));   // a bar along row 1
  EXPECT_EQ(GetShape(15), String("0000000001000000"));  // one cell: column 2, row 1
  EXPECT_EQ(GetShape(31), GetShape(15));
  EXPECT_EQ(GetShape(-1), String());
  EXPECT_EQ(GetShape(-15), String());
  EXPECT_EQ(GetShape(-16), GetShape(0)) << "a remainder of 0 is a shape";
}

TEST(Pieces, NextBlockPassesThePieceOnAndMakesAShapeFromTheTable) {
  std::set<int> shapes;
  int single = 0, mixed = 0;
  Seed = 2024;
  PlayerRecord p;
  NextBlock(p);
  for (int i = 0; i < 2000; ++i) {
    const auto waiting = p.nextPiece;
    p.pieceX = p.pieceY = 7;
    p.slideX = p.fallFraction = 7;
    NextBlock(p);
    ASSERT_EQ(p.piece, waiting);
    EXPECT_EQ(p.pieceX, 3);
    EXPECT_EQ(p.pieceY, -4);
    EXPECT_EQ(p.slideX, 0);
    EXPECT_EQ(p.fallFraction, 0);
    EXPECT_EQ(p.moveTimer, 500);
    EXPECT_EQ(p.moveDelay, 30);
    EXPECT_EQ(p.dropLatch, 500);
    int shape = -1;
    for (int n = 0; n < 16; ++n) {
      bool same = true;
      for (int c = 0; c < kPieceCells; ++c)
        same = same && ((p.nextPiece[c] != 0) == (GetShape(n)[c] == u'1'));
      if (same) shape = n;
    }
    ASSERT_GE(shape, 0) << "a shape from the table";
    shapes.insert(shape);
    std::set<int> colours;
    for (int v : p.nextPiece) {
      if (v != 0) colours.insert(v);
    }
    for (int v : colours) EXPECT_TRUE(v == 1 || v == 2) << v;
    if (CellsOf(GetShape(shape)) > 1) (colours.size() == 1 ? single : mixed)++;
  }
  EXPECT_EQ(shapes.size(), 16u);
  // Kinds 3 and 4 (half the kinds) are single-coloured; mixed kinds rarely come out so.
  EXPECT_GT(single, 700);
  EXPECT_GT(mixed, 700);
}

// The draws of one NextBlock replayed from the generator: shape, kind, then one colour
// per occupied cell for the mixed kinds.
PieceCells ReplayNextBlock() {
  const String pattern = GetShape(Rand(15));
  const int kind = Rand(2, 5);
  PieceCells piece{};
  for (int c = 0; c < kPieceCells; ++c) {
    if (pattern[c] == u'0') continue;
    piece[static_cast<std::size_t>(c)] = kind == 3 ? 1 : kind == 4 ? 2 : Rand(1, 2);
  }
  return piece;
}

class PiecesTest : public PlayFixture {};

TEST_F(PiecesTest, SetUpDrawsFromTheClockSeedInOrder) {
  const int millis = h.game.millis;  // the clock of the set-up frame
  const std::int32_t after = Seed;
  const auto piece = player().piece;
  const auto next = player().nextPiece;
  const String tune = app.audio.currentTune;

  SeedRnd(millis);                         // the stars reseed from the same clock,
  for (int i = 0; i < 26 * 6; ++i) Rnd();  // then draw six values for each of 26
  EXPECT_EQ(ReplayNextBlock(), piece);     // the first piece made,
  EXPECT_EQ(ReplayNextBlock(), next);      // the waiting one,
  EXPECT_EQ(tune, Rand(1) == 0 ? String("Frobble") : String("Frobbler"));  // and the tune
  EXPECT_EQ(Seed, after);
}

TEST_F(PiecesTest, NewGameStartsClean) {
  // Leave a game behind in every field the set-up resets.
  Fill(0, 5, 9, 8, 2);
  app.play.board.Cell(4, 4) = BoardCell{1, -0.5f, -0.5f, true};
  app.play.score = 999;
  app.play.gameEnded = true;
  app.pause.paused = true;
  app.gameOver.gameOverTimer = 50;
  app.play.gameQuit = true;
  app.play.gestures.lastUpFrame = 77;
  app.play.players[1].fallSpeed = 3;
  player().clearTimer = 12;
  player().frameCount = 400;
  app.effects.particles[400 * kEffectFloats] = 5;
  app.effects.particleCount = 20;
  app.effects.starCount = 100;

  struct Case {
    int difficulty;
    float fallSpeed;
  };
  for (Case c : {Case{1, 0.015f}, Case{2, 0.03f}, Case{3, 0.06f}}) {
    app.menu.difficulty = c.difficulty;
    app.gameMode = GameMode::kNewGame;
    h.Frame();
    EXPECT_EQ(app.gameMode, GameMode::kPlaying);
    EXPECT_EQ(app.play.difficulty, c.difficulty);
    EXPECT_EQ(player().fallSpeed, c.fallSpeed);
    EXPECT_EQ(player().spinLatch, 500);
    EXPECT_EQ(player().pieceX, 3);
    EXPECT_EQ(player().pieceY, -4);
    EXPECT_EQ(player().clearTimer, 0);
    EXPECT_EQ(player().frameCount, 0);
    EXPECT_EQ(app.play.players[1].fallSpeed, 0);
    for (const BoardCell& cell : app.play.board.cells) {
      ASSERT_EQ(cell.value, 0);
      ASSERT_EQ(cell.offsetX, 0);
      ASSERT_EQ(cell.offsetY, 0);
      ASSERT_FALSE(cell.marked);
    }
    EXPECT_EQ(app.play.score, 0);
    EXPECT_FALSE(app.play.gameEnded);
    EXPECT_FALSE(app.pause.paused);
    EXPECT_EQ(app.gameOver.gameOverTimer, 0);
    EXPECT_FALSE(app.play.gameQuit);
    EXPECT_EQ(app.play.gestures.lastUpFrame, -5000);
    EXPECT_EQ(app.effects.starCount, 25);
    EXPECT_EQ(app.effects.particleCount, 250);
    EXPECT_EQ(app.effects.particles[400 * kEffectFloats], 0);
    int pieceCells = 0, nextCells = 0;
    for (int v : player().piece) pieceCells += v != 0 ? 1 : 0;
    for (int v : player().nextPiece) nextCells += v != 0 ? 1 : 0;
    EXPECT_GT(pieceCells, 0) << "a piece falls from the first frame";
    EXPECT_GT(nextCells, 0) << "and another waits";
  }
}

}  // namespace
