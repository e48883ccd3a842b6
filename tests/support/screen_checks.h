// What every frame of a screen shows once it has come into place, read from a window
// screenshot. The end-to-end tests take screenshots until one of these holds: a screen
// that moves by design (the dial, the credits' scroll and ring, the falling piece) is
// known by the parts that stand still on it, never by waiting for the whole window to
// stop moving, which holds or not depending on how fast the screenshots follow each other.
//
// Places are in the 640 x 480 design layout. A window of another size shows the layout
// scaled to its height (it is wider than tall), the side panel kept at its right edge.
#pragma once

#include "tests/support/screenshot.h"

namespace screens {

// The menu with its side panel slid fully in beside the blue background.
bool MenuInPlace(const Shot& shot);
// The play screen's background, where the menu and the pause menu are not.
bool PlayShown(const Shot& shot);
// The play screen darkened under the pause menu as it is once the menu has slid in.
bool PauseInPlace(const Shot& shot);
// The options box risen to the top of the window.
bool OptionsInPlace(const Shot& shot);
// The credits' panel widened over the whole window.
bool CreditsInPlace(const Shot& shot);

}  // namespace screens
