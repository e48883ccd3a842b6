// Numbered sound effects on a ring of 24 channels, and one tune at a time.
#include "game/my_app.h"

void MyApp::PlaySFX(int /*n*/, float /*rate*/, float /*volume*/, float /*pan*/) {}
