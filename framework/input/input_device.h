// The input device: every digital input shares one space of 512 key codes (keyboard keys
// as Windows virtual-key numbers, mouse buttons 1-3, joystick buttons 256 + 32 x unit +
// button, touch slots 384 + slot, KEY_BACK 416, KEY_CLOSE 432). Events arrive already
// translated (by the platform); joysticks are polled once per update. Hits and typed
// characters are visible to exactly one update: EndUpdate clears them.
#pragma once

#include <array>

inline constexpr int kKeyCodes = 512;
inline constexpr int kKeyHitQueue = 33;  // distinct down transitions counted between updates
inline constexpr int kCharQueue = 32;    // typed characters kept between updates
inline constexpr int kTouchSlots = 32;
inline constexpr int kJoystickUnits = 4;
inline constexpr int kJoyButtons = 32;

// Key codes of the first mouse button and touch slot; the two always act together.
inline constexpr int kMouseLeftCode = 1;
inline constexpr int kTouchBaseCode = 384;
inline constexpr int kJoyBaseCode = 256;

struct JoyState {
  // Index 0 = left stick and left trigger, 1 = right stick and right trigger.
  std::array<float, 2> joyx{}, joyy{}, joyz{};
  std::array<bool, kJoyButtons> buttons{};
};

class InputDevice {
 public:
  InputDevice();

  void KeyEvent(int event, int code);
  void MouseEvent(int event, int button, float x, float y);
  void TouchEvent(int event, int slot, float x, float y);
  void MotionEvent(int event, int data, float x, float y, float z);

  // Polls joystick units 0..3 in order through the platform game, stopping at the first
  // absent one, and turns their buttons into key codes.
  void BeginUpdate();
  // Clears the hits and characters of this update.
  void EndUpdate();

  bool SetKeyboardEnabled(bool enabled);

  // Queries; out-of-range arguments read as not down, 0 hits or 0.
  bool KeyDown(int code) const;
  int KeyHit(int code) const;
  int GetChar();
  float MouseX() const { return mouseX; }
  float MouseY() const { return mouseY; }
  float TouchX(int slot) const;
  float TouchY(int slot) const;
  float JoyX(int index, int unit) const;
  float JoyY(int index, int unit) const;
  float JoyZ(int index, int unit) const;
  float AccelX() const { return accelX; }
  float AccelY() const { return accelY; }
  float AccelZ() const { return accelZ; }

  // The stored state of unit 0-3, for the platform glue and tests.
  JoyState& Joy(int unit) { return joyStates[static_cast<std::size_t>(unit)]; }

 private:
  void PutKeyHit(int code);
  void SetMousePosition(float x, float y);
  void SetTouchPosition(int slot, float x, float y);

  std::array<JoyState, kJoystickUnits> joyStates{};
  std::array<bool, kKeyCodes> keyDown{};
  int keyHitPut = 0;
  std::array<int, kKeyHitQueue> keyHitQueue{};
  std::array<int, kKeyCodes> keyHit{};
  int charGet = 0;
  int charPut = 0;
  std::array<int, kCharQueue> charQueue{};
  float mouseX = 0, mouseY = 0;
  std::array<float, kTouchSlots> touchX{}, touchY{};
  float accelX = 0, accelY = 0, accelZ = 0;
};

// The input module: the current device and the queries the game uses.
void SetInputDevice(InputDevice* device);
InputDevice* GetInputDevice();
bool KeyDown(int code);
int KeyHit(int code);
// Down now, or pressed since the last update and already released: a press shorter than
// the time between two updates (a quick click on a slow frame) still counts once.
bool KeyDownOrHit(int code);
int GetChar();
void EnableKeyboard();
void DisableKeyboard();
float MouseX();
float MouseY();
bool MouseDown(int button);
int MouseHit(int button);
bool TouchDown(int slot);
float TouchX(int slot);
float TouchY(int slot);
float JoyX(int index, int unit);
float JoyY(int index, int unit);
float JoyZ(int index, int unit);
bool JoyDown(int button, int unit);
int JoyHit(int button, int unit);
float AccelX();
float AccelY();
