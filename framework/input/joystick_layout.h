// Joysticks of any layout onto the one logical pad of the input device: two sticks, two
// triggers and numbered buttons. Pure functions over what the platform read from the
// device, so every mapping can be checked from recorded reports; the GLFW calls that
// produce those reports live in the platform game.
#pragma once

#include <array>

inline constexpr int kRawAxes = 6;       // axes read per joystick
inline constexpr int kRawButtons = 32;   // buttons read per joystick, hat directions included
inline constexpr int kJoystickIds = 16;  // joystick ids the platform scans

// Hat positions as bit sets; the same values as GLFW's GLFW_HAT_* constants.
inline constexpr unsigned char kHatUp = 1;
inline constexpr unsigned char kHatRight = 2;
inline constexpr unsigned char kHatDown = 4;
inline constexpr unsigned char kHatLeft = 8;

// One joystick's raw report: axes zero beyond axisCount, buttons (1 = pressed) zero
// beyond buttonCount.
struct RawJoystick {
  std::array<float, kRawAxes> axes{};
  int axisCount = 0;
  std::array<unsigned char, kRawButtons> buttons{};
  int buttonCount = 0;
};

// Builds the raw report from the device's arrays (any may be null with count 0): at most
// six axes; the buttons, then each hat as four buttons in the order left, up, right, down,
// at most 32 in all. Layouts A and B expect the hat last, on their logical buttons 8-11.
RawJoystick MakeRawJoystick(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                            const unsigned char* hats, int hatCount);

// Layout A suits a pad with exactly 5 axes and 14 buttons; every other pad gets layout B.
enum class JoyLayout { A, B };
JoyLayout ChooseJoyLayout(const RawJoystick& raw);

// Fills a logical pad (joyx, joyy, joyz of 2 floats each, 32 buttons) from a raw report
// through the layout's packed maps. Logical buttons 14-31 are never set.
void MapJoystick(const RawJoystick& raw, float* joyx, float* joyy, float* joyz, bool* buttons);

// A joystick the platform recognises as a gamepad, in the platform's standard order (the
// same indices as GLFW's GLFW_GAMEPAD_BUTTON_* and GLFW_GAMEPAD_AXIS_*). Buttons are 1
// when pressed; axes run -1..1, triggers from -1 released to 1 fully pulled.
struct GamepadReading {
  enum Button {
    kA,
    kB,
    kX,
    kY,
    kLeftBumper,
    kRightBumper,
    kBack,
    kStart,
    kGuide,
    kLeftThumb,
    kRightThumb,
    kDpadUp,
    kDpadRight,
    kDpadDown,
    kDpadLeft,
    kButtonCount
  };
  enum Axis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger, kAxisCount };
  std::array<unsigned char, kButtonCount> buttons{};
  std::array<float, kAxisCount> axes{};
};

// Fills a logical pad from a recognised gamepad: A, B, X, Y, the bumpers, Back and Start
// on logical 0-7, the d-pad left, up, right, down on 8-11 (where layouts A and B put the
// hat), the stick clicks on 12 and 13; the sticks as reported; the triggers as 0..1.
// The guide button has no logical button.
void MapGamepad(const GamepadReading& pad, float* joyx, float* joyy, float* joyz, bool* buttons);

// The joystick id serving each unit 0-3: the present ids in increasing order, -1 for a
// unit that none serves.
std::array<int, 4> AssignJoystickUnits(const std::array<bool, kJoystickIds>& present);
