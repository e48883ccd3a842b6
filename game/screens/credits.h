// The credits view inside the widened menu panel: a slowly scrolling column of credit
// lines, a ring of coloured dots turning with the scroll, the technical figures in the
// corner and a "Coded in" note.
#pragma once

#include "game/app/services.h"

class Credits {
 public:
  void Open() { creditsOpen = true; }
  void Close() { creditsOpen = false; }
  // The view's frame, drawn over the menu, offset by the panel's width so that it
  // slides in with the panel. Any action key or a press closes it.
  void Step(Services& s, float panelWidth);
  // Open, the view widens the panel an eighth of the remaining way per frame, snapping
  // within 8 pixels; closed, it shrinks back the same way.
  void Slide();

  bool creditsOpen = false;
  float creditsWidth = 0;
  float creditsScroll = 0;
  int creditsLine = 0;
};
