// The game-over overlay and the score tables: the 90-frame timeline, the score entered
// once with ties placed after equal scores, the rank text and banner, the "Quit"/"Game"
// words, the fade over the menu holding its input, and the state file after real games
// compared byte for byte with the format written out independently.
#include <gtest/gtest.h>

#include <array>

#include "framework/input/key_codes.h"
#include "game/save/settings_slots.h"
#include "tests/game/save_format.h"
#include "tests/game/screen_support.h"

namespace {

using namespace screens;

// The darkening rectangle that covers the whole screen.
int Overlays(const MyApp& app) {
  int n = 0;
  for (const DrawRecord& r : Records(app)) {
    if (r.kind == kRecordRect && r.x == -1 && r.y == -1 && r.sizeX == jscrw + 2 && r.red == 0) ++n;
  }
  return n;
}

// The play loop starts each frame's list; its stand-in in these builds may not.
void FreshFrame(GameHarness& h) {
  h.app->draw.recordCount = 0;
  h.Frame();
}

// Starts a game at a difficulty from the menu with the keyboard.
void StartGame(GameHarness& h, int difficulty) {
  h.app->menu.menuSelection = difficulty - 1;
  h.HoldKey(Key::kEnter, 2);
  h.Frame();
  ASSERT_EQ(h.app->gameMode, GameMode::kPlaying);
}

// Ends the running game with a score and runs until the menu is back and the overlay gone.
void EndGame(GameHarness& h, int score) {
  MyApp& app = *h.app;
  app.play.score = score;
  app.play.gameQuit = false;
  app.play.gameEnded = true;
  for (int i = 0; i < 300 && !(app.gameMode == GameMode::kMenu && app.gameOver.gameOverTimer == 0); ++i)
    h.Frame();
  ASSERT_EQ(app.gameMode, GameMode::kMenu);
  h.Frame();  // the overlay's last frame still held the latches
}

TEST(GameOver, TimelineEntersTheScoreOnceAndFadesOverTheMenu) {
  GameHarness h;
  BootToMenu(h);
  StartGame(h, 2);
  MyApp& app = *h.app;
  app.play.score = 300;
  app.play.gameEnded = true;
  const std::string state = h.dir.File(".zorvexstate");

  FreshFrame(h);  // the end frame draws nothing yet
  EXPECT_EQ(Overlays(app), 0);
  for (int k = 2; k <= 89; ++k) {
    FreshFrame(h);
    ASSERT_EQ(Overlays(app), 1) << k;
    ASSERT_EQ(app.gameMode, GameMode::kPlaying) << k;
  }
  EXPECT_TRUE(Drew(app, "GAME"));
  EXPECT_TRUE(Drew(app, "OVER"));
  EXPECT_TRUE(Drew(app, "New Highscore"));
  EXPECT_TRUE(Drew(app, "1st!"));
  EXPECT_EQ(app.save.scoreTable[10], 0);

  h.KeyDown(Key::kDown);  // held through the switch and the fade
  FreshFrame(h);          // the 90th frame: the last of the fade-in, drawn once, and the switch
  EXPECT_EQ(app.gameMode, GameMode::kBackToMenu);
  EXPECT_EQ(Overlays(app), 1);
  EXPECT_EQ(app.save.scoreTable[10], 0);
  EXPECT_FALSE(FileExists(state));

  int fadeFrames = 0;
  h.Frame();  // back in the menu: the score is entered and saved
  EXPECT_EQ(app.gameMode, GameMode::kMenu);
  EXPECT_EQ(app.save.scoreTable[10], 300);
  EXPECT_EQ(app.save.scoreTable[40], 300);
  EXPECT_TRUE(FileExists(state));
  while (Overlays(app) > 0 && fadeFrames < 100) {
    ++fadeFrames;
    h.Frame();
  }
  EXPECT_EQ(fadeFrames, 37);
  EXPECT_EQ(app.gameOver.gameOverTimer, 0);
  EXPECT_EQ(app.save.scoreTable[11], 0);  // entered once
  EXPECT_EQ(app.save.scoreTable[41], 0);
  h.Frame(10);
  EXPECT_EQ(app.menu.menuSelection, 1);  // the held key did not move the dial
  h.KeyUp(Key::kDown);
  h.Frame();
  h.HoldKey(Key::kDown, 1);
  EXPECT_EQ(app.menu.menuSelection, 2);
}

TEST(GameOver, ScoreInsertionAndRank) {
  struct Case {
    const char* name;
    std::array<int, 10> top;
    int score;
    std::array<int, 10> after;
    int rank;
    const char* ordinal;
  };
  const std::array<int, 10> full = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
  const Case cases[] = {
      {"empty table, score 0", {}, 0, {}, 1, "1st!"},
      {"tie enters after equal scores", {500, 400, 300}, 400, {500, 400, 400, 300}, 2, "2nd"},
      {"below a full list", full, 50, full, 0, ""},
      {"equal to the tenth: ranked, not entered", full, 100, full, 10, "10th"},
      {"into a full list", full, 950, {1000, 950, 900, 800, 700, 600, 500, 400, 300, 200}, 2, "2nd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int difficulty : {1, 3}) {
      SCOPED_TRACE(difficulty);
      GameHarness h;
      Boot(h);
      MyApp& app = *h.app;
      const int top = (difficulty - 1) * 10, last = top + 30;
      for (int i = 0; i < 10; ++i) {
        app.save.scoreTable[top + i] = c.top[i];
        app.save.scoreTable[last + i] = i + 1;  // a full last-ten list
      }
      app.save.scoreTable[10] = 7777;  // difficulty 2 stays as it is
      EXPECT_EQ(TopTenRank(app.save.scoreTable, difficulty, c.score), c.rank);
      EXPECT_EQ(MyNth(c.rank), String(c.ordinal));
      // The finished game goes back to the menu, which enters the score and saves.
      app.play.difficulty = difficulty;
      app.play.score = c.score;
      app.gameMode = GameMode::kBackToMenu;
      h.Frame();
      ASSERT_EQ(app.gameMode, GameMode::kMenu);
      for (int i = 0; i < 10; ++i) EXPECT_EQ(app.save.scoreTable[top + i], c.after[i]) << i;
      EXPECT_EQ(app.save.scoreTable[last], c.score);
      for (int i = 1; i < 10; ++i) EXPECT_EQ(app.save.scoreTable[last + i], i) << i;  // the oldest drops out
      EXPECT_EQ(app.save.scoreTable[10], 7777);
      EXPECT_EQ(ReadFile(h.dir.File(".zorvexstate")),
                save_format::Expected(app.save.settings, app.save.badges, app.save.scoreTable));
    }
  }
}

TEST(GameOver, QuitShowsQuitGameAndStillEntersTheScore) {
  GameHarness h;
  BootToMenu(h);
  MyApp& app = *h.app;
  const std::array<int, 10> full = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
  for (int i = 0; i < 10; ++i) app.save.scoreTable[10 + i] = full[i];
  StartGame(h, 2);
  app.play.score = 50;
  app.play.gameQuit = true;
  app.play.gameEnded = true;
  h.Frame(20);
  FreshFrame(h);
  EXPECT_TRUE(Drew(app, "Quit"));
  EXPECT_TRUE(Drew(app, "Game"));
  EXPECT_FALSE(Drew(app, "GAME"));
  EXPECT_FALSE(Drew(app, "New Highscore"));  // below the whole list
  h.Frame(100);
  EXPECT_EQ(app.gameMode, GameMode::kMenu);
  EXPECT_EQ(app.save.scoreTable[40], 50);
  EXPECT_EQ(app.save.scoreTable[19], 100);
}

TEST(GameOver, StateFileAfterGamesMatchesTheFormat) {
  GameHarness h;
  BootToMenu(h);
  struct Game {
    int difficulty, score;
  };
  const Game games[] = {{2, 420}, {3, 77}, {2, 420}, {1, -5}, {2, 1000}};
  for (Game g : games) {
    StartGame(h, g.difficulty);
    EndGame(h, g.score);
  }

  // The tables these games leave, worked out by hand.
  std::array<int, 150> table{};
  table[10] = 1000;
  table[11] = 420;
  table[12] = 420;
  table[40] = 1000;
  table[41] = 420;
  table[42] = 420;
  table[20] = 77;
  table[50] = 77;
  table[30] = -5;  // a negative score is not above an empty place, but is the last one
  std::array<int, 25> settings{};
  settings[Setting::kSoundMode] = 1;
  settings[Setting::kLoadFixA] = settings[Setting::kLoadFixB] = 64;
  settings[Setting::kLoadFixC] = 10;
  settings[Setting::kLoadFixD] = 1;
  std::array<bool, 256> badges{};
  EXPECT_EQ(ReadFile(h.dir.File(".zorvexstate")), save_format::Expected(settings, badges, table));
}

}  // namespace
