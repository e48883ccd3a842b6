// The falling piece: its shapes (4 x 4 patterns, index = column x 4 + row), the player
// record that holds it and the next one, the making of a new piece, what it touches,
// its quarter turn with the nearest fit, and its locking into the board.
#pragma once

#include <array>

#include "framework/runtime/string.h"
#include "game/rules/board.h"

inline constexpr int kPlayerRecords = 4;
inline constexpr int kPieceCells = 16;  // 4 x 4, index = column x 4 + row

using PieceCells = std::array<int, kPieceCells>;  // 0 empty, else the colour 1 or 2

// The record of the player whose piece falls.
struct PlayerRecord {
  int pieceX = 0;    // board column of the left of the falling piece's 4 x 4 box
  int pieceY = 0;    // board row of its top; negative while above the board
  float slideX = 0;  // display offset after a sideways move, easing to 0
  float fallFraction = 0;
  float moveTimer = 0;
  float moveDelay = 0;
  int dropLatch = 0;
  int spinLatch = 0;
  float fallSpeed = 0;  // rows per frame
  bool spunThisFrame = false;
  int frameCount = 0;
  PieceCells piece{};
  PieceCells nextPiece{};
  int clearTimer = 0;
  bool clearNow = false;
  bool operator==(const PlayerRecord&) const = default;
};

// What the falling piece touches where it is drawn.
struct PieceContact {
  bool landed = false;  // resting on the floor or a block (and not sliding)
  bool canLeft = false, canRight = false;
  int lowestRow = -10;  // lowest board row of the piece
};

// The piece shapes: sixteen 16-character patterns, index = column x 4 + row.
String GetShape(int n);
// Moves the next piece in and makes a new next piece, placed above the board.
void NextBlock(PlayerRecord& p);
PieceContact FindContact(const Board& board, const PlayerRecord& p);
// Turns the piece a quarter (-1 clockwise on screen, +1 counter-clockwise), then moves
// it to the nearest place where it fits with its lowest cell on row `lowestRow`; up to
// five turns until one fits.
void TurnToFit(const Board& board, PlayerRecord& p, int direction, int lowestRow);
// Copies the piece into the board (a cell over an occupied one is lost). Returns
// whether a cell was above the board: the game is over.
bool LockPiece(Board& board, const PlayerRecord& p);
