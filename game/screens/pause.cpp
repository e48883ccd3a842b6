// The in-game pause button and the pause menu.
#include "game/my_app.h"

int MyApp::InGame() { return 0; }
