// The text type's number conversions and the operations the game builds texts with.
#include "framework/runtime/string.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Seventeen significant digits bring a double back exactly, so 0.1f shows the error it carries as
// a float. A text with an exponent, such as 1e+20, gets no added point.
TEST(String, FloatsGetSeventeenDigitsAndAPointWhenTheyHaveNone) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1, "1.0"},
      {0.5, "0.5"},
      {-3, "-3.0"},
      {0, "0.0"},
      {1.25f, "1.25"},
      {0.1f, "0.10000000149011612"},
      {1e20, "1e+20"},
      {1.7777777910232544, "1.7777777910232544"},
      {123456789012.0, "123456789012.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(String::FromFloat(c.value), String(c.text)) << c.text;
}

TEST(String, IntegersArePlainDecimal) {
  EXPECT_EQ(String::FromInt(0), String("0"));
  EXPECT_EQ(String::FromInt(-42), String("-42"));
  EXPECT_EQ(String::FromInt(INT_MIN), String("-2147483648"));
}

// 4294967297 is 2^32 + 1, so its low 32 bits are 1; 2147483648 is 2^31, which sets just the sign
// bit.
TEST(String, ToIntReadsLeadingDigitsAndKeepsTheLow32BitsOfLargeNumbers) {
  EXPECT_EQ(String("  -17abc").ToInt(), -17);
  EXPECT_EQ(String("abc").ToInt(), 0);
  EXPECT_EQ(String("4294967297").ToInt(), 1);
  EXPECT_EQ(String("2147483648").ToInt(), INT_MIN);
}

TEST(String, SlicingFindingAndReplacingWorkOnCodeUnits) {
  String s(u"h\u00e9llo w\u00f6rld");
  EXPECT_EQ(s.Length(), 11);
  EXPECT_EQ(s.Find("llo"), 2);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.Find("o"), 4);
  EXPECT_EQ(s.Find("o", 5), -1);  // the \u00f6 is another code unit
  // The second argument is an end index, not a length. A negative start is clamped to 0, not
  // counted from the end, and an end past the text stops at its length.
  EXPECT_EQ(s.Slice(-3, 2), String(u"h\u00e9"));
  EXPECT_EQ(s.Slice(9, 50), String("ld"));
  EXPECT_EQ(s.Slice(5, 2), String());
  EXPECT_EQ(String("a-b-c").Replace("-", "--"), String("a--b--c"));
  EXPECT_EQ(String("ABC.Wav").ToLower(), String("abc.wav"));
  EXPECT_TRUE(String("zorvex://data/x").StartsWith("zorvex:"));
  EXPECT_TRUE(String("x.OGG").ToLower().EndsWith(".ogg"));
  // U+0141 keeps its low byte 0x41, the letter A.
  EXPECT_EQ(String(u"\u0141x").ToLatin1(), std::string("\x41x"));
}

}  // namespace
