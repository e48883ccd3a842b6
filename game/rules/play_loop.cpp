// One frame of play.
#include "game/my_app.h"

int MyApp::Game() { return 0; }
