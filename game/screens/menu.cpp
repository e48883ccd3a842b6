// The main menu.
#include "game/my_app.h"

int MyApp::Menu() {
  DoBG(20, 80, 160, -123);
  return 0;
}
