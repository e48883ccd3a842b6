// Joystick mapping from recorded reports: layout A, layout B, the gamepad mapping, the
// raw report built from axes, buttons and hats, and the units given to present ids.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/input/input_device.h"
#include "framework/input/joystick_layout.h"

namespace {

std::set<int> Pressed(const JoyState& s) {
  std::set<int> out;
  for (int b = 0; b < kJoyButtons; ++b) {
    if (s.buttons[static_cast<std::size_t>(b)]) out.insert(b);
  }
  return out;
}

JoyState Map(const RawJoystick& raw) {
  JoyState s;
  s.buttons.fill(true);  // the mapping must clear what it does not set
  s.joyz = {9, 9};
  MapJoystick(raw, s.joyx.data(), s.joyy.data(), s.joyz.data(), s.buttons.data());
  return s;
}

// A report with `buttons` real buttons, `hats` hats and `axes` axes, nothing pressed.
struct Report {
  std::vector<float> axes;
  std::vector<unsigned char> buttons;
  std::vector<unsigned char> hats;
  Report(int axisCount, int buttonCount, int hatCount)
      : axes(static_cast<std::size_t>(axisCount)),
        buttons(static_cast<std::size_t>(buttonCount)),
        hats(static_cast<std::size_t>(hatCount)) {}
  RawJoystick Raw() const {
    return MakeRawJoystick(axes.data(), static_cast<int>(axes.size()), buttons.data(),
                           static_cast<int>(buttons.size()), hats.data(), static_cast<int>(hats.size()));
  }
};

TEST(JoystickLayout, RawReportAppendsEachHatAsLeftUpRightDown) {
  Report r(2, 3, 2);
  r.buttons = {1, 0, 1};
  r.hats = {kHatLeft | kHatUp, kHatDown};
  RawJoystick raw = r.Raw();
  EXPECT_EQ(raw.buttonCount, 11);
  const unsigned char expected[11] = {1, 0, 1, /*hat 0*/ 1, 1, 0, 0, /*hat 1*/ 0, 0, 0, 1};
  for (int i = 0; i < kRawButtons; ++i) EXPECT_EQ(raw.buttons[i], i < 11 ? expected[i] : 0) << i;

  // At most 6 axes and 32 buttons; missing arrays read as none.
  Report big(9, 30, 2);
  big.axes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  big.hats = {kHatRight, kHatRight};
  raw = big.Raw();
  EXPECT_EQ(raw.axisCount, 6);
  EXPECT_EQ(raw.axes[5], 6);
  EXPECT_EQ(raw.buttonCount, 32);
  EXPECT_EQ(raw.buttons[30], 0);  // hat 0 left
  EXPECT_EQ(raw.buttons[31], 0);  // hat 0 up; its right and all of hat 1 do not fit
  raw = MakeRawJoystick(nullptr, 4, nullptr, 10, nullptr, 1);
  EXPECT_EQ(raw.axisCount, 0);
  EXPECT_EQ(raw.buttonCount, 0);
}

TEST(JoystickLayout, LayoutIsAOnlyForFiveAxesAndFourteenButtons) {
  struct Case {
    int axes, buttons, hats;
    JoyLayout layout;
  };
  for (Case c : {Case{5, 14, 0, JoyLayout::A},
                 {5, 10, 1, JoyLayout::A},
                 {5, 13, 0, JoyLayout::B},
                 {5, 15, 0, JoyLayout::B},
                 {4, 14, 0, JoyLayout::B},
                 {6, 14, 0, JoyLayout::B},
                 {8, 14, 0, JoyLayout::B},
                 {0, 0, 0, JoyLayout::B}}) {
    EXPECT_EQ(ChooseJoyLayout(Report(c.axes, c.buttons, c.hats).Raw()), c.layout)
        << c.axes << " axes, " << c.buttons << " buttons, " << c.hats << " hats";
  }
}

// Pressing each raw button alone (hat directions included) lights these logical buttons.
struct ButtonCase {
  int raw;  // index in the raw list; the hat follows the real buttons
  std::set<int> logical;
};

TEST(JoystickLayout, LayoutAButtonsFromAPadWithTenButtonsAndAHat) {
  const std::vector<ButtonCase> cases = {
      {0, {0}}, {1, {1}},  {2, {2}},  {3, {3}},  {4, {4}},  {5, {5}},   {6, {6}},
      {7, {7}}, {8, {12}}, {9, {13}}, {10, {8}}, {11, {9}}, {12, {10}}, {13, {11}},
  };
  for (const ButtonCase& c : cases) {
    Report r(5, 10, 1);
    if (c.raw < 10) {
      r.buttons[static_cast<std::size_t>(c.raw)] = 1;
    } else {
      const unsigned char hat[4] = {kHatLeft, kHatUp, kHatRight, kHatDown};
      r.hats[0] = hat[c.raw - 10];
    }
    EXPECT_EQ(Pressed(Map(r.Raw())), c.logical) << "raw button " << c.raw;
  }
}

TEST(JoystickLayout, LayoutAAxes) {
  Report r(5, 14, 0);
  r.axes = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  JoyState s = Map(r.Raw());
  EXPECT_FLOAT_EQ(s.joyx[0], 0.1f);
  EXPECT_FLOAT_EQ(s.joyy[0], 0.2f);
  EXPECT_FLOAT_EQ(s.joyz[0], 0.3f);   // axis 2 feeds both triggers,
  EXPECT_FLOAT_EQ(s.joyz[1], -0.3f);  // the second negated
  EXPECT_FLOAT_EQ(s.joyx[1], 0.5f);   // right stick: axis 4,
  EXPECT_FLOAT_EQ(s.joyy[1], -0.4f);  // and axis 3 negated
  EXPECT_TRUE(Pressed(s).empty());
}

TEST(JoystickLayout, LayoutBButtonsAndTriggers) {
  // Twelve buttons and a hat: raw 12-15 are the hat.
  const std::vector<ButtonCase> cases = {
      {0, {2}}, {1, {0}}, {2, {1}},   {3, {3}},   {4, {4}},  {5, {5}},  {6, {}},    {7, {}},
      {8, {6}}, {9, {7}}, {10, {12}}, {11, {13}}, {12, {8}}, {13, {9}}, {14, {10}}, {15, {11}},
  };
  for (const ButtonCase& c : cases) {
    Report r(6, 12, 1);
    if (c.raw < 12) {
      r.buttons[static_cast<std::size_t>(c.raw)] = 1;
    } else {
      const unsigned char hat[4] = {kHatLeft, kHatUp, kHatRight, kHatDown};
      r.hats[0] = hat[c.raw - 12];
    }
    JoyState s = Map(r.Raw());
    EXPECT_EQ(Pressed(s), c.logical) << "raw button " << c.raw;
    // Raw buttons 6 and 7 are the triggers, as 0 or 1.
    EXPECT_EQ(s.joyz[0], c.raw == 6 ? 1.0f : 0.0f) << "raw button " << c.raw;
    EXPECT_EQ(s.joyz[1], c.raw == 7 ? 1.0f : 0.0f) << "raw button " << c.raw;
  }
}

TEST(JoystickLayout, LayoutBAxes) {
  Report r(6, 12, 0);
  r.axes = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  JoyState s = Map(r.Raw());
  EXPECT_FLOAT_EQ(s.joyx[0], 0.1f);
  EXPECT_FLOAT_EQ(s.joyy[0], 0.2f);
  EXPECT_FLOAT_EQ(s.joyx[1], 0.3f);
  EXPECT_FLOAT_EQ(s.joyy[1], -0.4f);
  EXPECT_EQ(s.joyz[0], 0.0f);
  EXPECT_EQ(s.joyz[1], 0.0f);

  // A two-axis pad leaves the right stick at rest.
  Report small(2, 4, 0);
  small.axes = {-1, 1};
  s = Map(small.Raw());
  EXPECT_FLOAT_EQ(s.joyx[0], -1);
  EXPECT_FLOAT_EQ(s.joyy[0], 1);
  EXPECT_EQ(s.joyx[1], 0.0f);
  EXPECT_EQ(s.joyy[1], 0.0f);
}

TEST(JoystickLayout, FewButtonsCountTheLastFourFromTheEnd) {
  // Four buttons: logical 8-11 read raw 0-3 as "the last four", so each raw button shows
  // twice; raw 8 and up are missing.
  const std::vector<ButtonCase> four = {{0, {2, 8}}, {1, {0, 9}}, {2, {1, 10}}, {3, {3, 11}}};
  for (const ButtonCase& c : four) {
    Report r(2, 4, 0);
    r.buttons[static_cast<std::size_t>(c.raw)] = 1;
    EXPECT_EQ(Pressed(Map(r.Raw())), c.logical) << "raw button " << c.raw;
  }
  // Two buttons: n-4 and n-3 fall before the list and read as not pressed.
  const std::vector<ButtonCase> two = {{0, {2, 10}}, {1, {0, 11}}};
  for (const ButtonCase& c : two) {
    Report r(2, 2, 0);
    r.buttons[static_cast<std::size_t>(c.raw)] = 1;
    EXPECT_EQ(Pressed(Map(r.Raw())), c.logical) << "raw button " << c.raw;
  }
  // A pad with no buttons at all.
  EXPECT_TRUE(Pressed(Map(Report(2, 0, 0).Raw())).empty());
}

TEST(JoystickLayout, LogicalButtonsBeyondThirteenAreNeverSet) {
  for (int buttons : {14, 32}) {
    Report r(buttons == 14 ? 5 : 6, buttons, 0);
    for (auto& b : r.buttons) b = 1;
    std::set<int> p = Pressed(Map(r.Raw()));
    ASSERT_FALSE(p.empty());
    EXPECT_LE(*p.rbegin(), 13) << buttons << " buttons";
  }
}

TEST(JoystickLayout, GamepadButtonsAndAxes) {
  using G = GamepadReading;
  const std::vector<std::pair<G::Button, std::set<int>>> cases = {
      {G::kA, {0}},          {G::kB, {1}},           {G::kX, {2}},          {G::kY, {3}},
      {G::kLeftBumper, {4}}, {G::kRightBumper, {5}}, {G::kBack, {6}},       {G::kStart, {7}},
      {G::kDpadLeft, {8}},   {G::kDpadUp, {9}},      {G::kDpadRight, {10}}, {G::kDpadDown, {11}},
      {G::kLeftThumb, {12}}, {G::kRightThumb, {13}}, {G::kGuide, {}},
  };
  for (const auto& [button, logical] : cases) {
    G pad;
    pad.buttons[button] = 1;
    JoyState s;
    s.buttons.fill(true);
    MapGamepad(pad, s.joyx.data(), s.joyy.data(), s.joyz.data(), s.buttons.data());
    EXPECT_EQ(Pressed(s), logical) << "gamepad button " << button;
  }

  struct AxisCase {
    float lx, ly, rx, ry, lt, rt;
    float z0, z1;
  };
  for (AxisCase c : {AxisCase{0.25f, -0.5f, 0.75f, -1, -1, 1, 0, 1},
                     {-1, 1, 0, 0.5f, 0, -1, 0.5f, 0},
                     {0, 0, 0, 0, 0.5f, -0.5f, 0.75f, 0.25f}}) {
    G pad;
    pad.axes = {c.lx, c.ly, c.rx, c.ry, c.lt, c.rt};
    JoyState s;
    MapGamepad(pad, s.joyx.data(), s.joyy.data(), s.joyz.data(), s.buttons.data());
    EXPECT_FLOAT_EQ(s.joyx[0], c.lx);
    EXPECT_FLOAT_EQ(s.joyy[0], c.ly);  // as the device reports it
    EXPECT_FLOAT_EQ(s.joyx[1], c.rx);
    EXPECT_FLOAT_EQ(s.joyy[1], c.ry);
    EXPECT_FLOAT_EQ(s.joyz[0], c.z0);
    EXPECT_FLOAT_EQ(s.joyz[1], c.z1);
  }
}

TEST(JoystickLayout, PresentIdsServeUnitsInOrder) {
  std::array<bool, kJoystickIds> present{};
  EXPECT_EQ(AssignJoystickUnits(present), (std::array<int, 4>{-1, -1, -1, -1}));
  present[2] = present[5] = true;
  EXPECT_EQ(AssignJoystickUnits(present), (std::array<int, 4>{2, 5, -1, -1}));
  present.fill(true);
  present[0] = false;
  EXPECT_EQ(AssignJoystickUnits(present), (std::array<int, 4>{1, 2, 3, 4}));
  present.fill(false);
  present[15] = true;
  EXPECT_EQ(AssignJoystickUnits(present), (std::array<int, 4>{15, -1, -1, -1}));
}

}  // namespace
