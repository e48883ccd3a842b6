// Image and font banks and the loading screen.
#include "game/my_app.h"

void MyApp::Reload() {}
void MyApp::Loader() { loadStep = 0; }
