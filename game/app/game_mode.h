// The game's coded states. The mode's numbers are kept as they have always been: they
// are compared in the mode machine and appear in the documentation of the game object.
#pragma once

enum class GameMode {
  kNone = 0,
  kMenu = 1,        // the main menu, with the credits and options over it
  kBackToMenu = 2,  // a finished game's score is entered, then the menu shows
  kPlaying = 10,    // play, the pause screen and the game-over overlay
  kNewGame = 11,    // a new game is set up on the next frame
};

// How the game being played is steered; a pad turns the piece the other way round.
enum class ControlStyle { kKeyboard = 0, kJoypad = 1, kPointer = 2 };
