// The score line counting up toward the score, the place line read against the
// difficulty's top ten, and the ordinal texts.
#include <gtest/gtest.h>

#include <cmath>

#include "game/app/draw_record.h"
#include "tests/game/play_fixture.h"

namespace {

using play_test::GlyphsAt;
using play_test::PlayFixture;

// Reads the score and place lines back as the glyphs drawn at heights 28 and 10 from the font
// bank, so tests compare plain strings after a frame.
class ScoreDisplayTest : public PlayFixture {
 protected:
  void SetUp() override {
    // This override replaces the fixture's own set-up, so that has to be called explicitly, before
    // the board and piece are changed.
    PlayFixture::SetUp();
    ClearBoard();
    NoPiece();
  }
  // Digits are drawn, the space between place and score is not.
  std::string ScoreLine() { return GlyphsAt(app, app.banks.fontBank, 28); }
  std::string PlaceLine() { return GlyphsAt(app, app.banks.fontBank, 10); }
  // Fills only the top ten of one difficulty (1 to 3): difficulty 2 goes to entries 10 to 19. The
  // last-ten lists, which start at entry 30, stay untouched.
  void SetTopTen(int difficulty, std::array<int, 10> entries) {
    for (int i = 0; i < 10; ++i)
      app.save.scoreTable[static_cast<std::size_t>(10 * (difficulty - 1) + i)] = entries[i];
  }
};

TEST_F(ScoreDisplayTest, CountsUpASixthOfTheGapAndSnapsWithinSix) {
  app.play.score = 405;
  app.play.shownScore = 0;
  // Each step is the remaining gap divided by 6, rounded toward zero: 405 / 6 gives 67, then 338 /
  // 6 gives 56, making 123. At 398 the gap of 7 still moves by 1; at 399 the gap is 6 and the
  // value jumps to 405.
  const int expected[27] = {67,  123, 170, 209, 241, 268, 290, 309, 325, 338, 349, 358, 365, 371,
                            376, 380, 384, 387, 390, 392, 394, 395, 396, 397, 398, 399, 405};
  for (int frame = 0; frame < 27; ++frame) {
    h.Frame();
    EXPECT_EQ(app.play.shownScore, expected[frame]) << "frame " << frame + 1;
  }
  EXPECT_EQ(ScoreLine(), "00000405");
  // Downward too, and while hidden.
  app.play.hudHidden = true;
  // The gap is now -405, and its sixth also rounds toward zero, so the first step down is 67.
  app.play.score = 0;
  h.Frame();
  EXPECT_EQ(app.play.shownScore, 405 - 67);
  EXPECT_EQ(ScoreLine(), "");
  EXPECT_EQ(PlaceLine(), "");
}

TEST_F(ScoreDisplayTest, ScoreLineStyle) {
  app.play.score = 1234;
  // Equal to the score, so the frame has no gap to count up.
  app.play.shownScore = 1234;
  h.Frame();
  const auto glyphs = play_test::RecordsOfBank(app, app.banks.fontBank);
  const DrawRecord* first = nullptr;
  for (const DrawRecord* rec : glyphs) {
    // The place line uses the same font bank, so records are picked by height.
    if (std::abs(rec->y - 28) < 0.01f && first == nullptr) first = rec;
  }
  ASSERT_NE(first, nullptr);
  // Centred at size 2: the leading space and seven digits measured, 14 each.
  EXPECT_FLOAT_EQ(first->x, 320 - 56 + 14);
  EXPECT_EQ(first->sizeX, 2);
  EXPECT_FLOAT_EQ(first->alpha, 0.8f);
  EXPECT_EQ(first->red, 100);
  EXPECT_EQ(first->green, 255);
  EXPECT_EQ(first->blue, 100);
  EXPECT_EQ(app.draw.drawState.sizeX, 1) << "the drawing state is reset afterwards";
  EXPECT_EQ(app.draw.drawState.alpha, 1);
}

TEST_F(ScoreDisplayTest, PlaceLineShowsTheNextPlaceAndItsScore) {
  struct Case {
    int score;
    std::array<int, 10> top;
    const char* line;
  };
  const std::array<int, 10> full{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
  // The expected text runs place and score together because the space has no glyph. Zero entries
  // are not targets: with 300 and 200 stored, 50 aims at 2nd place. Above the best entry, the line
  // stays on 1st.
  const Case cases[] = {
      {0, {}, "1st00000000"},
      {500, {}, "1st00000000"},
      {50, full, "10th00000100"},
      {100, full, "10th00000100"},  // equalling an entry is not passing it
      {101, full, "9th00000200"},
      {950, full, "1st00001000"},
      {5000, full, "1st00001000"},
      {50, {300, 200, 0, 0, 0, 0, 0, 0, 0, 0}, "2nd00000200"},
      {250, {300, 200, 0, 0, 0, 0, 0, 0, 0, 0}, "1st00000300"},
  };
  for (const Case& c : cases) {
    app.play.difficulty = 2;
    SetTopTen(2, c.top);
    SetTopTen(1, full);  // other difficulties do not count
    SetTopTen(3, full);
    app.play.score = app.play.shownScore = c.score;
    h.Frame();
    EXPECT_EQ(PlaceLine(), c.line) << c.score;
  }
  // The difficulty chooses the row.
  app.play.difficulty = 3;
  // Row 3 is still full from the loop, while row 2 holds only 300 and 200, where 50 would show 2nd
  // place.
  app.play.score = app.play.shownScore = 50;
  h.Frame();
  EXPECT_EQ(PlaceLine(), "10th00000100");
}

TEST(Nth, Ordinals) {
  GameHarness h;
  struct Case {
    int n;
    const char* text;
  };
  // 11 to 13 take "th" although 21 to 23 do not, and numbers just outside 1 to 30 give an empty
  // text.
  for (Case c :
       {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"}, Case{10, "10th"}, Case{11, "11th"},
        Case{12, "12th"}, Case{13, "13th"}, Case{20, "20th"}, Case{21, "21st"}, Case{22, "22nd"},
        Case{23, "23rd"}, Case{24, "24th"}, Case{30, "30th"}, Case{0, ""}, Case{31, ""}, Case{-1, ""}}) {
    EXPECT_EQ(Nth(c.n), String(c.text)) << c.n;
  }
}

}  // namespace
