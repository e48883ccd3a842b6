// The sixteen piece shapes and the making of the next piece: each shape is a 4 x 4
// pattern (index = column x 4 + row), each cell of a new piece coloured 1 or 2.
#include "game/my_app.h"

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

}  // namespace

String GetShape(int n) {
  const int r = n % 16;  // keeps the sign of n: negative numbers have no shape
  if (r < 0) return String();
  return String(kShapes[r]);
}

int MyApp::NextBlock(int player) {
  PlayerRecord& p = players[static_cast<std::size_t>(player)];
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
      p.nextPiece[k] = static_cast<float>(Rand(1, 2));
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
  return 0;
}
