// The game-over overlay: a finished game's overlay fades in over the play screen for 90
// frames, then the game hands over to the menu (which enters the score and saves) and
// the overlay fades out over it.
#pragma once

#include "framework/runtime/string.h"
#include "game/app/game_mode.h"
#include "game/app/services.h"

class Play;
class MenuScreen;

class GameOverOverlay {
 public:
  // One frame of the overlay in `mode`; returns the mode after it (kBackToMenu once the
  // overlay hands over).
  GameMode Step(Services& s, const Play& play, MenuScreen& menu, GameMode mode);

  int gameOverTimer = 0;
};

// The rank text of a top-ten place: "1st!", "2nd", ... "10th"; empty for 0.
String MyNth(int rank);
