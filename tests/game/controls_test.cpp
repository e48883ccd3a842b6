// The falling piece driven through the real input device: sideways auto-repeat, the
// two turns and the fit search, fall and fast drop, locking and the end of the game,
// and the pointer gestures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/input/key_codes.h"
#include "game/rules/piece.h"
#include "game/rules/play.h"
#include "tests/game/play_fixture.h"

namespace {

using play_test::PlayFixture;

using Cells = std::vector<std::pair<int, int>>;

const String kVerticalBar = "0000000011110000";  // column 2 of the box, rows 0-3

// The board cells (column, row) the piece covers, sorted.
Cells CellsOnBoard(const PlayerRecord& p) {
  Cells out;
  for (int i = 0; i < kPieceCells; ++i) {
    if (p.piece[static_cast<std::size_t>(i)] > 0) out.emplace_back(i / 4 + p.pieceX, i % 4 + p.pieceY);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The piece's own cells, index column x 4 + row.
std::vector<int> CellsInBox(const PlayerRecord& p) {
  std::vector<int> out;
  for (int i = 0; i < kPieceCells; ++i) {
    if (p.piece[static_cast<std::size_t>(i)] > 0) out.push_back(i);
  }
  return out;
}

class ControlsTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    ClearBoard();
  }

  std::vector<int> BoxCells() { return CellsInBox(player()); }
};

TEST_F(ControlsTest, HeldDirectionRepeatsSoonerEachTime) {
  struct Case {
    float fallSpeed;
    std::vector<int> gaps;      // frames between moves
    std::vector<float> delays;  // moveDelay after each move
  };
  const Case cases[] = {
      {0.03f, {28, 16, 4, 4}, {16.5f, 4.5f, 3, 3}},  // Medium: first delay 30 - 50 x 0.03 = 28.5
      {0.015f, {29, 17, 5, 4}, {17.25f, 5.25f, 3, 3}},
      {0.06f, {27, 15, 4, 4}, {15, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fallSpeed);
    SetPiece(GetShape(15), 6, 0);  // its cell in column 8
    player().fallSpeed = c.fallSpeed;
    h.Frame();  // nothing held: the first delay is restored
    EXPECT_FLOAT_EQ(player().moveDelay, std::max(8.0f, 30 - 50 * c.fallSpeed));
    h.KeyDown(Key::kLeft);
    std::vector<int> moves;
    std::vector<float> delays;
    for (int frame = 1; frame <= 100 && moves.size() < c.gaps.size() + 1; ++frame) {
      const int x = player().pieceX;
      h.Frame();
      if (player().pieceX != x) {
        EXPECT_EQ(player().pieceX, x - 1);
        moves.push_back(frame);
        delays.push_back(player().moveDelay);
      }
    }
    h.KeyUp(Key::kLeft);
    ASSERT_EQ(moves.size(), c.gaps.size() + 1);
    EXPECT_EQ(moves[0], 1) << "the first press moves at once";
    for (std::size_t i = 0; i < c.gaps.size(); ++i) {
      EXPECT_EQ(moves[i + 1] - moves[i], c.gaps[i]) << "gap " << i;
      EXPECT_FLOAT_EQ(delays[i], c.delays[i]) << "move " << i;
    }
    // Released, the next press moves at once again.
    h.Frame(4);
    const int x = player().pieceX;
    h.KeyDown(Key::kRight);
    h.Frame();
    h.KeyUp(Key::kRight);
    EXPECT_EQ(player().pieceX, x + 1);
  }
}

TEST_F(ControlsTest, LeftWinsOverRightUnlessRefused) {
  SetPiece(GetShape(15), 2, 0);  // column 4
  h.KeyDown(Key::kLeft);
  h.KeyDown(Key::kRight);
  h.Frame();
  EXPECT_EQ(player().pieceX, 1);
  // Against the left wall the left move is refused and right is taken instead.
  SetPiece(GetShape(15), -2, 0);  // column 0
  h.Frame();
  EXPECT_EQ(player().pieceX, -1);
  h.KeyUp(Key::kLeft);
  h.KeyUp(Key::kRight);
}

TEST_F(ControlsTest, BlockedSidewaysByWallsAndBlocks) {
  Fill(3, 5, 1, 8, 2);  // a column of blocks from row 5 down
  struct Case {
    int pieceX;
    int key;
    int expected;
  };
  // The single cell of shape 15 sits in column pieceX + 2, row 5.
  for (Case c : {Case{-2, Key::kLeft, -2}, Case{6, Key::kRight, 6}, Case{2, Key::kLeft, 2},
                 Case{0, Key::kRight, 0}, Case{3, Key::kRight, 4}}) {
    SetPiece(GetShape(15), c.pieceX, 4);
    player().fallFraction = -0.5f;
    h.KeyDown(c.key);
    h.Frame();
    h.KeyUp(c.key);
    EXPECT_EQ(player().pieceX, c.expected) << c.pieceX << " key " << c.key;
    h.Frame(4);
  }
}

TEST_F(ControlsTest, TurnDirectionDependsOnTheControlStyle) {
  // Shape 15's cell at column 2, row 1 of the box: a clockwise turn takes it to (2, 2)
  // and the box moves up a row so the cell stays on its row; counter-clockwise to (1, 1).
  struct Case {
    ControlStyle style;
    int key;
    bool clockwise;
  };
  using enum ControlStyle;
  for (Case c :
       {Case{kKeyboard, Key::kZ, false}, Case{kKeyboard, Key::kX, true}, Case{kJoypad, Key::kZ, true},
        Case{kJoypad, Key::kX, false}, Case{kPointer, Key::kZ, false}, Case{kPointer, Key::kX, true}}) {
    SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style) << " key " << c.key);
    app.play.controlStyle = c.style;
    SetPiece(GetShape(15), 3, 5);
    player().fallFraction = -1;
    h.KeyDown(c.key);
    h.Frame(20);  // held: one turn only
    h.KeyUp(c.key);
    EXPECT_EQ(BoxCells(), std::vector<int>{c.clockwise ? 2 * 4 + 2 : 1 * 4 + 1});
    EXPECT_EQ(player().pieceY, c.clockwise ? 4 : 5);
    EXPECT_EQ(player().pieceX, 3);
    h.Frame();
  }
}

TEST_F(ControlsTest, BothTurnKeysTurnOnceAndAHeldKeyFromTheMenuWaits) {
  SetPiece(GetShape(15), 3, 5);
  player().fallFraction = -0.5f;
  h.KeyDown(Key::kZ);
  h.KeyDown(Key::kX);
  h.Frame();
  EXPECT_EQ(BoxCells(), std::vector<int>{1 * 4 + 1}) << "the first turn only";
  h.KeyUp(Key::kX);
  h.Frame(10);
  EXPECT_EQ(BoxCells(), std::vector<int>{1 * 4 + 1});
  h.KeyUp(Key::kZ);

  // A new game while the turn key is still down: no turn until it is let go.
  h.KeyDown(Key::kZ);
  app.gameMode = GameMode::kNewGame;
  h.Frame();
  const auto piece = player().piece;
  h.Frame(60);
  EXPECT_EQ(player().piece, piece);
  EXPECT_EQ(player().spinLatch, 500);
  h.KeyUp(Key::kZ);
  h.Frame();
  h.KeyDown(Key::kZ);
  h.Frame();
  h.KeyUp(Key::kZ);
  EXPECT_EQ(player().spinLatch, 1) << "turned";
}

TEST_F(ControlsTest, NoTurnWhileSlidingAndNoSlideRightAfterATurn) {
  SetPiece(GetShape(15), 3, 5);
  player().fallFraction = -0.5f;
  h.KeyDown(Key::kLeft);
  h.KeyDown(Key::kZ);
  for (int frame = 1; frame <= 3; ++frame) {
    h.Frame();
    EXPECT_EQ(BoxCells(), std::vector<int>{2 * 4 + 1}) << "still sliding in frame " << frame;
  }
  h.Frame();
  EXPECT_EQ(BoxCells(), std::vector<int>{1 * 4 + 1}) << "turned once the slide is over";
  h.KeyUp(Key::kLeft);
  h.KeyUp(Key::kZ);

  SetPiece(GetShape(15), 3, 5);
  player().fallFraction = -0.5f;
  h.Frame();  // restores the first move delay
  h.KeyDown(Key::kZ);
  h.Frame();
  h.KeyUp(Key::kZ);
  h.KeyDown(Key::kRight);
  h.Frame();
  EXPECT_EQ(player().pieceX, 3) << "refused in the frame after the turn";
  h.Frame();
  EXPECT_EQ(player().pieceX, 4);
  h.KeyUp(Key::kRight);
}

// The quarter turn with its fit search, asked of the board model directly.
class SpinTest : public ::testing::Test {
 protected:
  void Place(const std::vector<int>& cells, int x, int y) {
    p = PlayerRecord{};
    for (int i : cells) p.piece[static_cast<std::size_t>(i)] = 1;
    p.pieceX = x;
    p.pieceY = y;
  }
  // Turns with the lowest row of the piece, as the play frame finds it.
  void DoSpin(int direction) { TurnToFit(board, p, direction, FindContact(board, p).lowestRow); }
  void Fill(int x, int y, int w, int h, int colour) {
    for (int c = x; c < x + w; ++c) {
      for (int r = y; r < y + h; ++r) board.Cell(c, r).value = colour;
    }
  }
  Cells SortedCells() const { return CellsOnBoard(p); }
  std::vector<int> BoxCells() const { return CellsInBox(p); }

  Board board;
  PlayerRecord p;
  const std::vector<int> kBarCells{8, 9, 10, 11};  // column 2, rows 0-3
};

TEST_F(SpinTest, BarAgainstTheRightWallShiftsLeftKeepingItsBottomRow) {
  for (int direction : {-1, 1}) {
    Place(kBarCells, 6, 5);  // column 8, rows 5-8
    DoSpin(direction);
    EXPECT_EQ(SortedCells(), (Cells{{5, 8}, {6, 8}, {7, 8}, {8, 8}})) << direction;
  }
}

TEST_F(SpinTest, BlockedQuarterTurnBecomesAHalfTurn) {
  // A one-column well: the bar cannot lie down, so the second quarter turn is taken,
  // which stands where the bar stood.
  Fill(4, 5, 1, 8, 1);
  Fill(6, 5, 1, 8, 2);
  Place(kBarCells, 3, 9);
  DoSpin(-1);
  EXPECT_EQ(BoxCells(), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(SortedCells(), (Cells{{5, 9}, {5, 10}, {5, 11}, {5, 12}}));
}

TEST_F(SpinTest, SquareTurnsInPlaceAndTheSingleCellMovesUp) {
  Place({5, 6, 9, 10}, 3, 4);  // shape 4
  DoSpin(-1);
  EXPECT_EQ(BoxCells(), (std::vector<int>{5, 6, 9, 10}));
  EXPECT_EQ(p.pieceX, 3);
  EXPECT_EQ(p.pieceY, 4);

  Place({9}, 3, 4);  // shape 15: (2, 1)
  DoSpin(-1);
  EXPECT_EQ(BoxCells(), std::vector<int>{10});  // (2, 2)
  EXPECT_EQ(p.pieceY, 3);
  EXPECT_EQ(SortedCells(), (Cells{{5, 5}}));
}

TEST_F(SpinTest, EqualShiftsPreferTheRight) {
  // A bar along row 6 turned upright: straight up is blocked at (5, 5), one column
  // either way fits, and the right-hand one is taken.
  board.Cell(5, 5).value = 1;
  Place({1, 5, 9, 13}, 3, 5);
  DoSpin(-1);
  EXPECT_EQ(SortedCells(), (Cells{{6, 3}, {6, 4}, {6, 5}, {6, 6}}));
  board.Cell(6, 4).value = 1;  // now only the left-hand one fits
  Place({1, 5, 9, 13}, 3, 5);
  DoSpin(-1);
  EXPECT_EQ(SortedCells(), (Cells{{4, 3}, {4, 4}, {4, 5}, {4, 6}}));
}

TEST_F(SpinTest, NoFitAnywhereLeavesAQuarterTurnInPlace) {
  Fill(0, 0, 9, 13, 1);        // the piece overlaps blocks wherever it turns
  Place({1, 5, 9, 13}, 3, 5);  // a bar along row 1
  DoSpin(-1);
  EXPECT_EQ(BoxCells(), (std::vector<int>{8, 9, 10, 11})) << "five quarter turns";
  EXPECT_EQ(p.pieceX, 3);
  EXPECT_EQ(p.pieceY, 5);
}

TEST(Spin, NothingAfterTheGameEnded) {
  Play play;
  PlayerRecord& p = play.players[0];
  for (int i : {1, 5, 9, 13}) p.piece[static_cast<std::size_t>(i)] = 1;
  p.pieceX = 3;
  p.pieceY = 5;
  play.contact = FindContact(play.board, p);
  play.gameEnded = true;
  play.Spin(-1);
  EXPECT_EQ(CellsInBox(p), (std::vector<int>{1, 5, 9, 13}));
  play.gameEnded = false;
  play.Spin(-1);
  EXPECT_EQ(CellsInBox(p), (std::vector<int>{8, 9, 10, 11})) << "turns while the game runs";
}

TEST_F(ControlsTest, FastDropAddsToTheFallWhileHeld) {
  struct Case {
    float fallSpeed, drop;
  };
  for (Case c : {Case{0.015f, 0.35f}, Case{0.06f, 0.35f}, Case{0.0625f, 0.5f}, Case{0.1f, 0.8f}}) {
    SetPiece(GetShape(15), 3, 0);
    player().fallSpeed = c.fallSpeed;
    player().fallFraction = -3;
    h.KeyDown(Key::kDown);
    h.Frame();
    h.KeyUp(Key::kDown);
    EXPECT_FLOAT_EQ(player().fallFraction, -3 + c.fallSpeed + c.drop) << c.fallSpeed;
  }
}

TEST_F(ControlsTest, PieceStepsDownAndLocksOnTheFloor) {
  SetPiece(GetShape(15), 3, 10, 2);  // its cell at (5, 11)
  player().fallFraction = -0.02f;
  const auto next = player().nextPiece;
  h.Frame();
  EXPECT_EQ(player().pieceY, 11) << "one row down once the fall passes 0";
  EXPECT_FLOAT_EQ(player().fallFraction, -0.99f);
  for (int i = 0; i < 40 && player().pieceY == 11; ++i) h.Frame();
  EXPECT_EQ(app.play.board.Cell(5, 12).value, 2);
  EXPECT_EQ(player().piece, next) << "the waiting piece falls next";
  EXPECT_EQ(player().pieceY, -4);
  EXPECT_FALSE(app.play.gameEnded);
}

TEST_F(ControlsTest, LockUsesTheContactFromTheStartOfTheFrame) {
  app.play.board.Cell(5, 12).value = 2;  // a ledge under the piece's cell at (5, 11)
  SetPiece(GetShape(15), 3, 10);
  player().fallFraction = -0.01f;
  h.KeyDown(Key::kLeft);
  h.Frame();
  h.KeyUp(Key::kLeft);
  EXPECT_EQ(app.play.board.Cell(4, 11).value, 1) << "moved off the ledge and locked in the air";
  EXPECT_EQ(app.play.board.Cell(5, 11).value, 0);
  EXPECT_EQ(player().pieceY, -4);
}

// Locking, asked of the board model directly.
TEST(Lock, APieceCellOverABlockIsLost) {
  Board board;
  board.Cell(5, 12).value = 2;
  PlayerRecord p;
  for (int i : {8, 9, 10, 11}) p.piece[static_cast<std::size_t>(i)] = 1;
  p.pieceX = 3;  // column 5, rows 9-12, its bottom cell over the block
  p.pieceY = 9;
  EXPECT_FALSE(LockPiece(board, p));
  EXPECT_EQ(board.Cell(5, 9).value, 1);
  EXPECT_EQ(board.Cell(5, 10).value, 1);
  EXPECT_EQ(board.Cell(5, 11).value, 1);
  EXPECT_EQ(board.Cell(5, 12).value, 2);
}

TEST(Lock, ACellAboveTheBoardIsReportedAndTheOthersAreWritten) {
  Board board;
  PlayerRecord p;
  for (int i : {8, 9, 10, 11}) p.piece[static_cast<std::size_t>(i)] = 2;
  p.pieceX = 3;  // column 5, rows -2 to 1
  p.pieceY = -2;
  EXPECT_TRUE(LockPiece(board, p));
  EXPECT_EQ(board.Cell(5, 0).value, 2);
  EXPECT_EQ(board.Cell(5, 1).value, 2);
  int blocks = 0;
  for (const BoardCell& cell : board.cells) blocks += cell.value != 0 ? 1 : 0;
  EXPECT_EQ(blocks, 2);
}

TEST_F(ControlsTest, LockingAboveTheBoardEndsTheGame) {
  Fill(5, 2, 1, 11, 2);           // a column of blocks up to row 2
  SetPiece(kVerticalBar, 3, -2);  // column 5, rows -2 to 1, resting on it
  player().fallFraction = -0.01f;
  app.audio.musicPlaying = true;
  h.Frame();
  EXPECT_TRUE(app.play.gameEnded);
  EXPECT_FALSE(app.audio.musicPlaying);
  EXPECT_EQ(app.play.board.Cell(5, 0).value, 1) << "the cells inside the board are still written";
  EXPECT_EQ(app.play.board.Cell(5, 1).value, 1);
  EXPECT_EQ(player().pieceY, -2) << "no new piece";
  app.play.board.Cell(0, 0).value = 1;  // a loose block no longer falls
  const auto board = app.play.board.cells;
  h.KeyDown(Key::kLeft);
  h.KeyDown(Key::kZ);
  h.Frame(60);
  h.KeyUp(Key::kLeft);
  h.KeyUp(Key::kZ);
  EXPECT_EQ(player().pieceX, 3) << "no control after the end";
  EXPECT_EQ(player().pieceY, -2) << "and no further lock";
  for (std::size_t i = 0; i < board.size(); ++i)
    ASSERT_EQ(app.play.board.cells[i].value, board[i].value) << i;
  EXPECT_TRUE(app.play.gameEnded);
}

TEST_F(ControlsTest, DropHeldThroughALockWaitsForANewPress) {
  SetPiece(GetShape(15), 3, 10);
  h.KeyDown(Key::kDown);
  for (int i = 0; i < 10 && player().pieceY != -4; ++i) h.Frame();
  ASSERT_EQ(player().pieceY, -4) << "locked";
  const float before = player().fallFraction;
  h.Frame();
  EXPECT_FLOAT_EQ(player().fallFraction, before + player().fallSpeed - 1) << "normal fall, one row down";
  h.KeyUp(Key::kDown);
  h.Frame();
  h.KeyDown(Key::kDown);
  const float f = player().fallFraction;
  h.Frame();
  h.KeyUp(Key::kDown);
  EXPECT_FLOAT_EQ(player().fallFraction, f + player().fallSpeed + 0.35f);
}

TEST_F(ControlsTest, ATapOfFiveToFiftyEightFramesTurns) {
  struct Case {
    int frames;
    bool turns;
  };
  for (Case c :
       {Case{1, false}, Case{4, false}, Case{5, true}, Case{30, true}, Case{58, true}, Case{59, false}}) {
    SetPiece(GetShape(15), 3, 2);
    h.Frame();
    h.PointerDown(320, 240);
    h.Frame(c.frames);
    h.PointerUp();
    h.Frame(2);
    EXPECT_EQ(BoxCells(), std::vector<int>{c.turns ? 1 * 4 + 1 : 2 * 4 + 1}) << c.frames << " frames";
    EXPECT_FALSE(app.play.gestures.tapSpin);
  }
}

TEST_F(ControlsTest, SidewaysDragMovesOneColumnPerStep) {
  SetPiece(GetShape(15), 3, 2);
  h.PointerDown(300, 200);
  h.Frame();
  h.PointerMove(339, 210);  // 39 pixels: not yet a step
  h.Frame(3);
  EXPECT_EQ(player().pieceX, 3);
  h.PointerMove(345, 210);
  h.Frame(10);
  EXPECT_EQ(player().pieceX, 4);
  EXPECT_EQ(app.play.gestures.swipeStartX, 332) << "the anchor follows by 32 pixels";
  h.PointerMove(372, 210);
  h.Frame(10);
  EXPECT_EQ(player().pieceX, 5);
  h.PointerMove(250, 210);  // back past the anchor: steps to the left
  h.Frame(30);
  EXPECT_EQ(player().pieceX, 2);
  h.PointerUp();
  h.Frame(3);
  EXPECT_EQ(BoxCells(), std::vector<int>{2 * 4 + 1}) << "a drag is not a tap";
  EXPECT_EQ(app.play.gestures.swipeState, 0);
  EXPECT_EQ(app.play.gestures.swipeSteps, 0);
}

TEST_F(ControlsTest, DownwardDragDropsUntilThePieceLocks) {
  SetPiece(GetShape(15), 3, 0);
  h.PointerDown(300, 200);
  h.Frame();
  h.PointerMove(300, 279);  // 79 pixels: not yet a drop
  h.Frame();
  EXPECT_FALSE(app.play.gestures.swipeDrop);
  h.PointerMove(300, 280);
  h.Frame();
  EXPECT_TRUE(app.play.gestures.swipeDrop);
  EXPECT_EQ(app.play.gestures.swipeState, -1);
  h.PointerUp();
  const int y = player().pieceY;
  h.Frame(8);
  EXPECT_GE(player().pieceY, y + 3) << "0.38 rows a frame";
  EXPECT_TRUE(app.play.gestures.swipeDrop) << "still dropping after the release";
  for (int i = 0; i < 40 && player().pieceY >= 0; ++i) h.Frame();
  EXPECT_EQ(app.play.board.Cell(5, 12).value, 1);
  EXPECT_FALSE(app.play.gestures.swipeDrop);
}

}  // namespace
