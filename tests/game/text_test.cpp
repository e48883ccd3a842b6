// Text layout into the draw list (glyph positions, spacing, alignment, line breaks,
// size and rotation) and right-aligned number formatting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/app/draw_record.h"
#include "tests/game/play_fixture.h"

namespace {

using play_test::SetStartupFont;

constexpr int kFont = 90;

struct Glyph {
  float x, y;
  char c;
};

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.banks.fontBank = kFont;
    SetStartupFont(app);
    app.draw.CLS2D();
  }

  std::vector<Glyph> Glyphs() const {
    std::vector<Glyph> out;
    for (const DrawRecord* rec : play_test::RecordsOfBank(app, kFont)) {
      out.push_back({rec->x, rec->y, static_cast<char>(32 + static_cast<int>(rec->frame))});
    }
    return out;
  }

  GameHarness h;
  MyApp& app = *h.app;
};

TEST_F(TextTest, HiAtEachAlignment) {
  struct Case {
    float alignX, alignY;
    float hx, y;  // where H is drawn; i follows 7 further right
  };
  // L = 14 (the space and H; the last character is not measured).
  for (Case c : {Case{0, 1, 107, 50}, Case{1, 1, 100, 50}, Case{2, 1, 93, 50}, Case{0, 0, 107, 55},
                 Case{0, 2, 107, 45}, Case{0.5f, 1, 103.5f, 50}}) {
    app.draw.CLS2D();
    app.draw.Text(100, 50, "Hi", c.alignX, c.alignY, 0);
    auto g = Glyphs();
    ASSERT_EQ(g.size(), 2u) << c.alignX;
    EXPECT_EQ(g[0].c, 'H');
    EXPECT_EQ(g[1].c, 'i');
    EXPECT_NEAR(g[0].x, c.hx, 1e-4) << c.alignX << "," << c.alignY;
    EXPECT_NEAR(g[1].x, c.hx + 7, 1e-4);
    EXPECT_NEAR(g[0].y, c.y, 1e-4);
    EXPECT_NEAR(g[1].y, c.y, 1e-4);
  }
}

TEST_F(TextTest, LetterSpacing) {
  struct Case {
    char c;
    int adj;
  };
  for (Case c : {Case{'w', 2}, Case{'m', 2}, Case{'W', 1}, Case{'M', 1}, Case{'i', -3}, Case{'f', -3},
                 Case{'l', -3}, Case{'j', -1}, Case{'s', -1}, Case{'k', -1}, Case{'r', -1}, Case{'z', -1},
                 Case{'t', -1}, Case{'n', -1}, Case{'a', 0}, Case{'N', 0}, Case{'0', 0}}) {
    app.draw.CLS2D();
    app.draw.Text(0, 0, String(std::string_view(std::string{c.c, 'A'})), 0, 1, 0);
    auto g = Glyphs();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_FLOAT_EQ(g[1].x - g[0].x, 7.0f + static_cast<float>(c.adj)) << c.c;
  }
}

TEST_F(TextTest, MeasureTruncatesAtEveryStep) {
  // At size 1.5 each advance is 10.5: the width goes 10, then int(10 + 10.5) = 20.
  app.draw.SetSize(1.5f);
  app.draw.Text(100, 50, "Hi", 1, 1, 0);
  auto g = Glyphs();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_FLOAT_EQ(g[0].x, 90 + 10.5f);
  EXPECT_FLOAT_EQ(g[1].x, 90 + 21.0f);
  // The glyph records carry the drawing state.
  const DrawRecord* rec = play_test::RecordsOfBank(app, kFont)[0];
  EXPECT_FLOAT_EQ(rec->sizeX, 1.5f);
  EXPECT_FLOAT_EQ(rec->sizeY, 1.5f);
}

TEST_F(TextTest, LineBreakStartsOneLineLowerOneAdvanceIn) {
  app.draw.Text(100, 50, "AB\\nCD", 0, 1, 0);
  auto g = Glyphs();
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(std::string({g[0].c, g[1].c, g[2].c, g[3].c}), "ABCD");
  EXPECT_FLOAT_EQ(g[2].x, 107);
  EXPECT_FLOAT_EQ(g[2].y, 60);
  EXPECT_FLOAT_EQ(g[3].x, 114);
  // Centred, the break is measured as the two characters backslash and n (an n is one
  // narrower): L = 7 + 7 + 7 + 7 + 6 + 7 = 41.
  app.draw.CLS2D();
  app.draw.Text(100, 50, "AB\\nCD", 1, 1, 0);
  g = Glyphs();
  ASSERT_EQ(g.size(), 4u);
  EXPECT_NEAR(g[0].x, 100 - 20.5f + 7, 1e-4);
  EXPECT_NEAR(g[2].x, 100 - 20.5f + 7, 1e-4);
  EXPECT_NEAR(g[2].y, 60, 1e-4);
  // A real newline character is an ordinary (undrawn) character, not a break.
  app.draw.CLS2D();
  app.draw.Text(0, 0, "A\nB", 0, 1, 0);
  g = Glyphs();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_FLOAT_EQ(g[1].x, 21);
  EXPECT_NEAR(g[1].y, 0, 1e-4);
}

TEST_F(TextTest, CodeUnitZeroAndUndrawnCodes) {
  // Code unit 0 neither draws nor advances: B stands where it would without it.
  app.draw.Text(0, 0, String(std::u16string{u'A', 0, u'B'}), 0, 1, 0);
  auto g = Glyphs();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_FLOAT_EQ(g[0].x, 7);
  EXPECT_FLOAT_EQ(g[1].x, 14);
  // Codes above 159 and control codes advance without drawing; 159 is drawn.
  app.draw.CLS2D();
  app.draw.Text(0, 0, String(std::u16string{u'A', 160, 159, 1, u'B'}), 0, 1, 0);
  g = Glyphs();
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(g[1].c), 159u);
  EXPECT_FLOAT_EQ(g[1].x, 21);
  EXPECT_FLOAT_EQ(g[2].x, 35);
}

TEST_F(TextTest, RotationTurnsTheLine) {
  app.draw.SetRot(90);  // clockwise on screen: the text runs downward
  app.draw.Text(100, 50, "Hi", 0, 1, 0);
  auto g = Glyphs();
  ASSERT_EQ(g.size(), 2u);
  EXPECT_NEAR(g[0].x, 100, 1e-4);
  EXPECT_NEAR(g[0].y, 57, 1e-4);
  EXPECT_NEAR(g[1].y, 64, 1e-4);
  EXPECT_FLOAT_EQ(play_test::RecordsOfBank(app, kFont)[0]->rotation, -90);
}

TEST_F(TextTest, BankOffsetChoosesTheDrawnBank) {
  app.draw.Text(0, 0, "A", 0, 1, 2);
  EXPECT_EQ(play_test::RecordsOfBank(app, kFont + 2).size(), 1u);
  EXPECT_TRUE(Glyphs().empty());
}

TEST_F(TextTest, RstrPadsAndCuts) {
  struct Case {
    int value, width;
    const char* pad;
    const char* expected;
  };
  for (Case c : {Case{42, 5, "0", "00042"}, Case{512, 2, " ", "12"}, Case{7, 3, " ", "  7"},
                 Case{0, 8, "0", "00000000"}, Case{-5, 4, "0", "00-5"}, Case{123, 0, "0", ""},
                 Case{405, 8, "0", "00000405"}, Case{1, 3, "ab", "ab1"}}) {
    EXPECT_EQ(rstr(c.value, c.width, c.pad), String(c.expected)) << c.value << " " << c.width;
  }
}

}  // namespace
