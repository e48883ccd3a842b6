// The falling piece within one play frame: drawn with what it touches, moved sideways
// with an auto-repeat that quickens while held, turned, dropped, locked into the board,
// and steered by pointer gestures (tap turns, sideways drag moves, downward drag drops).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/app/frame_stats.h"
#include "game/app/actions.h"
#include "game/app/banks.h"
#include "game/app/random.h"
#include "game/app/sounds.h"
#include "game/rules/play.h"

namespace {

constexpr float kSlideStep = 0.4f;
constexpr int kSwipePixels = 40;  // drag distance of one gesture step
constexpr int kSwipeAnchorStep = 32;

}  // namespace

void Play::PieceContactStep(Services& s) {
  const PlayerRecord& p = players[0];
  const float J = cellSize;
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      const int v = p.piece[static_cast<std::size_t>(c * 4 + r)];
      if (!(v > 0 && v < 4)) continue;
      s.draw.DrawImg(Bank::kBlocks, boardLeft + (static_cast<float>(c + p.pieceX) + p.slideX) * J,
                     boardTop + (static_cast<float>(r + p.pieceY) + p.fallFraction) * J, v - 1);
    }
  }
  contact = FindContact(board, p);
}

// One sideways step, -1 left or +1 right; a drag's step moves its anchor with it.
void Play::StepSideways(Services& s, int dir) {
  PlayerRecord& p = players[0];
  Gestures& g = gestures;
  s.audio.PlaySFX(Sfx::kMove, Rnd(0.8f, 1.2f));
  // End-to-end tests wait for these to see that a key moved the piece.
  FrameStatsEvent(dir < 0 ? "piece_left" : "piece_right");
  p.moveTimer = p.moveDelay;
  p.moveDelay = std::max(3.0f, p.moveDelay - 12);
  if (g.swipeSteps * dir > 0 && g.swipeStartX >= 0) {
    g.swipeSteps -= dir;
    g.swipeStartX += dir * kSwipeAnchorStep;
    p.moveTimer = 6;
  }
  p.pieceX += dir;
  p.slideX -= dir;  // drawn where it was, sliding into the new column
}

// A held direction moves at once, then after moveDelay frames, each time 12 sooner,
// never sooner than every 3 frames. A drag's steps come at most every 6 frames.
void Play::MoveSideways(Services& s) {
  PlayerRecord& p = players[0];
  const bool left = s.input.PlayKey(Action::kLeft, 1, 0) != 0;
  const bool right = s.input.PlayKey(Action::kRight, 1, 0) != 0;

  // A step leaves the piece drawn where it was (a whole column of slide); the first frame
  // that shows it moved is the one after this update, which benchmarks time keys by.
  if (std::fabs(p.slideX) == 1) FrameStatsEvent("piece_shown");
  if (p.slideX > 0) p.slideX = std::max(0.0f, p.slideX - kSlideStep);
  if (p.slideX < 0) p.slideX = std::min(0.0f, p.slideX + kSlideStep);
  p.moveTimer = p.moveTimer - 1 >= 1 ? p.moveTimer - 1 : 0;
  if (!left && !right && gestures.swipeSteps == 0) {
    p.moveTimer = 0;
    p.moveDelay = std::max(8.0f, 30 - 50 * p.fallSpeed);
  }
  if ((left || gestures.swipeSteps < 0) && p.moveTimer < 1 && contact.canLeft && !p.spunThisFrame) {
    StepSideways(s, -1);
  }
  if ((right || gestures.swipeSteps > 0) && p.moveTimer < 1 && contact.canRight && !p.spunThisFrame) {
    StepSideways(s, 1);
  }
  p.spunThisFrame = false;
}

// One turn per press; a pad turns the other way round from keyboard and pointer.
void Play::TurnByKeys(Services& s) {
  PlayerRecord& p = players[0];
  Gestures& g = gestures;
  const bool turn1 = s.input.PlayKey(Action::kButtonA, 1, 0) != 0;
  const bool turn2 = s.input.PlayKey(Action::kButtonB, 1, 0) != 0;
  const int way = controlStyle == ControlStyle::kJoypad ? -1 : 1;
  // A waiting tap must not hold the latch shut: it would then never open again.
  if (g.tapSpin && p.spinLatch != 0) g.tapSpin = false;
  if (!turn1 && !turn2 && !g.tapSpin) p.spinLatch = 0;
  const auto turn = [&](int sfx, int direction) {
    s.audio.PlaySFX(sfx, Rnd(0.8f, 1.2f));
    p.spinLatch = 1;
    Spin(direction);
    FrameStatsEvent("piece_turn");
    p.spunThisFrame = true;
    g.tapSpin = false;
  };
  if ((turn1 || g.tapSpin) && p.spinLatch == 0 && p.slideX == 0) turn(Sfx::kTurn1, way);
  if (turn2 && p.spinLatch == 0 && p.slideX == 0) turn(Sfx::kTurn2, -way);
}

void Play::PieceControl(Services& s) {
  MoveSideways(s);
  TurnByKeys(s);

  PlayerRecord& p = players[0];
  p.fallFraction += p.fallSpeed;
  const bool dropHeld = s.input.PlayKey(Action::kDown, 1, 0) != 0;
  if (!dropHeld) p.dropLatch = 0;
  float drop = 8 * p.fallSpeed;
  if (drop < 0.5f) drop = 0.35f;
  if ((dropHeld || gestures.swipeDrop) && p.dropLatch < 1) {
    p.fallFraction += drop;
    gestures.swipeStartY = s.input.pointerY;
  }
}

void Play::Spin(int direction) {
  if (gameEnded) return;
  TurnToFit(board, players[0], direction, contact.lowestRow);
}

void Play::PieceStepOrLock(Services& s) {
  PlayerRecord& p = players[0];
  if (p.fallFraction <= 0) return;
  // The contact found before this frame's move decides: a piece moved off its ledge in
  // this frame still locks in its new place.
  if (!contact.landed) {
    p.fallFraction -= 1;
    p.pieceY += 1;
    return;
  }
  if (gameEnded) return;

  gestures.swipeDrop = false;
  gestures.swipeState = 0;
  gestures.swipeSteps = 0;
  if (LockPiece(board, p)) gameEnded = true;
  s.audio.PlaySFX(Sfx::kLock, Rnd(0.8f, 1.2f));
  if (!gameEnded) {
    NextBlock(p);
  } else {
    s.audio.PlaySFX(Sfx::kGameEnd, 1.0f);
    s.audio.StopTune();
  }
}

void Play::PointerGestures(const Input& input) {
  PlayerRecord& p = players[0];
  Gestures& g = gestures;
  if (!input.pointerDown) {
    g.swipeStartX = g.swipeStartY = -1;
    // A press of 5 to 58 frames that neither dragged nor dropped is a tap. It is kept for
    // the next frame only when the piece can take it now; one that ends during a clear,
    // the settling or the game-over overlay is dropped.
    const int held = p.frameCount - g.lastUpFrame;
    const bool canTurn = pieceControlled && p.spinLatch == 0;
    if (held > 5 && held < 60 && g.swipeState == 0 && !g.swipeDrop && canTurn) g.tapSpin = true;
    g.swipeSteps = 0;
    g.swipeState = 0;
    g.lastUpFrame = p.frameCount;
  } else {
    int f = 0, d = 0;
    if (g.swipeStartX == -1) {
      g.swipeStartX = input.pointerX;
      g.swipeStartY = input.pointerY;
    } else {
      f = (input.pointerX - g.swipeStartX) / kSwipePixels;
      d = (input.pointerY - g.swipeStartY) / kSwipePixels;
    }
    if (g.swipeState == 1) g.swipeSteps = f;
    if (std::abs(d) < 2 && std::abs(f) > 0 && !g.swipeDrop) {
      g.swipeSteps = f;
      g.swipeState = 1;
    }
    if (f == 0 && d > 1 && g.swipeState == 0) {
      g.swipeDrop = true;
      g.swipeState = -1;
    }
  }
  p.frameCount += 1;
}
