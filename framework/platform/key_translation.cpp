// The key table. Which physical key gives which code is what matters; the numbers on the
// left are GLFW 3's.
#include "framework/platform/key_translation.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

// Contiguous runs of GLFW keys are handled by arithmetic first, and the switch handles the
// scattered rest one by one. The result depends on the key number alone, so SetGlfwWindow can pass
// it every number from 0 to GLFW_KEY_LAST, including numbers that name no key.
int TransKey(int key) {
  if ((key >= GLFW_KEY_0 && key <= GLFW_KEY_9) || (key >= GLFW_KEY_A && key <= GLFW_KEY_Z)) return key;
  // Both numberings run without gaps here, so the offset carries over: F1 gives 112, F5 gives 116
  // and F12 gives 123.
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
  // Keypad digits get 96 to 105, apart from the main row's 48 to 57, so keypad 5 gives 101 and not
  // 53.
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return 96 + (key - GLFW_KEY_KP_0);
  switch (key) {
    case GLFW_KEY_SPACE:
      return 32;
    case GLFW_KEY_APOSTROPHE:
      return 222;
    case GLFW_KEY_COMMA:
      return 188;
    case GLFW_KEY_MINUS:
      return 189;
    case GLFW_KEY_PERIOD:
      return 190;
    case GLFW_KEY_SLASH:
      return 191;
    case GLFW_KEY_SEMICOLON:
      return 186;
    case GLFW_KEY_EQUAL:
      return 187;
    case GLFW_KEY_LEFT_BRACKET:
      return 219;
    case GLFW_KEY_BACKSLASH:
      return 220;
    case GLFW_KEY_RIGHT_BRACKET:
      return 221;
    case GLFW_KEY_GRAVE_ACCENT:
      return 192;
    case GLFW_KEY_ESCAPE:
      return 27;
    case GLFW_KEY_UP:
      return 38;
    case GLFW_KEY_DOWN:
      return 40;
    case GLFW_KEY_LEFT:
      return 37;
    case GLFW_KEY_RIGHT:
      return 39;
    // Left and right share one code, so the receiver of the code cannot tell which side was
    // pressed.
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
      return 16;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
      return 17;
    case GLFW_KEY_TAB:
      return 9;
    case GLFW_KEY_ENTER:
      return 13;
    case GLFW_KEY_BACKSPACE:
      return 8;
    case GLFW_KEY_INSERT:
      return 45;
    case GLFW_KEY_DELETE:
      return 46;
    case GLFW_KEY_PAGE_UP:
      return 33;
    case GLFW_KEY_PAGE_DOWN:
      return 34;
    case GLFW_KEY_HOME:
      return 36;
    case GLFW_KEY_END:
      return 35;
    case GLFW_KEY_KP_DIVIDE:
      return 111;
    case GLFW_KEY_KP_MULTIPLY:
      return 106;
    case GLFW_KEY_KP_SUBTRACT:
      return 109;
    case GLFW_KEY_KP_ADD:
      return 107;
    case GLFW_KEY_KP_DECIMAL:
      return 110;
    // Keypad Enter also ends here, as only the main Enter has a case.
    default:
      return 0;
  }
}
