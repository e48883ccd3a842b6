// The options box: a panel that slides up over the menu or the pause screen with a back
// button and four rows (sound mode, window mode, the two thumbsticks' Y direction).
// Changes act at once and are saved when the box closes. It keeps latches of its own and
// holds the main latches set, so the screen below takes no input while it is shown.
#pragma once

#include "game/app/services.h"

// The cursor's places: the back button, then the rows top to bottom.
enum class OptionRow { kBack = 0, kSound = 1, kWindow = 2, kLeftStick = 3, kRightStick = 4 };

class OptionsBox {
 public:
  void Open() { optionsOpen = true; }
  // While open and while it slides out again: one frame of the box. `inGame` restarts
  // the game's tune when the sound mode turns music on.
  void Step(Services& s, bool inGame);

  bool optionsOpen = false;
  int optionsSlide = 0;  // 0..30
  OptionRow optionsCursor = OptionRow::kBack;
  int optionsKeyLatch = 0;
  int optionsPointerLatch = 0;

 private:
  void Box(Services& s, bool inGame);
  void CloseAndSave(Services& s);
  void HoldLatches(Input& input);
  bool OwnLatchesClear() const;
  void BackButton(Services& s, float x);
  void Row(Services& s, OptionRow r, float y, bool inGame);
  void KeysOnCursor(Services& s);
};
