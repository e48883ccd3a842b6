// Text layout: one image record per glyph of the current font bank.
#include "game/my_app.h"

int MyApp::Text(float /*x*/, float /*y*/, const String& /*text*/, float /*alignX*/, float /*alignY*/,
                int /*bankOffset*/) {
  return 0;
}
