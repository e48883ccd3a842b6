// The key table row by row over GLFW 3's key numbers. Every key number that is not a row
// of the table must give 0.
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <map>

#include "framework/platform/key_translation.h"

namespace {

// Builds a reference table from GLFW key number to expected code, against which the tests below
// hold TransKey. One test sweeps a whole range of key numbers and takes a missing row to mean 0;
// the other names keys that must give 0 without consulting the table.
std::map<int, int> ExpectedCodes() {
  // Keyed by GLFW number because codes repeat: both Shift keys give 16, both Control keys 17.
  std::map<int, int> rows = {
      {GLFW_KEY_SPACE, 32},
      {GLFW_KEY_APOSTROPHE, 222},
      {GLFW_KEY_COMMA, 188},
      {GLFW_KEY_MINUS, 189},
      {GLFW_KEY_PERIOD, 190},
      {GLFW_KEY_SLASH, 191},
      {GLFW_KEY_SEMICOLON, 186},
      {GLFW_KEY_EQUAL, 187},
      {GLFW_KEY_LEFT_BRACKET, 219},
      {GLFW_KEY_BACKSLASH, 220},
      {GLFW_KEY_RIGHT_BRACKET, 221},
      {GLFW_KEY_GRAVE_ACCENT, 192},
      {GLFW_KEY_ESCAPE, 27},
      {GLFW_KEY_UP, 38},
      {GLFW_KEY_DOWN, 40},
      {GLFW_KEY_LEFT, 37},
      {GLFW_KEY_RIGHT, 39},
      {GLFW_KEY_LEFT_SHIFT, 16},
      {GLFW_KEY_RIGHT_SHIFT, 16},
      {GLFW_KEY_LEFT_CONTROL, 17},
      {GLFW_KEY_RIGHT_CONTROL, 17},
      {GLFW_KEY_TAB, 9},
      {GLFW_KEY_ENTER, 13},
      {GLFW_KEY_BACKSPACE, 8},
      {GLFW_KEY_INSERT, 45},
      {GLFW_KEY_DELETE, 46},
      {GLFW_KEY_PAGE_UP, 33},
      {GLFW_KEY_PAGE_DOWN, 34},
      {GLFW_KEY_HOME, 36},
      {GLFW_KEY_END, 35},
      {GLFW_KEY_KP_DIVIDE, 111},
      {GLFW_KEY_KP_MULTIPLY, 106},
      {GLFW_KEY_KP_SUBTRACT, 109},
      {GLFW_KEY_KP_ADD, 107},
      {GLFW_KEY_KP_DECIMAL, 110},
      {GLFW_KEY_F1, 112},
      {GLFW_KEY_F2, 113},
      {GLFW_KEY_F3, 114},
      {GLFW_KEY_F4, 115},
      {GLFW_KEY_F5, 116},
      {GLFW_KEY_F6, 117},
      {GLFW_KEY_F7, 118},
      {GLFW_KEY_F8, 119},
      {GLFW_KEY_F9, 120},
      {GLFW_KEY_F10, 121},
      {GLFW_KEY_F11, 122},
      {GLFW_KEY_F12, 123},
      {GLFW_KEY_KP_0, 96},
      {GLFW_KEY_KP_1, 97},
      {GLFW_KEY_KP_2, 98},
      {GLFW_KEY_KP_3, 99},
      {GLFW_KEY_KP_4, 100},
      {GLFW_KEY_KP_5, 101},
      {GLFW_KEY_KP_6, 102},
      {GLFW_KEY_KP_7, 103},
      {GLFW_KEY_KP_8, 104},
      {GLFW_KEY_KP_9, 105},
  };
  // Digits and letters run consecutively in GLFW, so the offset from the first gives the
  // character: GLFW_KEY_7 is 7 past GLFW_KEY_0 and expects '7', 55.
  for (int k = GLFW_KEY_0; k <= GLFW_KEY_9; ++k) rows[k] = '0' + (k - GLFW_KEY_0);
  for (int k = GLFW_KEY_A; k <= GLFW_KEY_Z; ++k) rows[k] = 'A' + (k - GLFW_KEY_A);
  return rows;
}

TEST(KeyTranslation, EveryGlfwKeyGivesItsCodeOrZero) {
  const std::map<int, int> rows = ExpectedCodes();
  // A map silently drops a repeated key, so the count catches a row listed twice: 57 written out,
  // plus 10 digits and 26 letters.
  EXPECT_EQ(rows.size(), 57u + 36u);
  // Starts below GLFW_KEY_UNKNOWN (-1) and runs past the last key, so out-of-range numbers must
  // give 0 too.
  for (int key = -2; key <= GLFW_KEY_LAST + 20; ++key) {
    auto it = rows.find(key);
    EXPECT_EQ(TransKey(key), it == rows.end() ? 0 : it->second) << "GLFW key " << key;
  }
}

// Independent of ExpectedCodes: a code added to both the translation and that table for one of
// these keys would still fail here.
TEST(KeyTranslation, KeysWithoutACodeGiveZero) {
  // Named here because each is a key a player has and might expect to work.
  for (int key : {GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER,
                  GLFW_KEY_MENU, GLFW_KEY_F13, GLFW_KEY_F25, GLFW_KEY_KP_ENTER, GLFW_KEY_KP_EQUAL,
                  GLFW_KEY_NUM_LOCK, GLFW_KEY_CAPS_LOCK, GLFW_KEY_SCROLL_LOCK, GLFW_KEY_PAUSE,
                  GLFW_KEY_PRINT_SCREEN, GLFW_KEY_WORLD_1, GLFW_KEY_WORLD_2, GLFW_KEY_UNKNOWN}) {
    EXPECT_EQ(TransKey(key), 0) << "GLFW key " << key;
  }
}

}  // namespace
