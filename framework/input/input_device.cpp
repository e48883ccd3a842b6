/*
 * Turns keyboard, mouse, touch and joystick input into one table of key codes, with a held state
 * and a hit count for each code. Mouse and touch events are translated to codes and passed through
 * KeyEvent, while BeginUpdate polls the joysticks and writes their buttons into the same table.
 * Hits and typed characters gather until EndUpdate clears them, so the program has to read them
 * before that call; held states and positions carry over. The free functions at the end forward to
 * the device set with SetInputDevice, and its queries read as zero or false while there is none.
 */
#include "framework/input/input_device.h"

#include "framework/app/bb_game.h"

namespace {

// Not owned: SetInputDevice only stores the pointer, so the device must outlive its use here or be
// replaced by null first.
InputDevice* g_device = nullptr;

bool ValidCode(int code) {
  return code >= 1 && code < kKeyCodes;
}

// Key codes derived from caller arguments are computed wide, so a huge argument reads as
// out of range instead of overflowing.
int ClampCode(long long code) {
  // Zero stands for no key: ValidCode rejects it, so events with it are dropped and queries read
  // as not pressed.
  return code >= 1 && code < kKeyCodes ? static_cast<int>(code) : 0;
}

// (button OR 256) OR (unit x 32): unit 0-3 and button 0-31 give the pad codes 256-383.
int JoyCode(int button, int unit) {
  return ClampCode((static_cast<long long>(button) | kJoyBaseCode) | (static_cast<long long>(unit) * 32));
}

}  // namespace

InputDevice::InputDevice() = default;

// Counts a hit and remembers its code, so that EndUpdate can reset just the counters that changed.
// A hit counted without a queue entry would never be cleared, hence the early return. The code
// indexes keyHit unchecked, so callers must pass a valid one.
void InputDevice::PutKeyHit(int code) {
  if (keyHitPut >= kKeyHitQueue) return;  // queue full: the hit is not counted at all
  ++keyHit[static_cast<std::size_t>(code)];
  keyHitQueue[static_cast<std::size_t>(keyHitPut++)] = code;
}

void InputDevice::KeyEvent(int event, int code) {
  // Characters go to their own queue before the code check, as they are not indexes into the key
  // table. Those arriving when the queue is full are dropped.
  if (event == BBGameEvent::KeyChar) {
    if (charPut < kCharQueue) charQueue[static_cast<std::size_t>(charPut++)] = code;
    return;
  }
  if (!ValidCode(code)) return;
  auto idx = static_cast<std::size_t>(code);
  if (event == BBGameEvent::KeyDown) {
    if (keyDown[idx]) return;  // auto-repeated presses do not count again
    keyDown[idx] = true;
    PutKeyHit(code);
    // The left mouse button and touch slot 0 mirror each other, so a program that reads only one
    // of them responds to both. Each press counts a hit on both codes.
    if (code == kMouseLeftCode) {
      keyDown[kTouchBaseCode] = true;
      PutKeyHit(kTouchBaseCode);
    } else if (code == kTouchBaseCode) {
      keyDown[kMouseLeftCode] = true;
      PutKeyHit(kMouseLeftCode);
    }
  } else if (event == BBGameEvent::KeyUp) {
    // The hit count stays: a key pressed and released between two EndUpdate calls still shows in
    // KeyHit, although KeyDown is already false.
    if (!keyDown[idx]) return;
    keyDown[idx] = false;
    if (code == kMouseLeftCode) keyDown[kTouchBaseCode] = false;
    if (code == kTouchBaseCode) keyDown[kMouseLeftCode] = false;
  }
}

// Keeps touch slot 0 at the mouse position; SetTouchPosition does the same in the other direction.
void InputDevice::SetMousePosition(float x, float y) {
  mouseX = x;
  mouseY = y;
  touchX[0] = x;
  touchY[0] = y;
}

void InputDevice::SetTouchPosition(int slot, float x, float y) {
  if (slot < 0 || slot >= kTouchSlots) return;
  touchX[static_cast<std::size_t>(slot)] = x;
  touchY[static_cast<std::size_t>(slot)] = y;
  if (slot == 0) {
    mouseX = x;
    mouseY = y;
  }
}

void InputDevice::MouseEvent(int event, int button, float x, float y) {
  switch (event) {
    case BBGameEvent::MouseDown:
      // Button 0 becomes code 1. The sum is made in long long, so the largest int cannot overflow
      // before ClampCode rejects it.
      KeyEvent(BBGameEvent::KeyDown, ClampCode(static_cast<long long>(button) + 1));
      SetMousePosition(x, y);
      break;
    // A release leaves the position alone; it stays where the last press or move put it.
    case BBGameEvent::MouseUp:
      KeyEvent(BBGameEvent::KeyUp, ClampCode(static_cast<long long>(button) + 1));
      break;
    case BBGameEvent::MouseMove:
      SetMousePosition(x, y);
      break;
    default:
      break;
  }
}

void InputDevice::TouchEvent(int event, int slot, float x, float y) {
  // Slots beyond the 32 would land on KEY_BACK and the codes above it.
  if (slot < 0 || slot >= kTouchSlots) return;
  switch (event) {
    case BBGameEvent::TouchDown:
      KeyEvent(BBGameEvent::KeyDown, kTouchBaseCode + slot);
      SetTouchPosition(slot, x, y);
      break;
    case BBGameEvent::TouchUp:
      KeyEvent(BBGameEvent::KeyUp, kTouchBaseCode + slot);
      break;
    case BBGameEvent::TouchMove:
      SetTouchPosition(slot, x, y);
      break;
    default:
      break;
  }
}

void InputDevice::MotionEvent(int event, int /*data*/, float x, float y, float z) {
  if (event != BBGameEvent::MotionAccel) return;
  accelX = x;
  accelY = y;
  accelZ = z;
}

void InputDevice::BeginUpdate() {
  BBGame* game = BBGame::_game;
  if (!game) return;
  for (int unit = 0; unit < kJoystickUnits; ++unit) {
    JoyState& joy = joyStates[static_cast<std::size_t>(unit)];
    // The poll is given the stored arrays themselves, so axis values need no copying; only buttons
    // are carried on into the key table.
    if (!game->PollJoystick(unit, joy.joyx.data(), joy.joyy.data(), joy.joyz.data(), joy.buttons.data())) {
      break;  // units after the first absent one keep their last state
    }
    for (int b = 0; b < kJoyButtons; ++b) {
      // The same code JoyCode builds for queries: button 3 of unit 1 is 256 + 32 + 3 = 291.
      auto code = static_cast<std::size_t>(kJoyBaseCode + 32 * unit + b);
      if (joy.buttons[static_cast<std::size_t>(b)]) {
        // Polling reports a state, not events, so a hit is counted only on the change from up to
        // down; a button held over many updates counts once.
        if (!keyDown[code]) {
          keyDown[code] = true;
          PutKeyHit(static_cast<int>(code));
        }
      } else {
        keyDown[code] = false;
      }
    }
  }
}

void InputDevice::EndUpdate() {
  // A code queued twice is just zeroed twice. keyDown is not touched, so held keys stay held in
  // the next update.
  for (int i = 0; i < keyHitPut; ++i)
    keyHit[static_cast<std::size_t>(keyHitQueue[static_cast<std::size_t>(i)])] = 0;
  keyHitPut = 0;
  // Both indexes return to the start, which discards characters that GetChar has not fetched.
  charGet = 0;
  charPut = 0;
}

bool InputDevice::SetKeyboardEnabled(bool enabled) {
  if (BBGame::_game) BBGame::_game->SetKeyboardEnabled(enabled);
  return true;
}

bool InputDevice::KeyDown(int code) const {
  return ValidCode(code) && keyDown[static_cast<std::size_t>(code)];
}

// Reading does not use up the count: every call before EndUpdate gives the same answer, such as 2
// for press, release, press.
int InputDevice::KeyHit(int code) const {
  return ValidCode(code) ? keyHit[static_cast<std::size_t>(code)] : 0;
}

// Unlike KeyHit, each call consumes one character, oldest first; 0 means that none is left.
int InputDevice::GetChar() {
  if (charGet == charPut) return 0;
  return charQueue[static_cast<std::size_t>(charGet++)];
}

float InputDevice::TouchX(int slot) const {
  return slot >= 0 && slot < kTouchSlots ? touchX[static_cast<std::size_t>(slot)] : 0.0f;
}

float InputDevice::TouchY(int slot) const {
  return slot >= 0 && slot < kTouchSlots ? touchY[static_cast<std::size_t>(slot)] : 0.0f;
}

float InputDevice::JoyX(int index, int unit) const {
  if (index < 0 || index > 1 || unit < 0 || unit >= kJoystickUnits) return 0;
  return joyStates[static_cast<std::size_t>(unit)].joyx[static_cast<std::size_t>(index)];
}

float InputDevice::JoyY(int index, int unit) const {
  if (index < 0 || index > 1 || unit < 0 || unit >= kJoystickUnits) return 0;
  return joyStates[static_cast<std::size_t>(unit)].joyy[static_cast<std::size_t>(index)];
}

float InputDevice::JoyZ(int index, int unit) const {
  if (index < 0 || index > 1 || unit < 0 || unit >= kJoystickUnits) return 0;
  return joyStates[static_cast<std::size_t>(unit)].joyz[static_cast<std::size_t>(index)];
}

void SetInputDevice(InputDevice* device) {
  g_device = device;
}
InputDevice* GetInputDevice() {
  return g_device;
}

bool KeyDown(int code) {
  return g_device && g_device->KeyDown(code);
}
int KeyHit(int code) {
  return g_device ? g_device->KeyHit(code) : 0;
}
// Also catches a tap that was released before the program looked, which KeyDown alone would miss.
bool KeyDownOrHit(int code) {
  return KeyDown(code) || KeyHit(code) > 0;
}
int GetChar() {
  return g_device ? g_device->GetChar() : 0;
}
void EnableKeyboard() {
  if (BBGame::_game) BBGame::_game->SetKeyboardEnabled(true);
}
void DisableKeyboard() {
  if (BBGame::_game) BBGame::_game->SetKeyboardEnabled(false);
}
float MouseX() {
  return g_device ? g_device->MouseX() : 0.0f;
}
float MouseY() {
  return g_device ? g_device->MouseY() : 0.0f;
}
bool MouseDown(int button) {
  // The range is tested before the addition, so button + 1 cannot overflow; the highest code asked
  // for is 511.
  return button >= 0 && button <= 510 && KeyDown(button + 1);
}
int MouseHit(int button) {
  return button >= 0 && button <= 510 ? KeyHit(button + 1) : 0;
}
bool TouchDown(int slot) {
  return KeyDown(ClampCode(static_cast<long long>(kTouchBaseCode) + slot));
}
float TouchX(int slot) {
  return g_device ? g_device->TouchX(slot) : 0.0f;
}
float TouchY(int slot) {
  return g_device ? g_device->TouchY(slot) : 0.0f;
}
float JoyX(int index, int unit) {
  return g_device ? g_device->JoyX(index, unit) : 0.0f;
}
float JoyY(int index, int unit) {
  return g_device ? g_device->JoyY(index, unit) : 0.0f;
}
float JoyZ(int index, int unit) {
  return g_device ? g_device->JoyZ(index, unit) : 0.0f;
}
bool JoyDown(int button, int unit) {
  return KeyDown(JoyCode(button, unit));
}
int JoyHit(int button, int unit) {
  return KeyHit(JoyCode(button, unit));
}
float AccelX() {
  return g_device ? g_device->AccelX() : 0.0f;
}
float AccelY() {
  return g_device ? g_device->AccelY() : 0.0f;
}
