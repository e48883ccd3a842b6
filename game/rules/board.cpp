// The board, the player record and the set-up of a new game.
#include "game/my_app.h"

int MyApp::LoadGame() {
  gameMode = 10;
  return 0;
}
