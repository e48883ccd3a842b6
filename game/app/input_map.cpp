// The control layout: every screen asks "is action A held by player P?" and this table
// folds the keyboard, the player's pad buttons and the left thumbstick into the answer.
#include <initializer_list>

#include "framework/input/input_device.h"
#include "game/my_app.h"

namespace {

constexpr float kStickThreshold = 0.4f;  // strict: an axis at exactly 0.4 is not a direction

struct ActionKeys {
  int action;
  std::initializer_list<int> keys;     // Windows virtual-key numbers
  std::initializer_list<int> buttons;  // logical pad buttons
};

const ActionKeys kActions[] = {
    {0, {38, 87}, {9}},                  // up: Up, W; hat up
    {3, {37, 65}, {8}},                  // left: Left, A; hat left
    {5, {39, 68}, {10}},                 // right: Right, D; hat right
    {8, {40, 83}, {11}},                 // down: Down, S; hat down
    {10, {90, 74, 32, 13}, {0}},         // Z, J, Space, Enter
    {11, {88, 75, 17}, {1}},             // X, K, Ctrl
    {12, {67, 76, 16}, {2}},             // C, L, Shift
    {13, {86, 73}, {3}},                 // V, I
    {14, {66, 85}, {4}},                 // B, U
    {15, {78, 79}, {5}},                 // N, O
    {98, {27, 192, 46, 8}, {6, 7, 14}},  // back: Escape, grave accent, Delete, Backspace
    {99, {27, 192, 46, 8}, {6, 7, 14}},
};

const ActionKeys* FindAction(int action) {
  for (const ActionKeys& a : kActions) {
    if (a.action == action) return &a;
  }
  return nullptr;
}

}  // namespace

float MyApp::StickY(int index, int unit) {
  if (unit < 0 || index < 0 || index > 1) return 0;  // only two sticks have a setting
  float y = JoyY(index, unit);
  return settings[static_cast<std::size_t>(15 + index)] != 0 ? y : -y;
}

float MyApp::StickX(int index, int unit) {
  if (unit < 0) return 0;
  return JoyX(index, unit);
}

int MyApp::PlayKey(int action, int stickFlag, int player) {
  if (player < -1) return 0;
  const ActionKeys* entry = FindAction(action);
  if (!entry) return 0;
  bool keyboardOnly = player == -1;
  if (keyboardOnly && action == 98) return 0;

  for (int key : entry->keys) {
    if (KeyDown(key)) return 1;
  }
  if ((action == 98 || action == 99) && backHit[19] != 0) return 1;
  // Pads serve units 0-3 only; other players have the keyboard alone.
  if (keyboardOnly || player > 3) return 0;

  for (int button : entry->buttons) {
    int code = kJoyBaseCode + 32 * player + button;
    if (code >= 1 && code <= 511 && KeyDown(code)) return 1;
  }
  if (stickFlag == 1) {
    switch (action) {
      case 0:
        return StickY(0, player) < -kStickThreshold ? 1 : 0;
      case 3:
        return StickX(0, player) < -kStickThreshold ? 1 : 0;
      case 5:
        return StickX(0, player) > kStickThreshold ? 1 : 0;
      case 8:
        return StickY(0, player) > kStickThreshold ? 1 : 0;
      default:
        break;
    }
  }
  return 0;
}

int MyApp::PlayKeyAll(int action, int stickFlag) {
  int sum = 0;
  for (int p = 0; p < 4; ++p) sum += PlayKey(action, stickFlag, p);
  return sum;
}
