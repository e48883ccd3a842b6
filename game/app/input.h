// The input state of a frame: the pointer and touch points in virtual-screen pixels,
// the latches that make a held key or press act once, and the control layout that
// answers "is action A held by player P?" for keyboard, pad buttons and left stick.
#pragma once

#include <array>
#include <vector>

#include "game/app/player_settings.h"
#include "game/save/save_data.h"

inline constexpr int kTouchPoints = 10;

class Input {
 public:
  // The sticks' Y direction follows the player's settings.
  explicit Input(const SaveSettings& settings);

  // The player's bindings replace the defaults of the actions they name. A key or pad
  // button the player bound acts only for the actions it is bound to: it leaves the
  // defaults of every other action, so "left = J" stops J turning the piece. The left
  // stick and the hot keys are not bindings and stay as they are.
  void ApplyBindings(const PlayerSettings& player);
  // What acts for `action` (actions.h) when the player binds nothing.
  static ActionBinding DefaultBinding(int action);

  // Takes this frame's back hit, the mouse and every touch point, scaled by the screen
  // scale; any touch counts as the pointer held down. The pointer latch falls once
  // nothing is down.
  void Sample(float scaleX, float scaleY);
  // The key latch falls once no latching action is held.
  void ReleaseKeyLatch();
  // Sets both latches: what is held now acts no more until released.
  void Latch() { keyLatch = pointerLatch = 1; }
  bool LatchesClear() const { return keyLatch == 0 && pointerLatch == 0; }

  // Whether `action` (actions.h) is held by `player` (0-3; -1 the keyboard alone), the
  // left stick counting when stickFlag is 1.
  int PlayKey(int action, int stickFlag, int player) const;
  // The same summed over players 0-3.
  int PlayKeyAll(int action, int stickFlag) const;
  float StickY(int index, int unit) const;
  float StickX(int index, int unit) const;

  // Hit tests over the touch points that are down (point 0 is the mouse).
  int MouseIn(float x, float y, float w, float h) const;
  int MouseIn_Centered(float cx, float cy, float w, float h) const;
  int MouseIn_Radius(float cx, float cy, float w, float h) const;
  // A point in the box grown by 6 pixels each side (12 at the right and bottom).
  bool TouchHit(float x, float y, float w, float h) const;
  // A point in the frame of half size hw x hh centred on (x, y); `firstOnly` tests the
  // mouse alone.
  bool FrameHit(float x, float y, float hw, float hh, bool firstOnly) const;

  // A screen acts on a key only while keyLatch is 0 and on the pointer only while
  // pointerLatch is 0; the update clears them once everything is released.
  int keyLatch = 0;
  int pointerLatch = 0;
  int pointerX = 0, pointerY = 0;  // virtual-screen pixels
  bool pointerDown = false;
  std::array<bool, kTouchPoints> touchDown{};
  std::array<int, kTouchPoints> touchX{};
  std::array<int, kTouchPoints> touchY{};
  bool backHit = false;    // the platform's back key was hit this frame
  bool buttonHit = false;  // the last Button call was pressed

 private:
  struct ActionLayout {
    int action;
    ActionBinding binding;
  };
  const ActionLayout* FindAction(int action) const;

  const SaveSettings& settings_;
  std::vector<ActionLayout> layout_;
};
