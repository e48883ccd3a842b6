// Text encodings of files and output, and the mapping of game paths to files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "framework/app/data_path.h"
#include "framework/platform/glfw_game.h"
#include "framework/app/text_codec.h"

namespace {

TEST(TextCodec, EncodesEachCodeUnitAsOneToThreeBytes) {
  EXPECT_EQ(EncodeUtf8(String("abc")), "abc");
  // U+00E9 needs more than seven bits, so it takes two bytes: 0xC0 | (0xE9 >> 6) is C3 and 0x80 |
  // (0xE9 & 0x3F) is A9.
  EXPECT_EQ(EncodeUtf8(String(u"\u00e9")), "\xC3\xA9");
  EXPECT_EQ(EncodeUtf8(String(u"\u20ac")), "\xE2\x82\xAC");
  // Surrogate halves are written one by one, three bytes each.
  EXPECT_EQ(EncodeUtf8(String(u"\U0001F600")), "\xED\xA0\xBD\xED\xB8\x80");
}

// The Latin-1 fallback turns each byte into the code unit of the same value, so the four bytes F0
// 9F 98 80 come back as four units.
TEST(TextCodec, DecodesUtf16WithABomUtf8OrLatin1) {
  struct Case {
    const char* what;
    // The UTF-16 rows pass an explicit length because their bytes contain zeros, where a plain
    // literal would end. Their BOM is a separate literal, since the hex escape would otherwise
    // swallow the following "a".
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"empty", "", u""},
      {"plain ASCII", "hello", u"hello"},
      {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00e9 \u20ac"},
      {"UTF-8 with BOM", "\xEF\xBB\xBFok", u"ok"},
      {"overlong form accepted", "\xC1\x81", u"A"},
      {"UTF-16 LE", std::string("\xFF\xFE" "a\0\xE9\0", 6), u"a\u00e9"},
      {"UTF-16 BE", std::string("\xFE\xFF\0a\x20\xAC", 6), u"a\u20ac"},
      {"UTF-16 lone last byte dropped", std::string("\xFF\xFE" "a\0b", 5), u"a"},
      {"UTF-16 of three bytes or fewer", std::string("\xFF\xFE" "a", 3), u""},
      {"invalid lead falls back to Latin-1", "caf\xE9", u"caf\u00e9"},
      {"cut-off sequence falls back", "ab\xC3", u"ab\u00c3"},
      {"four-byte lead falls back", "\xF0\x9F\x98\x80", u"\u00f0\u009f\u0098\u0080"},
      {"fallback keeps the BOM skipped", "\xEF\xBB\xBF\xE9", u"\u00e9"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeText(c.bytes).Units(), c.text) << c.what;
}

// A colon exempts a path only when it stands directly before the first slash: "C:/Games/x" stays
// as it is, while "a/b:/c" gets the prefix.
TEST(DataPath, PlainPathsNameTheDataFolder) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"images/a.png", "zorvex://data/images/a.png"},
      {"zorvex://data/x", "zorvex://data/x"},
      {"./x", "./x"},
      {"/abs/x", "/abs/x"},
      {"C:/Games/x", "C:/Games/x"},
      {"a/b:/c", "zorvex://data/a/b:/c"},
      {"", "zorvex://data/"},
  };
  for (const Case& c : cases) EXPECT_EQ(FixDataPath(c.in), String(c.out)) << c.in;
}

TEST(DataPath, VirtualPathsMapBesideTheProgram) {
  char exe[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the returned length; a
  // failure returns -1 and stops the test.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string dir(exe, static_cast<std::size_t>(n));
  // The cut drops the slash too, so each expected suffix starts with one.
  dir = dir.substr(0, dir.rfind('/'));

  BBGlfwGame game;
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"zorvex://data/sfx/005.wav", dir + "/data/sfx/005.wav"},
      {"zorvex://internal/a", dir + "/internal/a"},
      {"zorvex://external/b", dir + "/external/b"},
      {"zorvex://elsewhere/c", ""},
      {"./.zorvexstate", "./.zorvexstate"},
      {"relative/file", "relative/file"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeUtf8(game.PathToFilePath(c.in)), c.out) << c.in;
}

}  // namespace
