// The options box.
#include "game/my_app.h"

int MyApp::OptionBox() { return 0; }
