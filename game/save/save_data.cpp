// The save string.
#include "game/my_app.h"

int MyApp::Save() { return 0; }
int MyApp::Load() { return 0; }
