// The control table through the real input device: which keys, pad buttons and stick
// positions hold which actions for which player, and the stick's Y setting.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/save/settings_slots.h"
#include "tests/support/game_harness.h"

namespace {

const int kActions[] = {0, 3, 5, 8, 10, 11, 12, 13, 14, 15, 16, 17, 98, 99};

// The actions player `player` holds right now (stick directions counted).
std::set<int> Held(MyApp& app, int player) {
  std::set<int> out;
  for (int a : kActions) {
    if (app.input.PlayKey(a, 1, player) != 0) out.insert(a);
  }
  return out;
}

// The keyboard column of the control table.
const std::map<int, std::set<int>> kKeyActions = {
    {38, {0}},  {87, {0}},  {37, {3}},  {65, {3}},      {39, {5}},       {68, {5}},      {40, {8}},
    {83, {8}},  {90, {10}}, {74, {10}}, {32, {10}},     {13, {10}},      {88, {11}},     {75, {11}},
    {17, {11}}, {67, {12}}, {76, {12}}, {16, {12}},     {86, {13}},      {73, {13}},     {66, {14}},
    {85, {14}}, {78, {15}}, {79, {15}}, {27, {98, 99}}, {192, {98, 99}}, {46, {98, 99}}, {8, {98, 99}},
};

// The pad column: logical button -> actions.
const std::map<int, std::set<int>> kButtonActions = {
    {9, {0}},  {8, {3}},  {10, {5}}, {11, {8}},     {0, {10}},     {1, {11}},      {2, {12}},
    {3, {13}}, {4, {14}}, {5, {15}}, {6, {98, 99}}, {7, {98, 99}}, {14, {98, 99}},
};

TEST(PlayKey, EachKeyHoldsItsActionsForEveryPlayer) {
  GameHarness h;
  MyApp& app = *h.app;
  // Every code outside the pad codes, pressed alone.
  for (int code = 1; code < 512; ++code) {
    if (code >= 256 && code < 384) continue;
    h.KeyDown(code);
    auto it = kKeyActions.find(code);
    std::set<int> expected = it == kKeyActions.end() ? std::set<int>{} : it->second;
    for (int player = 0; player < 4; ++player) EXPECT_EQ(Held(app, player), expected) << "key " << code;
    // The keyboard-only form never holds the joystick form of back.
    std::set<int> keyboardOnly = expected;
    keyboardOnly.erase(98);
    EXPECT_EQ(Held(app, -1), keyboardOnly) << "key " << code;
    for (int a : expected) {
      EXPECT_EQ(app.input.PlayKeyAll(a, 1), 4) << "key " << code << " action " << a;
      EXPECT_EQ(app.input.PlayKeyAll(a, 0), 4) << "key " << code << " action " << a;
    }
    EXPECT_TRUE(Held(app, -2).empty()) << "key " << code;
    h.KeyUp(code);
    h.input->EndUpdate();  // a press released within an update counts for that update
  }
}

TEST(PlayKey, PadButtonsHoldActionsForTheirOwnUnitOnly) {
  GameHarness h;
  MyApp& app = *h.app;
  for (int unit = 0; unit < 4; ++unit) {
    for (int b = 0; b < 32; ++b) {
      int code = 256 + 32 * unit + b;
      h.KeyDown(code);
      auto it = kButtonActions.find(b);
      std::set<int> expected = it == kButtonActions.end() ? std::set<int>{} : it->second;
      for (int player = 0; player < 4; ++player) {
        EXPECT_EQ(Held(app, player), player == unit ? expected : std::set<int>{})
            << "unit " << unit << " button " << b << " player " << player;
      }
      EXPECT_TRUE(Held(app, -1).empty()) << "unit " << unit << " button " << b;
      for (int a : expected) EXPECT_EQ(app.input.PlayKeyAll(a, 1), 1);
      h.KeyUp(code);
      h.input->EndUpdate();
    }
  }
  // Only players 0-3 have pads: code 384 (the mouse's touch 0) is no button of a player 4.
  h.input->MouseEvent(BBGameEvent::MouseDown, 0, 5, 5);
  EXPECT_TRUE(Held(app, 4).empty());
}

TEST(PlayKey, LeftStickHoldsDirectionsPastFourTenths) {
  GameHarness h;
  MyApp& app = *h.app;
  struct Case {
    float x, y;
    int stickFlag;
    int normalY;  // settings[Setting::kLeftStickY]
    std::set<int> held;
  };
  const Case cases[] = {
      {-0.5f, 0, 1, 0, {3}}, {-0.5f, 0, 0, 0, {}},  // stick not asked for
      {-0.5f, 0, 2, 0, {}},                         // only flag 1 counts
      {0.5f, 0, 1, 0, {5}},  {-0.4f, 0, 1, 0, {}},  // exactly at the threshold: no direction
      {0.4f, 0, 1, 0, {}},   {-0.41f, 0.41f, 1, 0, {3, 0}},
      {0, 0.6f, 1, 0, {0}},                         // "Flipped" (the default): a device Y above 0.4 is up
      {0, -0.6f, 1, 0, {8}}, {0, 0.6f, 1, 1, {8}},  // "Normal"
      {0, -0.6f, 1, 1, {0}}, {0, 0.4f, 1, 0, {}},
      {0, -0.4f, 1, 1, {}},
  };
  for (const Case& c : cases) {
    for (int unit = 0; unit < 4; ++unit) {
      app.save.settings[Setting::kLeftStickY] = c.normalY;
      h.input->Joy(unit).joyx[0] = c.x;
      h.input->Joy(unit).joyy[0] = c.y;
      for (int player = -1; player < 4; ++player) {
        std::set<int> held;
        for (int a : kActions) {
          if (app.input.PlayKey(a, c.stickFlag, player) != 0) held.insert(a);
        }
        EXPECT_EQ(held, player == unit ? c.held : std::set<int>{})
            << "x " << c.x << " y " << c.y << " flag " << c.stickFlag << " unit " << unit << " player "
            << player;
      }
      h.input->Joy(unit) = JoyState{};
    }
  }
  // The right stick moves nothing.
  h.input->Joy(0).joyx[1] = -1;
  h.input->Joy(0).joyy[1] = 1;
  EXPECT_TRUE(Held(app, 0).empty());
}

TEST(PlayKey, StickAxesAndTheirYSetting) {
  GameHarness h;
  MyApp& app = *h.app;
  h.input->Joy(2).joyx = {0.25f, -0.75f};
  h.input->Joy(2).joyy = {0.6f, -0.3f};
  app.save.settings[Setting::kLeftStickY] = 0;
  app.save.settings[Setting::kRightStickY] = 0;
  EXPECT_FLOAT_EQ(app.input.StickY(0, 2), -0.6f);
  EXPECT_FLOAT_EQ(app.input.StickY(1, 2), 0.3f);
  app.save.settings[Setting::kLeftStickY] = 1;
  EXPECT_FLOAT_EQ(app.input.StickY(0, 2), 0.6f);
  EXPECT_FLOAT_EQ(app.input.StickY(1, 2), 0.3f);  // the right stick has its own setting
  app.save.settings[Setting::kRightStickY] = 1;
  EXPECT_FLOAT_EQ(app.input.StickY(1, 2), -0.3f);
  app.save.settings[Setting::kRightStickY] = 0;
  EXPECT_FLOAT_EQ(app.input.StickX(0, 2), 0.25f);
  EXPECT_FLOAT_EQ(app.input.StickX(1, 2), -0.75f);  // never flipped
  for (int unit : {-1, -100}) {
    EXPECT_EQ(app.input.StickX(0, unit), 0.0f);
    EXPECT_EQ(app.input.StickY(0, unit), 0.0f);
  }
  for (int index : {-1, 2, 1000}) {
    EXPECT_EQ(app.input.StickX(index, 2), 0.0f);
    EXPECT_EQ(app.input.StickY(index, 2), 0.0f);
  }
  EXPECT_EQ(app.input.StickX(0, 4), 0.0f);
}

TEST(PlayKey, BackRequestHoldsBackForEveryForm) {
  GameHarness h;
  MyApp& app = *h.app;
  app.input.backHit = true;
  for (int player = 0; player < 4; ++player) EXPECT_EQ(Held(app, player), (std::set<int>{98, 99}));
  EXPECT_EQ(Held(app, -1), std::set<int>{99});
  EXPECT_TRUE(Held(app, -2).empty());
}

TEST(PlayKey, ActionsWithoutARowAndPlayersBelowMinusOneHoldNothing) {
  GameHarness h;
  MyApp& app = *h.app;
  // Everything at once: every key and button down, stick pushed, back requested.
  for (int code = 1; code < 512; ++code) h.KeyDown(code);
  for (int unit = 0; unit < 4; ++unit) h.input->Joy(unit).joyx[0] = -1;
  app.input.backHit = true;
  for (int player = -1; player < 4; ++player) {
    for (int action : {16, 17, 1, 2, 4, 9, 97, 100, -1}) {
      EXPECT_EQ(app.input.PlayKey(action, 1, player), 0) << "action " << action << " player " << player;
    }
  }
  for (int player : {-2, -5, -1000}) {
    for (int a : kActions) EXPECT_EQ(app.input.PlayKey(a, 1, player), 0) << "player " << player;
  }
  EXPECT_EQ(app.input.PlayKey(98, 1, -1), 0);
  EXPECT_EQ(app.input.PlayKeyAll(16, 1), 0);
  EXPECT_EQ(app.input.PlayKeyAll(0, 1), 4);
}

}  // namespace
