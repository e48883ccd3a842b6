// Turning the falling piece a quarter turn inside its 4 x 4 box, then finding the
// nearest place where the turned piece fits with its lowest cell on the same row.
#include <array>
#include <cstdlib>

#include "game/my_app.h"

namespace {

constexpr int kTries = 5;
constexpr int kShiftOrder[5] = {-2, 2, -1, 1, 0};  // on equal distance the later shift wins
constexpr int kNoFit = 10;

// One quarter turn: -1 clockwise on screen, +1 counter-clockwise, anything else none.
void Turn(std::array<float, kPieceCells>& piece, int direction) {
  const std::array<float, kPieceCells> was = piece;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      const float v = was[static_cast<std::size_t>(c * 4 + r)];
      int nc = c, nr = r;
      if (direction == -1) {
        nc = 3 - r;
        nr = c;
      } else if (direction == 1) {
        nc = r;
        nr = 3 - c;
      }
      piece[static_cast<std::size_t>(nc * 4 + nr)] = v;
    }
  }
}

}  // namespace

int MyApp::Spin(int player, int direction) {
  if (gameEnded != 0) return 0;
  PlayerRecord& p = players[static_cast<std::size_t>(player)];
  const int L = pieceLowestRow;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    Turn(p.piece, direction);
    int bestX = kNoFit, bestY = kNoFit;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx : kShiftOrder) {
        bool fails = false, touches = false;
        for (int i = 0; i < kPieceCells; ++i) {
          const float v = p.piece[static_cast<std::size_t>(i)];
          if (!(v > 0 && v < 4)) continue;
          const auto gx = static_cast<int>(static_cast<float>(i / 4 + dx) + p.pieceX);
          const auto gy = static_cast<int>(static_cast<float>(i % 4 + dy) + p.pieceY);
          // Cells above the board are allowed and not tested against it.
          if (gy > kBoardRows - 1 || gx < 0 || gx > kBoardColumns - 1 || gy > L ||
              (gy >= 0 && CellOrEmpty(gx, gy).value != 0)) {
            fails = true;
          }
          if (gy == L) touches = true;
        }
        if (!touches || fails) continue;
        if (std::abs(dx) <= std::abs(bestX)) bestX = dx;
        if (std::abs(dy) <= std::abs(bestY)) bestY = dy;
      }
    }
    if (std::abs(bestX) < 3 && std::abs(bestY) < 3) {
      p.pieceX += static_cast<float>(bestX);
      p.pieceY += static_cast<float>(bestY);
      return 0;
    }
  }
  return 0;
}
