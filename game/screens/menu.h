// The main menu: the turning difficulty dial with its hub gear, the side panel with the
// score lists of the chosen difficulty, the start icon and the rule hint. Input and
// drawing happen in the same call each frame; the credits view that the panel opens is
// drawn last.
#pragma once

#include "game/app/game_mode.h"
#include "game/app/services.h"

class OptionsBox;
class Credits;

// What the menu's left and right keys move between.
enum class MenuFocus { kGear = 0, kDial = 1, kPanel = 2 };

class MenuScreen {
 public:
  // One frame of the menu. Returns whether a new game was asked for.
  bool Step(Services& s, OptionsBox& options, Credits& credits);
  // Every element slides into place again over 32 frames.
  void SlideIn() { menuSlide = -32; }
  // Up and down keys held from the game do not auto-repeat on the menu for a while.
  void HoldKeyRepeat(float frames) { repeatCountdown = frames; }

  int menuSelection = 1;                                // the dial's item: difficulty - 1
  int difficulty = 2;                                   // the difficulty chosen, 1 Slow, 2 Medium, 3 Fast
  ControlStyle controlStyle = ControlStyle::kKeyboard;  // of the game asked for
  float dialTarget = -32;
  float dialAngle = 0;
  float dialSpin = 0;
  bool dialTapped = false;
  int dragX = 0, dragY = 0;
  MenuFocus menuFocus = MenuFocus::kDial;
  int menuSlide = -32;
  float panelWidth = 0;
  float repeatCountdown = 0;
  float repeatInterval = 0;
};
