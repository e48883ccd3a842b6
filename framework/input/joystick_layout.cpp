// The two joystick layouts as packed maps, and the gamepad mapping. A packed axis entry
// is kind x 16 + index; the kinds read an axis plainly, as 0..1, inverted as 0..1, negated,
// or a raw button as 0/1. Button entries are raw indices, negative ones counted from the
// end of the raw list, where the hat sits.
#include "framework/input/joystick_layout.h"

#include <algorithm>

namespace {

constexpr int kEndMark = 999;
constexpr int kLogicalValues = 6;  // joyx[0], joyy[0], joyz[0], joyx[1], joyy[1], joyz[1]
constexpr int kLogicalButtons = 32;

constexpr int kKindAxis = 0;
constexpr int kKindHalfUp = 1;    // (axis + 1) x 0.5
constexpr int kKindHalfDown = 2;  // (1 - axis) x 0.5
constexpr int kKindNegated = 4;
constexpr int kKindButton = 8;

struct Layout {
  std::array<int, 7> axes;
  std::array<int, 15> buttons;
};

// Layout A (5 axes, 14 buttons): axis 2 feeds both triggers, the second one negated.
constexpr Layout kLayoutA = {{0, 1, 2, 4, 67, 66, kEndMark},
                             {0, 1, 2, 3, 4, 5, 6, 7, -4, -3, -2, -1, 8, 9, kEndMark}};
// Layout B: everything else; its triggers are raw buttons 6 and 7.
constexpr Layout kLayoutB = {{0, 1, 134, 2, 67, 135, kEndMark},
                             {1, 2, 0, 3, 4, 5, 8, 9, -4, -3, -2, -1, 10, 11, kEndMark}};

bool RawPressed(const RawJoystick& raw, int index) {
  return index >= 0 && index < kRawButtons && raw.buttons[static_cast<std::size_t>(index)] != 0;
}

float RawAxis(const RawJoystick& raw, int index) {
  return index >= 0 && index < kRawAxes ? raw.axes[static_cast<std::size_t>(index)] : 0.0f;
}

float AxisEntry(const RawJoystick& raw, int entry) {
  int kind = entry / 16, index = entry % 16;
  switch (kind) {
    case kKindAxis:
      return RawAxis(raw, index);
    case kKindHalfUp:
      return (RawAxis(raw, index) + 1) * 0.5f;
    case kKindHalfDown:
      return (1 - RawAxis(raw, index)) * 0.5f;
    case kKindNegated:
      return -RawAxis(raw, index);
    case kKindButton:
      return RawPressed(raw, index) ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

void StoreValues(const std::array<float, kLogicalValues>& v, float* joyx, float* joyy, float* joyz) {
  joyx[0] = v[0];
  joyy[0] = v[1];
  joyz[0] = v[2];
  joyx[1] = v[3];
  joyy[1] = v[4];
  joyz[1] = v[5];
}

}  // namespace

RawJoystick MakeRawJoystick(const float* axes, int axisCount, const unsigned char* buttons, int buttonCount,
                            const unsigned char* hats, int hatCount) {
  RawJoystick raw;
  if (axes) {
    raw.axisCount = std::clamp(axisCount, 0, kRawAxes);
    std::copy_n(axes, raw.axisCount, raw.axes.begin());
  }
  int n = 0;
  for (int i = 0; buttons && i < buttonCount && n < kRawButtons; ++i) {
    raw.buttons[static_cast<std::size_t>(n++)] = buttons[i] != 0 ? 1 : 0;
  }
  constexpr unsigned char kHatOrder[4] = {kHatLeft, kHatUp, kHatRight, kHatDown};
  for (int h = 0; hats && h < hatCount; ++h) {
    for (unsigned char direction : kHatOrder) {
      if (n >= kRawButtons) break;
      raw.buttons[static_cast<std::size_t>(n++)] = (hats[h] & direction) != 0 ? 1 : 0;
    }
  }
  raw.buttonCount = n;
  return raw;
}

JoyLayout ChooseJoyLayout(const RawJoystick& raw) {
  return raw.buttonCount == 14 && raw.axisCount == 5 ? JoyLayout::A : JoyLayout::B;
}

void MapJoystick(const RawJoystick& raw, float* joyx, float* joyy, float* joyz, bool* buttons) {
  const Layout& layout = ChooseJoyLayout(raw) == JoyLayout::A ? kLayoutA : kLayoutB;

  std::array<float, kLogicalValues> values{};
  for (int i = 0; i < kLogicalValues; ++i) {
    int entry = layout.axes[static_cast<std::size_t>(i)];
    if (entry == kEndMark) break;
    values[static_cast<std::size_t>(i)] = AxisEntry(raw, entry);
  }
  StoreValues(values, joyx, joyy, joyz);

  std::fill_n(buttons, kLogicalButtons, false);
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    int entry = layout.buttons[i];
    if (entry == kEndMark) break;
    if (entry < 0) entry += raw.buttonCount;
    buttons[i] = RawPressed(raw, entry);
  }
}

void MapGamepad(const GamepadReading& pad, float* joyx, float* joyy, float* joyz, bool* buttons) {
  using G = GamepadReading;
  // Logical button i is pad button kOrder[i].
  constexpr G::Button kOrder[] = {G::kA,           G::kB,        G::kX,         G::kY,         G::kLeftBumper,
                                  G::kRightBumper, G::kBack,     G::kStart,     G::kDpadLeft,  G::kDpadUp,
                                  G::kDpadRight,   G::kDpadDown, G::kLeftThumb, G::kRightThumb};
  std::fill_n(buttons, kLogicalButtons, false);
  for (std::size_t i = 0; i < std::size(kOrder); ++i) buttons[i] = pad.buttons[kOrder[i]] != 0;

  auto axis = [&pad](G::Axis a) { return pad.axes[static_cast<std::size_t>(a)]; };
  StoreValues({axis(G::kLeftX), axis(G::kLeftY), (axis(G::kLeftTrigger) + 1) * 0.5f, axis(G::kRightX),
               axis(G::kRightY), (axis(G::kRightTrigger) + 1) * 0.5f},
              joyx, joyy, joyz);
}

std::array<int, 4> AssignJoystickUnits(const std::array<bool, kJoystickIds>& present) {
  std::array<int, 4> units{-1, -1, -1, -1};
  std::size_t next = 0;
  for (int id = 0; id < kJoystickIds && next < units.size(); ++id) {
    if (present[static_cast<std::size_t>(id)]) units[next++] = id;
  }
  return units;
}
