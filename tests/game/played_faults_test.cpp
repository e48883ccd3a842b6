// Faults found by playing, each a named case replayed through the real input device:
// turning that stopped for good after a tap the piece could not take, a drag and a score
// line carried into the next game, the game-over overlay drawn twice on one frame, presses
// shorter than an update that were lost, and score lists a row short at some window sizes.
// Then the whole-game property test: the fuzzer's driver over fixed-seed scripts of dozens
// of games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "framework/input/key_codes.h"
#include "tests/game/screen_support.h"
#include "tests/support/driver/game_driver.h"

namespace {

using namespace screens;

// The darkening that covers the whole screen, one per overlay drawn.
int Overlays(const MyApp& app) {
  int n = 0;
  for (const DrawRecord& r : Records(app)) {
    if (r.kind == kRecordRect && r.x == -1 && r.y == -1 && r.sizeX == jscrw + 2 && r.red == 0) ++n;
  }
  return n;
}

class Played {
 public:
  Played() {
    BootToMenu(h);
    StartGame();
  }

  // From the menu with the keyboard, on "Medium".
  void StartGame() {
    app.menu.menuSelection = 1;
    h.HoldKey(Key::kEnter, 2);
    h.Frame();
    ASSERT_EQ(app.gameMode, GameMode::kPlaying);
    h.Frame(3);
  }

  // The pointer pressed on the board for `frames`, then released: a tap when 6..58.
  void Press(int frames) {
    h.PointerMove(jscrw / 2, jscrh / 2);
    h.PointerDown(jscrw / 2, jscrh / 2);
    h.Frame(frames);
    h.PointerUp();
  }

  void Quit() {
    h.HoldKey(Key::kEscape, 2);
    h.Frame(12);
    h.HoldKey(Key::kUp, 2);
    h.Frame(2);
    h.HoldKey(Key::kZ, 2);
    ASSERT_TRUE(app.play.gameQuit);
  }

  // Runs the overlay out and waits in the menu until it takes input again.
  void BackToMenu() {
    for (int i = 0; i < 300 && !(app.gameMode == GameMode::kMenu && app.gameOver.gameOverTimer == 0); ++i)
      h.Frame();
    ASSERT_EQ(app.gameMode, GameMode::kMenu);
    h.Frame(4);
  }

  // Whether `act` turns the falling piece within a few frames.
  bool Turns(const std::function<void()>& act) {
    h.Frame(2);
    const int before = turns;
    act();
    for (int i = 0; i < 6 && turns == before; ++i) Step();
    return turns > before;
  }
  bool KeyTurns() {
    const bool turned = Turns([this] { h.KeyDown(Key::kZ); });
    h.KeyUp(Key::kZ);
    return turned;
  }
  bool TapTurns() {
    return Turns([this] { Press(10); });
  }

  void Step() {
    h.Frame();
    if (app.play.players[0].spunThisFrame) ++turns;
  }

  GameHarness h;
  MyApp& app = *h.app;
  int turns = 0;
};

struct FaultCase {
  const char* name;
  std::function<void(Played&)> play;
};

const FaultCase kFaultCases[] = {
    {"ClickHeldThroughTheGameOverOverlay",
     [](Played& p) {
       p.app.play.gameEnded = true;
       p.h.Frame(20);
       p.Press(20);  // a tap while no control step runs
       p.BackToMenu();
       p.StartGame();
       EXPECT_TRUE(p.KeyTurns());
       EXPECT_TRUE(p.TapTurns());
     }},
    {"QuitWithAClickHeld",
     [](Played& p) {
       p.Quit();
       p.Press(6);  // held about 100 ms into the overlay
       p.BackToMenu();
       p.StartGame();
       EXPECT_TRUE(p.KeyTurns());
       EXPECT_TRUE(p.TapTurns());
     }},
    {"TapDuringAClearAfterATapTurn",
     [](Played& p) {
       ASSERT_TRUE(p.TapTurns());
       // A solid 3 x 3 of one colour on the floor: the clear shows from the next frame.
       for (int c = 0; c < 3; ++c) {
         for (int r = kBoardRows - 3; r < kBoardRows; ++r)
           p.app.play.board.Cell(c, r) = BoardCell{1, 0, 0, false};
       }
       p.h.Frame(2);
       ASSERT_GT(p.app.play.players[0].clearTimer, 0);
       p.Press(10);
       p.h.Frame(40);  // the clear is scored and bursts
       EXPECT_TRUE(p.KeyTurns());
       EXPECT_TRUE(p.TapTurns());
     }},
    {"DownwardDragCutShortByQuit",
     [](Played& p) {
       p.h.PointerMove(jscrw / 2, 60);
       p.h.PointerDown(jscrw / 2, 60);
       p.h.Frame();
       p.Quit();
       for (int y = 60; y <= 260; y += 20) {
         p.h.PointerMove(jscrw / 2, static_cast<float>(y));
         p.h.Frame();
       }
       p.h.PointerUp();
       p.BackToMenu();
       p.StartGame();
       // Medium falls a row in 33 or 34 frames; a carried drop falls more than 5 in 15.
       const float start = p.app.play.players[0].pieceY;
       p.h.Frame(15);
       EXPECT_LE(p.app.play.players[0].pieceY - start, 1);
     }},
    {"NewGameScoreLineStartsAtZero",
     [](Played& p) {
       p.app.play.score = 4000;
       p.h.Frame(60);
       ASSERT_EQ(p.app.play.shownScore, 4000);
       p.Quit();
       p.BackToMenu();
       p.app.menu.menuSelection = 1;
       p.h.HoldKey(Key::kEnter, 2);
       p.h.Frame();  // the set-up, then the first frame of play
       ASSERT_EQ(p.app.gameMode, GameMode::kPlaying);
       EXPECT_EQ(p.app.play.shownScore, 0);
       EXPECT_TRUE(Drew(p.app, "00000000"));
     }},
    {"GameOverOverlayOncePerFrame",
     [](Played& p) {
       p.app.play.gameEnded = true;
       std::vector<int> drawn;  // overlays drawn on each frame from the end on
       std::vector<int> timer;  // the timer after each of those frames
       while (drawn.size() < 140 &&
              !(p.app.gameMode == GameMode::kMenu && p.app.gameOver.gameOverTimer == 0)) {
         p.app.draw.recordCount = 0;
         p.h.Frame();
         drawn.push_back(Overlays(p.app));
         timer.push_back(p.app.gameOver.gameOverTimer);
       }
       for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], 1) << "frame " << i;
       // The switch leaves 73 for the next frame to draw; then 71, 69 ... 1: 37 frames.
       ASSERT_GT(timer.size(), 90u);
       const auto at = std::find(timer.begin() + 80, timer.end(), 73) - timer.begin();
       ASSERT_EQ(at, 89);
       EXPECT_EQ(timer.size() - static_cast<std::size_t>(at) - 1, 37u);
     }},
    {"PressesShorterThanAnUpdateStillCount",
     [](Played& p) {
       // Down and up between two updates, as on a frame slower than the press.
       EXPECT_TRUE(p.Turns([&p] {
         p.h.KeyDown(Key::kZ);
         p.h.KeyUp(Key::kZ);
       }));
       p.Quit();
       p.BackToMenu();
       for (int click = 0; click < 2; ++click) {  // the panel takes the focus, then opens the credits
         p.h.PointerDown(jscrw - p.app.menu.panelWidth / 2, jscrh / 2);
         p.h.PointerUp();
         p.h.Frame(3);
       }
       EXPECT_TRUE(p.app.credits.creditsOpen);
     }},
    {"BackHeldFromTheGameThroughUpInTheMenu",
     [](Played& p) {
       // Quitting the program ends the process: the case runs in a child that reports
       // whether it got to its end.
       const ChildResult child = RunInChild([&p] {
         p.h.KeyDown(Key::kEscape);  // pauses, and stays held through the game over
         p.h.Frame(3);
         p.app.pause.paused = false;
         p.app.play.gameEnded = true;
         p.BackToMenu();
         p.h.Frame(300);
         p.h.KeyDown(Key::kUp);  // the dial's auto-repeat, to its top and on
         p.h.Frame(200);
         std::printf("still running\n");
         std::fflush(stdout);
       });
       EXPECT_NE(child.out.find("still running"), std::string::npos);
     }},
};

class PlayedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PlayedFault, StaysMended) {
  Played p;
  GetParam().play(p);
}

INSTANTIATE_TEST_SUITE_P(Regression, PlayedFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The score lists take ten rows wherever ten rows of the 15-pixel line fit under half the
// screen less 90 pixels; the virtual height is the window's over the larger axis scale.
struct ListSize {
  int width, height, rows;
};

class ScoreListRows : public ::testing::TestWithParam<ListSize> {};

TEST_P(ScoreListRows, AsManyAsFit) {
  const ListSize size = GetParam();
  GameHarness h;
  h.game.deviceWidth = size.width;
  h.game.deviceHeight = size.height;
  BootToMenu(h);
  const std::string heading = "Top " + std::to_string(size.rows);
  EXPECT_TRUE(Drew(*h.app, heading)) << size.width << "x" << size.height;
  EXPECT_TRUE(Drew(*h.app, "Last " + std::to_string(size.rows)));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScoreListRows,
                         ::testing::Values(ListSize{800, 600, 10}, ListSize{1024, 768, 10},
                                           ListSize{1280, 720, 6}, ListSize{1280, 1024, 10},
                                           ListSize{1366, 768, 5}, ListSize{1920, 1080, 6},
                                           ListSize{2560, 1440, 6}, ListSize{720, 1280, 10}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A script of whole-game steps in the driver's byte form, weighted toward starting,
// dropping and quitting games so that a few thousand frames span dozens of games.
std::vector<std::uint8_t> Script(std::mt19937& rng, int steps) {
  // Parameter bytes each step reads (see the driver's Run).
  constexpr int kParams[] = {1, 1, 2, 1, 2, 2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 3, 0};
  constexpr int kWeighted[] = {0,  1,  2,  2,  3,  4,  5,  6,  7,  8,  8,  9,  10, 11,
                               11, 11, 12, 13, 13, 13, 13, 14, 15, 16, 17, 18, 19};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kWeighted)) - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> out;
  for (int i = 0; i < steps; ++i) {
    const int op = kWeighted[pick(rng)];
    out.push_back(static_cast<std::uint8_t>(op));
    for (int k = 0; k < kParams[op]; ++k) out.push_back(static_cast<std::uint8_t>(byte(rng)));
  }
  return out;
}

TEST(WholeGame, FixedSeedScriptsKeepEveryProperty) {
  GameDriver driver;
  std::mt19937 rng(20240611);
  DriverFigures total;
  for (int round = 0; round < 16; ++round) {
    std::vector<std::uint8_t> script = Script(rng, 40);
    // Every fourth script first plays a game out with the drop held, to its game over.
    if (round % 4 == 0) script.insert(script.begin(), {13, 17, 255, 17, 255});
    const std::string fault = driver.Play(script.data(), script.size(), 2500);
    ASSERT_EQ(fault, "") << "script " << round;
    total.frames += driver.Figures().frames;
    total.games += driver.Figures().games;
    total.gameOvers += driver.Figures().gameOvers;
    total.quits += driver.Figures().quits;
  }
  RecordProperty("frames", total.frames);
  RecordProperty("games", total.games);
  // The scripts reached what the properties are about: many starts, both kinds of end.
  EXPECT_GE(total.games, 24) << total.frames << " frames";
  EXPECT_GE(total.quits, 3);
  EXPECT_GE(total.gameOvers, 1);
}

}  // namespace
