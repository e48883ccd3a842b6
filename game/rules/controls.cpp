// The falling piece within one play frame: drawn with what it touches, moved sideways
// with an auto-repeat that quickens while held, turned, dropped, locked into the board,
// and steered by pointer gestures (tap turns, sideways drag moves, downward drag drops).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/audio/audio_module.h"
#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/random.h"
#include "game/app/sounds.h"
#include "game/my_app.h"

namespace {

constexpr float kSlideStep = 0.4f;
constexpr int kSwipePixels = 40;  // drag distance of one gesture step
constexpr int kSwipeAnchorStep = 32;

bool InsideColumns(int gx) {
  return gx >= 0 && gx < kBoardColumns;
}

}  // namespace

void MyApp::PieceContact() {
  PlayerRecord& p = players[0];
  const float J = cellSize;
  pieceLanded = 0;
  pieceLowestRow = -10;
  pieceCanLeft = pieceCanRight = 1;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      const float v = p.piece[static_cast<std::size_t>(c * 4 + r)];
      if (!(v > 0 && v < 4)) continue;
      DrawImg(Bank::kBlocks, boardLeft + (static_cast<float>(c) + p.pieceX + p.slideX) * J,
              boardTop + (static_cast<float>(r) + p.pieceY + p.fallFraction) * J, static_cast<int>(v) - 1);
      const auto gx = static_cast<int>(static_cast<float>(c) + p.pieceX);
      const auto gy = static_cast<int>(static_cast<float>(r) + p.pieceY);
      pieceLowestRow = std::max(pieceLowestRow, gy);
      if (gx <= 0) pieceCanLeft = 0;
      if (gx >= kBoardColumns - 1) pieceCanRight = 0;
      if (InsideColumns(gx) && gy >= 0 && gy < kBoardRows) {
        if (CellOrEmpty(gx - 1, gy).value != 0) pieceCanLeft = 0;
        if (CellOrEmpty(gx + 1, gy).value != 0) pieceCanRight = 0;
      }
      if (InsideColumns(gx) && gy >= -1 && gy < kBoardRows) {
        if (CellOrEmpty(gx, gy + 1).value != 0 && p.slideX == 0) pieceLanded = 1;
      }
      if (gy == kBoardRows - 1) pieceLanded = 1;
    }
  }
  if (p.slideX != 0) pieceCanLeft = pieceCanRight = 0;  // still sliding into its column
}

void MyApp::PieceControl() {
  PlayerRecord& p = players[0];
  const bool left = PlayKey(Action::kLeft, 1, 0) != 0;
  const bool right = PlayKey(Action::kRight, 1, 0) != 0;

  if (p.slideX > 0) p.slideX = std::max(0.0f, p.slideX - kSlideStep);
  if (p.slideX < 0) p.slideX = std::min(0.0f, p.slideX + kSlideStep);
  p.moveTimer = p.moveTimer - 1 >= 1 ? p.moveTimer - 1 : 0;
  if (!left && !right && swipeSteps == 0) {
    p.moveTimer = 0;
    p.moveDelay = std::max(8.0f, 30 - 50 * p.fallSpeed);
  }

  // A held direction moves at once, then after moveDelay frames, each time 12 sooner,
  // never sooner than every 3 frames. A drag's steps come at most every 6 frames.
  if ((left || swipeSteps < 0) && p.moveTimer < 1 && pieceCanLeft == 1 && p.spunThisFrame == 0) {
    PlaySFX(Sfx::kMove, Rnd(0.8f, 1.2f));
    p.moveTimer = p.moveDelay;
    p.moveDelay = std::max(3.0f, p.moveDelay - 12);
    if (swipeSteps < 0 && swipeStartX >= 0) {
      swipeSteps += 1;
      swipeStartX -= kSwipeAnchorStep;
      p.moveTimer = 6;
    }
    p.pieceX -= 1;
    p.slideX += 1;  // drawn where it was, sliding into the new column
  }
  if ((right || swipeSteps > 0) && p.moveTimer < 1 && pieceCanRight == 1 && p.spunThisFrame == 0) {
    PlaySFX(Sfx::kMove, Rnd(0.8f, 1.2f));
    p.moveTimer = p.moveDelay;
    p.moveDelay = std::max(3.0f, p.moveDelay - 12);
    if (swipeSteps > 0 && swipeStartX >= 0) {
      swipeSteps -= 1;
      swipeStartX += kSwipeAnchorStep;
      p.moveTimer = 6;
    }
    p.pieceX += 1;
    p.slideX -= 1;
  }
  p.spunThisFrame = 0;

  // One turn per press; a pad turns the other way round from keyboard and pointer.
  const bool turn1 = PlayKey(Action::kButtonA, 1, 0) != 0;
  const bool turn2 = PlayKey(Action::kButtonB, 1, 0) != 0;
  // A waiting tap must not hold the latch shut: it would then never open again.
  if (tapSpin == 1 && p.spinLatch != 0) tapSpin = 0;
  if (!turn1 && !turn2 && tapSpin == 0) p.spinLatch = 0;
  if ((turn1 || tapSpin == 1) && p.spinLatch == 0 && p.slideX == 0) {
    PlaySFX(Sfx::kTurn1, Rnd(0.8f, 1.2f));
    p.spinLatch = 1;
    Spin(0, controlStyle == 1 ? -1 : 1);
    p.spunThisFrame = 1;
    tapSpin = 0;
  }
  if (turn2 && p.spinLatch == 0 && p.slideX == 0) {
    PlaySFX(Sfx::kTurn2, Rnd(0.8f, 1.2f));
    p.spinLatch = 1;
    Spin(0, controlStyle == 1 ? 1 : -1);
    p.spunThisFrame = 1;
    tapSpin = 0;
  }

  p.fallFraction += p.fallSpeed;
  const bool dropHeld = PlayKey(Action::kDown, 1, 0) != 0;
  if (!dropHeld) p.dropLatch = 0;
  float drop = 8 * p.fallSpeed;
  if (drop < 0.5f) drop = 0.35f;
  if ((dropHeld || swipeDrop == 1) && p.dropLatch < 1) {
    p.fallFraction += drop;
    swipeStartY = pointerY;
  }
}

void MyApp::PieceStepOrLock() {
  PlayerRecord& p = players[0];
  if (p.fallFraction <= 0) return;
  // The contact found before this frame's move decides: a piece moved off its ledge in
  // this frame still locks in its new place.
  if (pieceLanded == 0) {
    p.fallFraction -= 1;
    p.pieceY += 1;
    return;
  }
  if (gameEnded != 0) return;

  swipeDrop = 0;
  swipeState = 0;
  swipeSteps = 0;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      const float v = p.piece[static_cast<std::size_t>(c * 4 + r)];
      if (!(v > 0)) continue;
      const auto gx = static_cast<int>(static_cast<float>(c) + p.pieceX);
      const auto gy = static_cast<int>(static_cast<float>(r) + p.pieceY);
      // A piece cell over an occupied board cell is lost.
      if (InsideColumns(gx) && gy >= 0 && gy < kBoardRows && Cell(gx, gy).value == 0) Cell(gx, gy).value = v;
      if (gy < 0) gameEnded = 1;
    }
  }
  PlaySFX(Sfx::kLock, Rnd(0.8f, 1.2f));
  if (gameEnded == 0) {
    NextBlock(0);
  } else {
    PlaySFX(Sfx::kGameEnd, 1.0f);
    StopMusic();
    musicPlaying = 0;
  }
}

void MyApp::PointerGestures() {
  PlayerRecord& p = players[0];
  if (pointerDown < 1) {
    swipeStartX = swipeStartY = -1;
    // A press of 5 to 58 frames that neither dragged nor dropped is a tap. It is kept for
    // the next frame only when the piece can take it now; one that ends during a clear,
    // the settling or the game-over overlay is dropped.
    const float held = p.frameCount - static_cast<float>(lastUpFrame);
    const bool canTurn = pieceControlled == 1 && p.spinLatch == 0;
    if (held > 5 && held < 60 && swipeState == 0 && swipeDrop == 0 && canTurn) tapSpin = 1;
    swipeSteps = 0;
    swipeState = 0;
    lastUpFrame = static_cast<int>(p.frameCount);
  } else {
    int f = 0, d = 0;
    if (swipeStartX == -1) {
      swipeStartX = pointerX;
      swipeStartY = pointerY;
    } else {
      f = (pointerX - swipeStartX) / kSwipePixels;
      d = (pointerY - swipeStartY) / kSwipePixels;
    }
    if (swipeState == 1) swipeSteps = f;
    if (std::abs(d) < 2 && std::abs(f) > 0 && swipeDrop == 0) {
      swipeSteps = f;
      swipeState = 1;
    }
    if (f == 0 && d > 1 && swipeState == 0) {
      swipeDrop = 1;
      swipeState = -1;
    }
  }
  p.frameCount += 1;
}
