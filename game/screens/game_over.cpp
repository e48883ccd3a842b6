// The game-over overlay and the score tables.
#include "game/my_app.h"

int MyApp::GameOver() { return 0; }
int MyApp::LoadMenu() { return 0; }
