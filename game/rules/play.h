// Play: the board, the falling piece and its controls, clears and the score. One play
// frame (Step) eases, draws and settles the board block by block, finds, shows, scores
// and bursts clears, draws the waiting piece and runs the falling piece's steps; the
// board's rules themselves are in board.h and piece.h.
#pragma once

#include <array>

#include "game/app/game_mode.h"
#include "game/app/services.h"
#include "game/rules/board.h"
#include "game/rules/piece.h"

// The pointer gestures of the falling piece: a tap turns it, a sideways drag moves it,
// a downward drag drops it.
struct Gestures {
  int swipeSteps = 0;
  int swipeStartX = -1, swipeStartY = -1;
  int swipeState = 0;
  bool swipeDrop = false;
  bool tapSpin = false;
  int lastUpFrame = 0;
};

class Play {
 public:
  // A cleared board, fresh stars and particles, the difficulty's fall speed, two pieces
  // and a tune.
  void StartNewGame(Services& s, int newDifficulty, ControlStyle style);
  // Ends the game being played; a quit shows "Quit Game" rather than "GAME OVER".
  void EndGame(bool quit);
  // One frame of play.
  void Step(Services& s);
  // The score at the top of the screen, counting up toward the true score, and the
  // place in the difficulty's top ten it is heading for.
  void ScoreDisplay(Services& s);
  // Turns player 0's piece (see TurnToFit) unless the game has ended.
  void Spin(int direction);
  // Adds points and shows them rising from (x, y).
  void Gimme(Effects& effects, int points, float x, float y);

  Board board;
  std::array<PlayerRecord, kPlayerRecords> players{};
  int difficulty = 2;  // 1 Slow, 2 Medium, 3 Fast
  ControlStyle controlStyle = ControlStyle::kKeyboard;
  int score = 0;
  int shownScore = 0;
  bool gameEnded = false;
  bool gameQuit = false;  // the game ended by the pause screen's Quit
  bool hudHidden = false;

  // Values of the current play frame, shared by its steps and by Spin.
  float cellSize = 0;  // pixels per board cell
  float boardLeft = 0, boardTop = 0;
  bool boardMoving = false;  // something on the board moved, or a clear is shown
  PieceContact contact;
  bool pieceControlled = false;  // the control step ran in this play frame
  Gestures gestures;

  // The falling piece's steps of one play frame (controls.cpp), in this order.
  void PieceContactStep(Services& s);        // draws the piece and finds what it touches
  void PieceControl(Services& s);            // sideways moves, turns, fall and fast drop
  void PieceStepOrLock(Services& s);         // one row down, or into the board
  void PointerGestures(const Input& input);  // tap, sideways drag, downward drag; counts the frame

 private:
  void MoveSideways(Services& s);
  void StepSideways(Services& s, int dir);
  void TurnByKeys(Services& s);
};

// "1st", "2nd", ... "30th"; empty outside 1..30.
String Nth(int n);
