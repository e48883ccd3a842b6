// One frame of play: what the board pass draws, blocks settling one row per step, the
// rectangle search with its scoring 30 frames later, the burst, and the board freezing
// the falling piece while anything moves.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/input/key_codes.h"
#include "framework/runtime/angles.h"
#include "game/app/draw_record.h"
#include "game/rules/board.h"
#include "tests/game/play_fixture.h"

namespace {

using play_test::PlayFixture;

constexpr float J = (480.0f - 64) / 15;
constexpr float kBoardLeft = 640 * 0.5f - 4.5f * J;
constexpr float kBoardTop = 480 - (13 * J + 8);

class PlayLoopTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ClearBoard();
    NoPiece();
  }

  int CountParticles(float kind, float colour = -1) const {
    int n = 0;
    for (int i = 0; i <= app.effects.particleCount; ++i) {
      const float* p = app.effects.particles.data() + i * kEffectFloats;
      if (p[0] == kind && (colour < 0 || p[8] == colour)) ++n;
    }
    return n;
  }
};

// Blocks at rest: columns x..x+w-1, rows y..y+h-1; later ones overwrite earlier ones.
struct Lay {
  int x, y, w, h;
  int colour;
};

void LayOut(Board& board, const std::vector<Lay>& lays) {
  for (const Lay& l : lays) {
    for (int c = l.x; c < l.x + l.w; ++c) {
      for (int r = l.y; r < l.y + l.h; ++r) board.Cell(c, r) = BoardCell{l.colour, 0, 0, false};
    }
  }
}

struct ClearCase {
  const char* name;
  std::vector<Lay> lays;
  int cells;      // cleared at once
  int remaining;  // blocks left on the board after the burst
};

class ClearTest : public PlayLoopTest {
 protected:
  void LayOut(const std::vector<Lay>& lays) { ::LayOut(app.play.board, lays); }
  BoardCell& At(int c, int r) { return app.play.board.Cell(c, r); }
};

TEST_F(ClearTest, RectanglesAreShownThirtyFramesThenScoredAndBurst) {
  const ClearCase cases[] = {
      {"3x3 square on the floor", {{0, 10, 3, 3, 1}}, 9, 0},
      {"3x4: two squares and the whole", {{3, 9, 3, 4, 2}}, 12, 0},
      {"two separate squares", {{0, 10, 3, 3, 1}, {5, 10, 3, 3, 2}}, 18, 0},
      {"4x4 square", {{2, 9, 4, 4, 1}}, 16, 0},
      {"a full row of one colour", {{0, 12, 9, 1, 2}}, 9, 0},
      {"a 9x2 block: two full rows", {{0, 11, 9, 2, 1}}, 18, 0},
      {"a full row resting on mixed blocks",
       {{0, 12, 9, 1, 1}, {1, 12, 1, 1, 2}, {3, 12, 1, 1, 2}, {5, 12, 1, 1, 2}, {0, 11, 9, 1, 2}},
       9,
       9},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBoard();
    app.play.score = 0;
    player().fallSpeed = 0.03f;
    app.effects.ResetParticles(250);
    LayOut(c.lays);
    const int points = 5 * c.cells * c.cells;

    h.Frame();
    EXPECT_EQ(CountMarked(), c.cells) << "found and marked in the first frame";
    EXPECT_EQ(player().clearTimer, 1);
    h.Frame(29);
    EXPECT_EQ(player().clearTimer, 30);
    EXPECT_EQ(app.play.score, 0);
    EXPECT_EQ(CountMarked(), c.cells);
    h.Frame();
    EXPECT_EQ(app.play.score, points) << "scored in the 31st frame";
    EXPECT_EQ(player().clearTimer, 0);
    EXPECT_TRUE(player().clearNow);
    EXPECT_EQ(player().fallSpeed, 0.03f + 0.003f);
    EXPECT_EQ(CountParticles(99), 1);
    h.Frame();
    int left = 0;
    for (const BoardCell& cell : app.play.board.cells) left += cell.value != 0 ? 1 : 0;
    EXPECT_EQ(left, c.remaining);
    EXPECT_EQ(CountMarked(), 0);
    EXPECT_EQ(CountParticles(2), 3 * c.cells) << "three particles from each cleared cell";
    EXPECT_FALSE(player().clearNow);
    h.Frame(120);
    EXPECT_EQ(app.play.score, points) << "scored once";
  }
}

TEST_F(ClearTest, PointsAppearAtTheLastRectangleFoundAndRise) {
  LayOut({{0, 10, 3, 3, 1}, {5, 10, 3, 3, 2}});  // the second is found last: centre (6, 11)
  app.effects.ResetParticles(250);
  h.Frame(11);
  // Text "1620" centred on the rectangle, half a pixel higher each frame, fading in.
  const float y = kBoardTop + 11 * J - 0.5f * 10;
  EXPECT_EQ(play_test::GlyphsAt(app, app.banks.fontBank, y), "1620");
  h.Frame(20);
  EXPECT_EQ(app.play.score, 1620);
  const float* number = nullptr;
  for (int i = 0; i <= app.effects.particleCount; ++i) {
    if (app.effects.particles[static_cast<std::size_t>(i * kEffectFloats)] == 99) {
      number = app.effects.particles.data() + i * kEffectFloats;
    }
  }
  ASSERT_NE(number, nullptr);
  EXPECT_FLOAT_EQ(number[1], kBoardLeft + 6 * J);
  EXPECT_FLOAT_EQ(number[2], kBoardTop + 11 * J - 0.5f * 30 - 0.25f);
  EXPECT_EQ(number[9], 1620);
}

TEST_F(ClearTest, BurstParticlesTakeTheBlockColour) {
  LayOut({{0, 10, 3, 3, 1}, {5, 10, 3, 3, 2}});
  app.effects.ResetParticles(250);
  h.Frame(32);
  EXPECT_EQ(CountParticles(2, 9), 27) << "blocks of colour 1 burst white";
  EXPECT_EQ(CountParticles(2, 0), 27) << "blocks of colour 2 burst grey";
}

TEST_F(ClearTest, BurstDrawsSpeedBeforeAngle) {
  LayOut({{0, 10, 3, 3, 1}});
  app.effects.ResetParticles(250);
  h.Frame(31);
  for (int i = 0; i <= app.effects.starCount; ++i) {  // no star wraps, so none draws a number
    app.effects.stars[static_cast<std::size_t>(i * kEffectFloats + 1)] = 320;
    app.effects.stars[static_cast<std::size_t>(i * kEffectFloats + 2)] = 240;
  }
  h.Frame();
  // The clock seeds the frame; the first cleared cell (0, 10) draws its flicker frame,
  // then for its first particle a speed, an angle and the particle's own four values.
  SeedRnd(h.game.millis);
  Rand(2);
  const float speed = Rnd(3, 7);
  const float angle = std::floor(Rnd(-80, 80.99f));
  const float* p =
      app.effects.particles.data() + 249 * kEffectFloats;  // the first thrown (250 holds the points)
  ASSERT_EQ(p[0], 2);
  EXPECT_FLOAT_EQ(p[1], kBoardLeft + std::sin(angle * kD2R) * speed);
  EXPECT_FLOAT_EQ(p[3], std::sin(angle * kD2R) * speed * 0.95f);
  EXPECT_FLOAT_EQ(p[4], -std::cos(angle * kD2R) * speed + 0.2f);
}

TEST_F(ClearTest, AcceptedOnlyWhenNothingMoves) {
  // A square on two settled blocks and one still easing into place below its corner.
  LayOut({{0, 9, 3, 3, 1}, {0, 12, 3, 1, 2}});
  At(2, 12).offsetY = -0.5f;
  for (int frame = 1; frame <= 3; ++frame) {
    h.Frame();
    EXPECT_EQ(CountMarked(), 0) << "frame " << frame;
  }
  EXPECT_EQ(At(2, 12).offsetY, 0);
  h.Frame();
  EXPECT_EQ(CountMarked(), 9);
}

// The rectangle search on the board model alone.
TEST(BoardClears, ShapesThatDoNotClear) {
  const ClearCase cases[] = {
      {"2x2", {{0, 11, 2, 2, 1}}, 0, 0},
      {"3x2 (height 2 is not enough)", {{0, 11, 3, 2, 1}}, 0, 0},
      {"a row of eight", {{0, 12, 8, 1, 1}}, 0, 0},
      {"3x3 with one cell of the other colour", {{0, 10, 3, 3, 1}, {1, 11, 1, 1, 2}}, 0, 0},
      {"a row with one cell of the other colour", {{0, 12, 9, 1, 1}, {8, 12, 1, 1, 2}}, 0, 0},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    LayOut(board, c.lays);
    EXPECT_FALSE(board.MarkClears().clearFound);
    EXPECT_EQ(board.MarkedCells(), 0);
  }
}

TEST(BoardClears, AcceptedOnlyWhenRestingAlongTheWholeBottomEdge) {
  for (bool supported : {false, true}) {
    SCOPED_TRACE(supported);
    Board board;
    LayOut(board, {{0, 9, 3, 3, 1}, {0, 12, supported ? 3 : 2, 1, 2}});
    EXPECT_EQ(board.MarkClears().clearFound, supported);
    EXPECT_EQ(board.MarkedCells(), supported ? 9 : 0);
    EXPECT_EQ(board.SolidAndSupported(0, 9, 2, 2, 1), supported);
  }
}

TEST(BoardClears, TheLastRectangleFoundGivesTheCentre) {
  Board board;
  LayOut(board, {{0, 10, 3, 3, 1}, {5, 10, 3, 3, 2}});
  const ClearSearch found = board.MarkClears();
  EXPECT_TRUE(found.clearFound);
  EXPECT_EQ(found.centreX, 6);
  EXPECT_EQ(found.centreY, 11);
  EXPECT_EQ(board.MarkedCells(), 18);
  EXPECT_FALSE(board.CellOrEmpty(4, 11).marked);
}

TEST_F(PlayLoopTest, LooseBlocksDropOneRowPerStep) {
  app.play.board.Cell(4, 0).value = 1;
  // Medium: step 0.24, so a block comes to rest in a row on every fourth frame and
  // drops on at once.
  struct Row {
    int frames, row;
  };
  int ran = 0;
  for (Row r : {Row{1, 1}, Row{4, 1}, Row{5, 2}, Row{8, 2}, Row{9, 3}, Row{45, 12}}) {
    h.Frame(r.frames - ran);
    ran = r.frames;
    for (int row = 0; row < kBoardRows; ++row) {
      EXPECT_EQ(app.play.board.Cell(4, row).value, row == r.row ? 1 : 0)
          << "after " << r.frames << " frames, row " << row;
    }
  }
  EXPECT_FLOAT_EQ(app.play.board.Cell(4, 12).offsetY, -0.76f);
  h.Frame(4);
  EXPECT_EQ(app.play.board.Cell(4, 12).offsetY, 0);
  EXPECT_EQ(app.play.board.Cell(4, 12).value, 1);
}

TEST_F(PlayLoopTest, LandingSoundWhenABlockComesDownOntoSomething) {
  // The landing effect is played at a random rate: one draw from the generator, which
  // is otherwise untouched in these frames (no piece, no particles, no star wraps).
  struct Case {
    const char* name;
    int row;
    float offsetY;
    bool support;          // a settled column of blocks below the block, down to the floor
    float supportOffsetX;  // of the cell right below
    bool sound;
  };
  const Case cases[] = {
      {"onto the floor", 12, -0.1f, false, 0, true},
      {"onto a block", 5, -0.1f, true, 0, true},
      {"arriving exactly on 0", 12, -0.24f, false, 0, false},
      {"onto a block still sliding in", 5, -0.1f, true, -0.5f, false},
      {"in mid-air", 5, -0.1f, false, 0, false},
      {"still on its way", 12, -0.5f, false, 0, false},
  };
  for (const Case& c : cases) {
    ClearBoard();
    if (c.support) Fill(4, c.row + 1, 1, kBoardRows - 1 - c.row, 2);
    app.play.board.Cell(4, c.row + 1).offsetX = c.supportOffsetX;
    app.play.board.Cell(4, c.row) = BoardCell{1, 0, c.offsetY, false};
    for (int i = 0; i <= app.effects.starCount; ++i) {
      app.effects.stars[static_cast<std::size_t>(i * kEffectFloats + 1)] = 320;
      app.effects.stars[static_cast<std::size_t>(i * kEffectFloats + 2)] = 240;
    }
    h.Frame();
    const std::int32_t after = Seed;
    SeedRnd(h.game.millis);
    if (c.sound) Rnd();
    EXPECT_EQ(after, Seed) << c.name;
  }
}

TEST_F(PlayLoopTest, AStackComesApartBlockByBlock) {
  app.play.board.Cell(4, 0).value = 1;
  app.play.board.Cell(4, 1).value = 2;
  h.Frame();
  EXPECT_EQ(app.play.board.Cell(4, 0).value, 1) << "the upper block waits for the lower to leave";
  EXPECT_EQ(app.play.board.Cell(4, 1).value, 0);
  EXPECT_EQ(app.play.board.Cell(4, 2).value, 2);
  h.Frame();
  EXPECT_EQ(app.play.board.Cell(4, 0).value, 0);
  EXPECT_EQ(app.play.board.Cell(4, 1).value, 1);
  EXPECT_EQ(app.play.board.Cell(4, 2).value, 2);
}

TEST_F(PlayLoopTest, EasingStepFollowsTheFallSpeed) {
  struct Case {
    float fallSpeed, afterOneFrame;
  };
  for (Case c : {Case{0.015f, -0.76f}, Case{0.03f, -0.76f}, Case{0.05f, -0.7f}, Case{0.06f, -0.64f}}) {
    ClearBoard();
    player().fallSpeed = c.fallSpeed;
    app.play.board.Cell(0, 12) = BoardCell{1, 0, -1, false};
    app.play.board.Cell(8, 12) = BoardCell{2, -1, 0, false};
    h.Frame();
    EXPECT_FLOAT_EQ(app.play.board.Cell(0, 12).offsetY, c.afterOneFrame) << c.fallSpeed;
    EXPECT_FLOAT_EQ(app.play.board.Cell(8, 12).offsetX, c.afterOneFrame) << c.fallSpeed;
  }
}

TEST_F(PlayLoopTest, TheFallingPieceWaitsWhileTheBoardMoves) {
  SetPiece(GetShape(15), 3, 0);
  player().fallFraction = -0.5f;
  app.play.board.Cell(0, 0).value = 1;  // a loose block far from the piece
  h.KeyDown(Key::kLeft);
  h.Frame(40);
  EXPECT_EQ(player().pieceX, 3) << "no sideways move while a block is dropping";
  EXPECT_EQ(player().fallFraction, -0.5f) << "and no fall";
  h.Frame(20);  // the block has landed
  EXPECT_LT(player().pieceX, 3);
  h.KeyUp(Key::kLeft);
}

TEST_F(PlayLoopTest, DrawsTheBoardThePreviewAndThePiece) {
  app.play.board.Cell(0, 12).value = 2;
  player().nextPiece.fill(0);
  player().nextPiece[9] = 1;  // column 2, row 1
  SetPiece(GetShape(15), 3, 0, 2);
  player().fallFraction = -0.5f;
  h.Frame();

  const auto blocks = play_test::RecordsOfBank(app, 1);
  int empty = 0;
  for (const DrawRecord* rec : blocks) {
    EXPECT_FLOAT_EQ(rec->sizeX, J / 32);
    if (rec->frame == 2) {
      ++empty;
      EXPECT_FLOAT_EQ(rec->alpha, 0.3f);
    }
  }
  EXPECT_EQ(empty, 9 * 13);
  ASSERT_EQ(blocks.size(), 9u * 13u + 3u);
  // The board cell (0, 12) right after its empty frame; the preview; then the piece.
  EXPECT_FLOAT_EQ(blocks[13]->x, kBoardLeft);
  EXPECT_FLOAT_EQ(blocks[13]->y, kBoardTop + 12 * J);
  EXPECT_EQ(blocks[13]->frame, 1);
  EXPECT_EQ(blocks[13]->alpha, 1);
  const DrawRecord* preview = blocks[blocks.size() - 2];
  EXPECT_FLOAT_EQ(preview->x, kBoardLeft + (2 - 5) * J);
  EXPECT_FLOAT_EQ(preview->y, kBoardTop + 1 * J);
  EXPECT_EQ(preview->frame, 0);
  const DrawRecord* piece = blocks.back();
  EXPECT_FLOAT_EQ(piece->x, kBoardLeft + (2 + 3) * J);
  EXPECT_FLOAT_EQ(piece->y, kBoardTop + (1 + 0 - 0.5f) * J);
  EXPECT_EQ(piece->frame, 1);
  // NEXT, three times the block scale, centred left of the board.
  const auto glyphs = play_test::RecordsOfBank(app, app.banks.fontBank);
  std::string next;
  for (const DrawRecord* rec : glyphs) {
    if (rec->sizeX == 3 * J / 32) next += static_cast<char>(32 + static_cast<int>(rec->frame));
  }
  EXPECT_EQ(next, "NEXT");
}

TEST_F(PlayLoopTest, MarkedBlocksFlicker) {
  Fill(0, 10, 3, 3, 1);
  std::set<float> frames;
  for (int i = 0; i < 20; ++i) {
    h.Frame();
    const auto blocks = play_test::RecordsOfBank(app, 1);
    for (const DrawRecord* rec : blocks) {
      if (rec->alpha == 0.5f) frames.insert(rec->frame);
    }
  }
  EXPECT_EQ(frames, (std::set<float>{0, 1, 2}));
}

}  // namespace
