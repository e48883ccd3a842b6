// The input device through its event operations: hits and down state per update, the
// mouse/touch-0 pairing, the hit and character queues, joystick polling and the module
// queries on arguments out of range.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "framework/app/bb_game.h"
#include "framework/input/input_device.h"

namespace {

// Makes `device` the module's current device for the test's lifetime.
struct CurrentDevice {
  InputDevice device;
  CurrentDevice() { SetInputDevice(&device); }
  ~CurrentDevice() { SetInputDevice(nullptr); }
  void Press(int code) { device.KeyEvent(BBGameEvent::KeyDown, code); }
  void Release(int code) { device.KeyEvent(BBGameEvent::KeyUp, code); }
  void Type(int ch) { device.KeyEvent(BBGameEvent::KeyChar, ch); }
};

TEST(InputDevice, LeftMouseButtonAndTouchZeroActTogether) {
  CurrentDevice d;
  d.device.MouseEvent(BBGameEvent::MouseDown, 0, 12.5f, 34.0f);
  EXPECT_EQ(KeyHit(1), 1);
  EXPECT_EQ(KeyHit(384), 1);
  EXPECT_EQ(MouseHit(0), 1);
  EXPECT_TRUE(MouseDown(0));
  EXPECT_TRUE(TouchDown(0));
  EXPECT_FLOAT_EQ(MouseX(), 12.5f);
  EXPECT_FLOAT_EQ(MouseY(), 34.0f);
  EXPECT_FLOAT_EQ(TouchX(0), 12.5f);
  EXPECT_FLOAT_EQ(TouchY(0), 34.0f);

  // The release keeps the last position and lets go of both codes.
  d.device.MouseEvent(BBGameEvent::MouseUp, 0, 99, 99);
  EXPECT_FALSE(MouseDown(0));
  EXPECT_FALSE(TouchDown(0));
  EXPECT_FLOAT_EQ(MouseX(), 12.5f);
  EXPECT_FLOAT_EQ(TouchY(0), 34.0f);

  // A touch on slot 0 presses the left mouse button and moves the mouse.
  d.device.EndUpdate();
  d.device.TouchEvent(BBGameEvent::TouchDown, 0, 7, 8);
  EXPECT_EQ(MouseHit(0), 1);
  EXPECT_TRUE(MouseDown(0));
  EXPECT_FLOAT_EQ(MouseX(), 7);
  EXPECT_FLOAT_EQ(MouseY(), 8);
  d.device.TouchEvent(BBGameEvent::TouchUp, 0, 0, 0);
  EXPECT_FALSE(MouseDown(0));

  // Other buttons and slots stand alone.
  d.device.MouseEvent(BBGameEvent::MouseDown, 1, 1, 2);
  EXPECT_TRUE(KeyDown(2));
  EXPECT_EQ(KeyHit(384), 1);  // only the earlier touch
  d.device.TouchEvent(BBGameEvent::TouchDown, 3, 50, 60);
  EXPECT_TRUE(TouchDown(3));
  EXPECT_FLOAT_EQ(TouchX(3), 50);
  EXPECT_FLOAT_EQ(MouseX(), 1);  // slot 3 does not move the mouse
  d.device.MouseEvent(BBGameEvent::MouseMove, -1, 300, 200);
  EXPECT_FLOAT_EQ(TouchX(0), 300);
  EXPECT_FLOAT_EQ(TouchX(3), 50);
}

TEST(InputDevice, HitsCountDownTransitionsUntilTheEndOfTheUpdate) {
  CurrentDevice d;
  // Auto-repeat: presses while already down count once.
  for (int i = 0; i < 5; ++i) d.Press(37);
  EXPECT_EQ(KeyHit(37), 1);
  EXPECT_TRUE(KeyDown(37));

  // A second press after a release counts again.
  d.Release(37);
  d.Press(37);
  d.Release(37);
  EXPECT_EQ(KeyHit(37), 2);
  EXPECT_FALSE(KeyDown(37));

  d.Press(65);
  d.device.EndUpdate();
  EXPECT_EQ(KeyHit(37), 0);
  EXPECT_EQ(KeyHit(65), 0);
  EXPECT_TRUE(KeyDown(65));  // held across the update until released
  d.Release(65);
  EXPECT_FALSE(KeyDown(65));
  EXPECT_EQ(KeyHit(65), 0);  // a release is no hit
}

TEST(InputDevice, CharactersLastOneUpdate) {
  CurrentDevice d;
  d.Type('a');
  d.Type(0x10025);
  d.Type('c');
  EXPECT_EQ(GetChar(), 'a');
  EXPECT_EQ(GetChar(), 0x10025);
  d.device.EndUpdate();
  EXPECT_EQ(GetChar(), 0);  // 'c' was not read in its update and is gone
  d.Type('d');
  EXPECT_EQ(GetChar(), 'd');
  EXPECT_EQ(GetChar(), 0);
}

TEST(InputDevice, HitQueueHoldsThirtyThreeHitsThenDropsThem) {
  CurrentDevice d;
  for (int code = 65; code < 65 + 33; ++code) d.Press(code);
  d.Press(200);
  for (int code = 65; code < 65 + 33; ++code) EXPECT_EQ(KeyHit(code), 1) << code;
  EXPECT_EQ(KeyHit(200), 0);
  EXPECT_TRUE(KeyDown(200));  // the key is down, only its hit is lost

  // Repeated hits of one key take one entry each; a mouse press takes two.
  d.device.EndUpdate();
  for (int i = 0; i < 31; ++i) {
    d.Release(32);
    d.Press(32);
  }
  d.device.MouseEvent(BBGameEvent::MouseDown, 0, 0, 0);
  EXPECT_EQ(KeyHit(32), 31);
  EXPECT_EQ(KeyHit(1), 1);
  EXPECT_EQ(KeyHit(384), 1);
  d.Release(32);
  d.Press(32);
  EXPECT_EQ(KeyHit(32), 31);

  // The next update starts with an empty queue.
  d.device.EndUpdate();
  for (int code = 65; code < 65 + 33; ++code) EXPECT_EQ(KeyHit(code), 0);
  d.Press(201);
  EXPECT_EQ(KeyHit(201), 1);
}

TEST(InputDevice, CharacterQueueKeepsThirtyTwoCharacters) {
  CurrentDevice d;
  for (int i = 0; i < 40; ++i) d.Type(1000 + i);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(GetChar(), 1000 + i);
  EXPECT_EQ(GetChar(), 0);
  d.device.EndUpdate();
  d.Type(7);
  EXPECT_EQ(GetChar(), 7);
}

TEST(InputDevice, QueriesAreTotalOnArgumentsOutOfRange) {
  CurrentDevice d;
  // Make every code down with a hit first, so a query that strays reads something.
  for (int code = 1; code < kKeyCodes; ++code) d.device.KeyEvent(BBGameEvent::KeyDown, code);
  for (int code : {0, -1, 512, 100000, INT_MAX, INT_MIN}) {
    EXPECT_FALSE(KeyDown(code)) << code;
    EXPECT_EQ(KeyHit(code), 0) << code;
  }
  for (int button : {-1, 511, INT_MAX, INT_MIN}) {
    EXPECT_FALSE(MouseDown(button)) << button;
    EXPECT_EQ(MouseHit(button), 0) << button;
  }
  EXPECT_TRUE(MouseDown(510));  // code 511
  for (int slot : {-385, 128, INT_MAX, INT_MIN}) EXPECT_FALSE(TouchDown(slot)) << slot;
  EXPECT_TRUE(TouchDown(-383));  // code 1: the range is on the code, not the slot
  for (int slot : {-1, 32, INT_MAX}) {
    EXPECT_EQ(TouchX(slot), 0.0f);
    EXPECT_EQ(TouchY(slot), 0.0f);
  }
  struct JoyArgs {
    int a, unit;
  };
  for (JoyArgs j : {JoyArgs{2, 0}, {-1, 0}, {0, 4}, {0, -1}, {INT_MAX, INT_MAX}}) {
    EXPECT_EQ(JoyX(j.a, j.unit), 0.0f);
    EXPECT_EQ(JoyY(j.a, j.unit), 0.0f);
    EXPECT_EQ(JoyZ(j.a, j.unit), 0.0f);
  }
  for (JoyArgs j : {JoyArgs{-1, 0}, {0, -1}, {0, INT_MAX}, {INT_MAX, 0}, {INT_MIN, INT_MIN}, {0, 16}}) {
    EXPECT_FALSE(JoyDown(j.a, j.unit)) << j.a << "," << j.unit;
    EXPECT_EQ(JoyHit(j.a, j.unit), 0) << j.a << "," << j.unit;
  }
  // Joystick codes are (button OR 256) OR (unit x 32).
  d.device.EndUpdate();
  for (int code = 1; code < kKeyCodes; ++code) d.device.KeyEvent(BBGameEvent::KeyUp, code);
  d.Press(256 + 32 * 3 + 5);
  EXPECT_TRUE(JoyDown(5, 3));
  EXPECT_EQ(JoyHit(5, 3), 1);
  EXPECT_FALSE(JoyDown(5, 2));

  // Events with codes or slots out of range change nothing.
  d.device.EndUpdate();
  d.device.KeyEvent(BBGameEvent::KeyDown, 512);
  d.device.KeyEvent(BBGameEvent::KeyDown, -7);
  d.device.TouchEvent(BBGameEvent::TouchDown, 32, 1, 1);  // would be KEY_BACK
  d.device.TouchEvent(BBGameEvent::TouchMove, -1, 1, 1);
  d.device.MouseEvent(BBGameEvent::MouseDown, INT_MAX, 1, 1);
  EXPECT_FALSE(KeyDown(KEY_BACK));
  for (int code = 1; code < kKeyCodes; ++code) EXPECT_EQ(KeyHit(code), 0) << code;

  // Without a device the module reads nothing.
  SetInputDevice(nullptr);
  EXPECT_FALSE(KeyDown(37));
  EXPECT_EQ(GetChar(), 0);
  EXPECT_EQ(MouseX(), 0.0f);
}

TEST(InputDevice, AccelerometerTakesOnlyMotionAccel) {
  CurrentDevice d;
  d.device.MotionEvent(BBGameEvent::MotionAccel, 0, 0.5f, -0.25f, 1);
  d.device.MotionEvent(BBGameEvent::KeyDown, 0, 9, 9, 9);
  EXPECT_FLOAT_EQ(AccelX(), 0.5f);
  EXPECT_FLOAT_EQ(AccelY(), -0.25f);
  EXPECT_FLOAT_EQ(d.device.AccelZ(), 1);
}

// A platform game whose joysticks the test plugs in: unit u is present while
// pads[u] is set, and reports that pad's state.
class PadGame : public BBGame {
 public:
  struct Pad {
    float lx = 0, ly = 0;
    std::vector<int> pressed;
  };
  std::vector<Pad> pads;
  std::vector<int> polled;

  bool PollJoystick(int unit, float* joyx, float* joyy, float* /*joyz*/, bool* buttons) override {
    polled.push_back(unit);
    if (unit >= static_cast<int>(pads.size())) return false;
    const Pad& pad = pads[static_cast<std::size_t>(unit)];
    joyx[0] = pad.lx;
    joyy[0] = pad.ly;
    for (int b = 0; b < kJoyButtons; ++b) buttons[b] = false;
    for (int b : pad.pressed) buttons[b] = true;
    return true;
  }
};

TEST(InputDevice, BeginUpdatePollsUnitsUntilTheFirstAbsentOne) {
  PadGame game;  // becomes BBGame::_game
  CurrentDevice d;
  d.device.Joy(2).joyx[0] = 0.75f;  // a unit that is not polled keeps its state

  game.pads = {PadGame::Pad{0.5f, -0.5f, {0, 31}}};
  d.device.BeginUpdate();
  EXPECT_EQ(game.polled, (std::vector<int>{0, 1}));
  EXPECT_FLOAT_EQ(JoyX(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(JoyY(0, 0), -0.5f);
  EXPECT_FLOAT_EQ(JoyX(0, 2), 0.75f);
  EXPECT_TRUE(KeyDown(256));
  EXPECT_TRUE(KeyDown(256 + 31));
  EXPECT_EQ(JoyHit(0, 0), 1);
  d.device.EndUpdate();

  // Held across updates: still down, no new hit; a released button comes up.
  game.pads[0].pressed = {0};
  d.device.BeginUpdate();
  EXPECT_TRUE(JoyDown(0, 0));
  EXPECT_EQ(JoyHit(0, 0), 0);
  EXPECT_FALSE(JoyDown(31, 0));
  d.device.EndUpdate();

  // Two pads: unit 1's buttons land on its own codes.
  game.polled.clear();
  game.pads.push_back(PadGame::Pad{0, 0, {4}});
  d.device.BeginUpdate();
  EXPECT_EQ(game.polled, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(KeyDown(256 + 32 + 4));
  EXPECT_FALSE(KeyDown(256 + 4));
  d.device.EndUpdate();

  // Unplugged while button 0 is held: unit 0 is no longer updated, so the button stays
  // down, and the units behind it are not even polled.
  game.polled.clear();
  game.pads.clear();
  d.device.BeginUpdate();
  EXPECT_EQ(game.polled, (std::vector<int>{0}));
  EXPECT_TRUE(JoyDown(0, 0));
  EXPECT_TRUE(JoyDown(4, 1));
  EXPECT_FLOAT_EQ(JoyX(0, 0), 0.5f);
}

}  // namespace
