// The GLFW platform's input operations on the real GLFW: on a machine without joysticks
// the input device polls unit 0 only and reads nothing; the mouse pointer hides and shows.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <vector>

#include "framework/input/input_device.h"
#include "framework/platform/glfw_game.h"

namespace {

// The GLFW platform, recording which units the device asks for.
class CountingGame : public BBZorvexGame {
 public:
  std::vector<int> polled;
  bool PollJoystick(int unit, float* joyx, float* joyy, float* joyz, bool* buttons) override {
    polled.push_back(unit);
    return BBGlfwGame::PollJoystick(unit, joyx, joyy, joyz, buttons);
  }
};

TEST(GlfwPlatformInput, NoJoystickMeansOnlyUnitZeroIsPolledAndNothingIsRead) {
  glfwInitHint(GLFW_JOYSTICK_HAT_BUTTONS, GLFW_FALSE);
  ASSERT_TRUE(glfwInit());
  for (int id = 0; id <= GLFW_JOYSTICK_LAST; ++id) {
    if (glfwJoystickPresent(id)) {
      glfwTerminate();
      GTEST_SKIP() << "a joystick is attached (id " << id << ")";
    }
  }
  {
    CountingGame game;
    InputDevice device;
    for (int unit = 0; unit < kJoystickUnits; ++unit) {
      device.Joy(unit).joyx = {0.25f, 0.5f};
      device.Joy(unit).joyz = {0.75f, 1};
      device.Joy(unit).buttons[3] = true;
    }
    for (int round = 0; round < 3; ++round) {
      device.BeginUpdate();
      device.EndUpdate();
    }
    EXPECT_EQ(game.polled, (std::vector<int>{0, 0, 0}));
    for (int unit = 0; unit < kJoystickUnits; ++unit) {
      EXPECT_EQ(device.Joy(unit).joyx[1], 0.5f);
      EXPECT_EQ(device.Joy(unit).joyz[0], 0.75f);
      EXPECT_TRUE(device.Joy(unit).buttons[3]);
    }
    for (int code = 256; code < 384; ++code) EXPECT_FALSE(device.KeyDown(code)) << code;

    // Asked directly, no unit (nor any out of range) is served, and nothing is written.
    for (int unit : {-1, 0, 1, 2, 3, 4}) {
      float x[2] = {7, 7}, y[2] = {7, 7}, z[2] = {7, 7};
      bool b[kJoyButtons] = {true};
      EXPECT_FALSE(game.PollJoystick(unit, x, y, z, b)) << unit;
      EXPECT_EQ(x[0], 7);
      EXPECT_EQ(z[1], 7);
      EXPECT_TRUE(b[0]);
    }
  }
  glfwTerminate();
}

TEST(GlfwPlatformInput, SetMouseVisibleHidesAndShowsThePointerOverTheWindow) {
  ASSERT_TRUE(glfwInit());
  {
    BBZorvexGame game;
    game.SetMouseVisible(false);  // no window yet: nothing to do
    game.SetGlfwWindow(160, 120, 8, 8, 8, 0, 0, 0, false);
    ASSERT_NE(game.Window(), nullptr);
    EXPECT_EQ(glfwGetInputMode(game.Window(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    game.SetMouseVisible(false);
    EXPECT_EQ(glfwGetInputMode(game.Window(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    game.SetMouseVisible(true);
    EXPECT_EQ(glfwGetInputMode(game.Window(), GLFW_CURSOR), GLFW_CURSOR_NORMAL);
  }
  glfwTerminate();
}

}  // namespace
