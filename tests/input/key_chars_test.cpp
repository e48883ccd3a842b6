// The characters of the editing keys: every other key code must type nothing.
#include <gtest/gtest.h>

#include <map>

#include "framework/input/key_chars.h"

namespace {

TEST(KeyChars, EditingKeysTypeTheirCharacters) {
  const std::map<int, int> chars = {
      {8, 8},        {9, 9},        {13, 13},      {27, 27},      {33, 0x10021}, {34, 0x10022}, {35, 0x10023},
      {36, 0x10024}, {37, 0x10025}, {38, 0x10026}, {39, 0x10027}, {40, 0x10028}, {45, 0x1002D}, {46, 127},
  };
  for (int code = -1; code <= 600; ++code) {
    auto it = chars.find(code);
    EXPECT_EQ(KeyToChar(code), it == chars.end() ? 0 : it->second) << "code " << code;
  }
}

}  // namespace
