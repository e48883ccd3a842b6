// The control layout: every screen asks "is action A held by player P?" and this table
// folds the keyboard, the player's pad buttons and the left thumbstick into the answer.
// Also the pointer's sampling, the latches and the pointer hit tests.
#include "game/app/input.h"

#include <algorithm>
#include <initializer_list>

#include "framework/app/bb_game.h"
#include "framework/input/input_device.h"
#include "framework/input/key_codes.h"
#include "game/app/actions.h"
#include "game/app/draw_list.h"
#include "game/save/settings_slots.h"

namespace {

constexpr float kStickThreshold = 0.4f;  // strict: an axis at exactly 0.4 is not a direction

struct DefaultKeys {
  int action;
  std::initializer_list<int> keys;     // key codes
  std::initializer_list<int> buttons;  // logical pad buttons
};

const DefaultKeys kDefaults[] = {
    {Action::kUp, {Key::kUp, Key::kW}, {9}},  // pad buttons 8-11: the hat, as left, up, right, down
    {Action::kLeft, {Key::kLeft, Key::kA}, {8}},
    {Action::kRight, {Key::kRight, Key::kD}, {10}},
    {Action::kDown, {Key::kDown, Key::kS}, {11}},
    {Action::kButtonA, {Key::kZ, Key::kJ, Key::kSpace, Key::kEnter}, {0}},
    {Action::kButtonB, {Key::kX, Key::kK, Key::kCtrl}, {1}},
    {Action::kButtonC, {Key::kC, Key::kL, Key::kShift}, {2}},
    {Action::kButtonD, {Key::kV, Key::kI}, {3}},
    {Action::kButtonE, {Key::kB, Key::kU}, {4}},
    {Action::kButtonF, {Key::kN, Key::kO}, {5}},
    {Action::kPadBack, {Key::kEscape, Key::kGrave, Key::kDelete, Key::kBackspace}, {6, 7, 14}},
    {Action::kBack, {Key::kEscape, Key::kGrave, Key::kDelete, Key::kBackspace}, {6, 7, 14}},
};

// The player's binding for `action`, if any; the pad's back follows "back".
const std::optional<ActionBinding>* PlayerBinding(const PlayerSettings& player, int action) {
  if (action == Action::kPadBack) action = Action::kBack;
  for (std::size_t i = 0; i < kBindableActions.size(); ++i) {
    if (kBindableActions[i].action == action) return &player.bindings[i];
  }
  return nullptr;
}

void RemoveAll(std::vector<int>& from, const std::vector<int>& taken) {
  std::erase_if(from, [&](int code) { return std::find(taken.begin(), taken.end(), code) != taken.end(); });
}

// Window pixels to virtual-screen pixels. Before the first render has set the scale
// there is nothing to divide by; the position is then taken as it is.
int ToVirtual(float v, float scale) {
  return static_cast<int>(scale > 0 ? v / scale : v);
}

}  // namespace

Input::Input(const SaveSettings& settings) : settings_(settings) {
  for (const DefaultKeys& d : kDefaults) layout_.push_back({d.action, DefaultBinding(d.action)});
}

ActionBinding Input::DefaultBinding(int action) {
  for (const DefaultKeys& d : kDefaults) {
    if (d.action == action) return {std::vector<int>(d.keys), std::vector<int>(d.buttons)};
  }
  return {};
}

void Input::ApplyBindings(const PlayerSettings& player) {
  ActionBinding taken;
  for (const std::optional<ActionBinding>& b : player.bindings) {
    if (!b) continue;
    taken.keys.insert(taken.keys.end(), b->keys.begin(), b->keys.end());
    taken.buttons.insert(taken.buttons.end(), b->buttons.begin(), b->buttons.end());
  }
  for (ActionLayout& entry : layout_) {
    const std::optional<ActionBinding>* bound = PlayerBinding(player, entry.action);
    if (bound && *bound) {
      entry.binding = **bound;
      continue;
    }
    entry.binding = DefaultBinding(entry.action);
    RemoveAll(entry.binding.keys, taken.keys);
    RemoveAll(entry.binding.buttons, taken.buttons);
  }
}

const Input::ActionLayout* Input::FindAction(int action) const {
  for (const ActionLayout& a : layout_) {
    if (a.action == action) return &a;
  }
  return nullptr;
}

void Input::Sample(float scaleX, float scaleY) {
  backHit = KeyHit(KEY_BACK) != 0;
  pointerX = ToVirtual(MouseX(), scaleX);
  pointerY = ToVirtual(MouseY(), scaleY);
  pointerDown = KeyDownOrHit(kMouseLeftCode);
  for (int i = 0; i < kTouchPoints; ++i) {
    auto k = static_cast<std::size_t>(i);
    touchDown[k] = false;
    touchX[k] = kNoValue;
    touchY[k] = kNoValue;
    if (KeyDownOrHit(kTouchBaseCode + i)) {
      touchDown[k] = true;
      touchX[k] = ToVirtual(TouchX(i), scaleX);
      touchY[k] = ToVirtual(TouchY(i), scaleY);
      pointerDown = true;
    }
  }
  if (!pointerDown) pointerLatch = 0;
}

void Input::ReleaseKeyLatch() {
  for (int action : Action::kLatching) {
    if (PlayKeyAll(action, 1) != 0) return;
  }
  keyLatch = 0;
}

float Input::StickY(int index, int unit) const {
  if (unit < 0 || index < 0 || index > 1) return 0;  // only two sticks have a setting
  float y = JoyY(index, unit);
  return settings_[static_cast<std::size_t>(Setting::kLeftStickY + index)] != 0 ? y : -y;
}

float Input::StickX(int index, int unit) const {
  if (unit < 0) return 0;
  return JoyX(index, unit);
}

int Input::PlayKey(int action, int stickFlag, int player) const {
  if (player < -1) return 0;
  const ActionLayout* entry = FindAction(action);
  if (!entry) return 0;
  bool keyboardOnly = player == -1;
  if (keyboardOnly && action == Action::kPadBack) return 0;

  for (int key : entry->binding.keys) {
    if (KeyDownOrHit(key)) return 1;
  }
  if ((action == Action::kPadBack || action == Action::kBack) && backHit) return 1;
  // Pads serve units 0-3 only; other players have the keyboard alone.
  if (keyboardOnly || player > 3) return 0;

  for (int button : entry->binding.buttons) {
    int code = kJoyBaseCode + 32 * player + button;
    if (code >= 1 && code <= 511 && KeyDownOrHit(code)) return 1;
  }
  if (stickFlag == 1) {
    switch (action) {
      case Action::kUp:
        return StickY(0, player) < -kStickThreshold ? 1 : 0;
      case Action::kLeft:
        return StickX(0, player) < -kStickThreshold ? 1 : 0;
      case Action::kRight:
        return StickX(0, player) > kStickThreshold ? 1 : 0;
      case Action::kDown:
        return StickY(0, player) > kStickThreshold ? 1 : 0;
      default:
        break;
    }
  }
  return 0;
}

int Input::PlayKeyAll(int action, int stickFlag) const {
  int sum = 0;
  for (int p = 0; p < 4; ++p) sum += PlayKey(action, stickFlag, p);
  return sum;
}
