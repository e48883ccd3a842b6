// Joysticks on GLFW: units 0-3 follow the present joystick ids, a pad that GLFW's mapping
// database knows gets the standard layout, and any other keeps the raw layouts of
// framework/input/joystick_layout.h. The players' own mappings join GLFW's list here.
#include "framework/platform/glfw_game.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "framework/app/text_codec.h"
#include "framework/input/joystick_layout.h"
#include "framework/platform/gamepad_mappings.h"

int BBGlfwGame::pjoys[4] = {-1, -1, -1, -1};

namespace {

// The joystick mapping keeps its own copies of GLFW's numbering.
static_assert(kHatUp == GLFW_HAT_UP && kHatRight == GLFW_HAT_RIGHT && kHatDown == GLFW_HAT_DOWN &&
              kHatLeft == GLFW_HAT_LEFT);
static_assert(GamepadReading::kA == GLFW_GAMEPAD_BUTTON_A &&
              GamepadReading::kBack == GLFW_GAMEPAD_BUTTON_BACK &&
              GamepadReading::kGuide == GLFW_GAMEPAD_BUTTON_GUIDE &&
              GamepadReading::kLeftThumb == GLFW_GAMEPAD_BUTTON_LEFT_THUMB &&
              GamepadReading::kDpadUp == GLFW_GAMEPAD_BUTTON_DPAD_UP &&
              GamepadReading::kDpadLeft == GLFW_GAMEPAD_BUTTON_DPAD_LEFT &&
              GamepadReading::kButtonCount == GLFW_GAMEPAD_BUTTON_LAST + 1);
static_assert(GamepadReading::kLeftX == GLFW_GAMEPAD_AXIS_LEFT_X &&
              GamepadReading::kRightY == GLFW_GAMEPAD_AXIS_RIGHT_Y &&
              GamepadReading::kLeftTrigger == GLFW_GAMEPAD_AXIS_LEFT_TRIGGER &&
              GamepadReading::kAxisCount == GLFW_GAMEPAD_AXIS_LAST + 1);
static_assert(kJoystickIds == GLFW_JOYSTICK_LAST + 1);

}  // namespace

// GLFW reports a line it still refuses through its error state (no callback is set), so
// the last such description is read back and shown.
void BBGlfwGame::ApplyGamepadMappings() {
  GamepadMappings mappings =
      ReadGamepadMappings(std::getenv("SDL_GAMECONTROLLERCONFIG"),
                          GamepadMappingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
  for (const std::string& line : mappings.errors) std::fprintf(stderr, "%s\n", line.c_str());
  if (mappings.text.empty()) return;
  glfwGetError(nullptr);
  glfwUpdateGamepadMappings(mappings.text.c_str());
  const char* why = nullptr;
  if (glfwGetError(&why) != GLFW_NO_ERROR) {
    std::fprintf(stderr, "frobble-blocks: gamepad mappings: GLFW refused a mapping: %s\n",
                 ShownOnTerminal(why ? why : "").c_str());
  }
}

bool BBGlfwGame::PollJoystick(int unit, float* joyx, float* joyy, float* joyz, bool* buttons) {
  if (unit < 0 || unit >= 4) return false;
  if (unit == 0) {
    std::array<bool, kJoystickIds> present{};
    for (int id = 0; id < kJoystickIds; ++id) {
      present[static_cast<std::size_t>(id)] = glfwJoystickPresent(id) == GLFW_TRUE;
    }
    auto units = AssignJoystickUnits(present);
    std::copy(units.begin(), units.end(), pjoys);
  }
  int id = pjoys[unit];
  if (id < 0) return false;

  // A pad in GLFW's mapping database gets the standard layout; others keep layouts A/B.
  GLFWgamepadstate state;
  if (glfwJoystickIsGamepad(id) && glfwGetGamepadState(id, &state)) {
    GamepadReading pad;
    std::copy(std::begin(state.buttons), std::end(state.buttons), pad.buttons.begin());
    std::copy(std::begin(state.axes), std::end(state.axes), pad.axes.begin());
    MapGamepad(pad, joyx, joyy, joyz, buttons);
    return true;
  }
  int axisCount = 0, buttonCount = 0, hatCount = 0;
  const float* axes = glfwGetJoystickAxes(id, &axisCount);
  const unsigned char* rawButtons = glfwGetJoystickButtons(id, &buttonCount);
  const unsigned char* hats = glfwGetJoystickHats(id, &hatCount);
  MapJoystick(MakeRawJoystick(axes, axisCount, rawButtons, buttonCount, hats, hatCount), joyx, joyy, joyz,
              buttons);
  return true;
}
