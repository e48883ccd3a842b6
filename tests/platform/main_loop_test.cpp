// The fixed-rate loop against a test clock: render before the first update, sleep until
// the next update is due, at most four catch-up updates (one rendered update per pass
// while the game shows every update), the dropped backlog, the schedule timed from the
// first frame, the restart after SetUpdateRate, and suspension; plus the guarded dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/app_module.h"
#include "framework/platform/glfw_game.h"
#include "tests/support/test_game.h"

namespace {

// The loop with its clock, sleep, window and event pump replaced by the test's.
class LoopGame : public BBGlfwGame {
 public:
  double now = 100.0;
  bool open = true;
  bool focused = true;
  std::vector<double> sleeps;
  std::vector<std::string>* log = nullptr;

  double Next() const { return nextUpdate; }
  int swaps = 0;
  void Damage() { FrameDamaged(); }

 protected:
  double Time() override { return now; }
  void Sleep(double seconds) override {
    sleeps.push_back(seconds);
    now += seconds;
  }
  bool WindowOpen() override { return open; }
  void SwapBuffers() override { ++swaps; }
  void UpdateEvents() override {
    if (focused && suspended) {
      ResumeGame();
      nextUpdate = 0;
    } else if (!focused && !suspended) {
      SuspendGame();
      nextUpdate = 0;
    }
  }
};

class Recorder : public BBGameDelegate {
 public:
  explicit Recorder(LoopGame& g) : game(g) {}
  void StartGame() override { log.push_back("start"); }
  void RenderGame() override {
    log.push_back("render");
    if (keepFrame) kept.push_back(game.KeepPresentedFrame());
  }
  void UpdateGame() override {
    log.push_back("update");
    game.now += costPerUpdate;
    if (onUpdate) onUpdate();
  }
  void SuspendGame() override { log.push_back("suspend"); }
  void ResumeGame() override { log.push_back("resume"); }
  LoopGame& game;
  double costPerUpdate = 0;
  bool keepFrame = false;  // each render asks to keep the presented frame
  std::vector<bool> kept;  // the platform's answers
  std::function<void()> onUpdate;
  std::vector<std::string> log;
};

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    game.SetDelegate(&rec);
    game.SetUpdateRate(60);
    game.StartGame();
    rec.log.clear();
  }
  int Count(const char* what) const {
    int n = 0;
    for (const std::string& s : rec.log) n += s == what;
    return n;
  }
  LoopGame game;
  Recorder rec{game};
};

TEST_F(MainLoop, TheFirstRenderComesBeforeTheFirstUpdateThenTheLoopSleepsUntilDue) {
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"render", "update"}));
  EXPECT_TRUE(game.sleeps.empty());  // nothing was scheduled yet
  EXPECT_DOUBLE_EQ(game.Next(), 100.0 + 1.0 / 60);

  rec.log.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"render", "update"}));
  ASSERT_EQ(game.sleeps.size(), 1u);
  EXPECT_NEAR(game.sleeps[0], 1.0 / 60, 1e-9);
}

TEST_F(MainLoop, APassTenPeriodsBehindRunsFourUpdatesAndDropsTheBacklog) {
  ASSERT_TRUE(game.LoopPass());
  game.now += 10.0 / 60;  // a long stall
  rec.log.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(Count("update"), 4);
  EXPECT_EQ(game.Next(), 0.0);  // restarts from the current time
  rec.log.clear();
  game.sleeps.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"render", "update"}));
  EXPECT_TRUE(game.sleeps.empty());  // rendered without sleeping
}

TEST_F(MainLoop, CatchUpStopsOnceTheScheduleIsAheadAgain) {
  ASSERT_TRUE(game.LoopPass());
  game.now += 2.5 / 60;  // the update due at +1 is late, the one at +2 too, +3 is not
  rec.log.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(Count("update"), 2);
  EXPECT_GT(game.Next(), game.now);
}

TEST_F(MainLoop, ShownUpdatesCatchUpOnePerRenderedPassWithoutSleepingAndKeepTheSchedule) {
  rec.onUpdate = [&] { game.ShowEveryUpdate(true); };
  ASSERT_TRUE(game.LoopPass());
  const double due = game.Next();
  game.now += 2.5 / 60;  // updates due at +1 and +2 are late, +3 is not
  rec.log.clear();
  game.sleeps.clear();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"render", "update", "render", "update", "render", "update"}));
  ASSERT_EQ(game.sleeps.size(), 1u) << "only the pass whose update was not yet due sleeps";
  EXPECT_NEAR(game.sleeps[0], 0.5 / 60, 1e-9);
  EXPECT_NEAR(game.Next(), due + 3.0 / 60, 1e-9) << "no period was dropped";

  rec.onUpdate = [&] { game.ShowEveryUpdate(false); };  // asked per update: ordinary catch-up again
  game.now += 2.5 / 60;
  rec.log.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"render", "update", "update"}));
}

TEST_F(MainLoop, AShownUpdateFourPeriodsBehindDropsTheBacklog) {
  rec.onUpdate = [&] { game.ShowEveryUpdate(true); };
  ASSERT_TRUE(game.LoopPass());
  game.now += 10.0 / 60;
  rec.log.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(Count("update"), 1);
  EXPECT_EQ(game.Next(), 0.0);
}

TEST(MainLoopStart, UpdatesAreTimedFromTheFirstFrameNotFromTheEndOfTheStart) {
  LoopGame game;
  Recorder rec{game};
  rec.onUpdate = [&] { game.ShowEveryUpdate(true); };
  game.SetDelegate(&rec);
  game.SetUpdateRate(60);
  const double firstFrame = game.now;
  game.now += 2.5 / 60;  // the devices, the state file and the first render took that long
  game.StartGameTimedFrom(firstFrame);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "update"), 5);
  // The three late updates run at once, each after a render; then the loop sleeps again.
  ASSERT_EQ(game.sleeps.size(), 2u);
  EXPECT_NEAR(game.sleeps[0], 0.5 / 60, 1e-9);
  EXPECT_NEAR(game.Next(), firstFrame + 5.0 / 60, 1e-9);

  LoopGame unscheduled;  // without an update rate there is no schedule to time
  Recorder idle{unscheduled};
  unscheduled.SetDelegate(&idle);
  unscheduled.StartGameTimedFrom(firstFrame);
  EXPECT_EQ(unscheduled.Next(), 0.0);
}

TEST_F(MainLoop, AnUpdateThatSetsTheRateEndsTheCatchUpOfItsPass) {
  ASSERT_TRUE(game.LoopPass());
  game.now += 10.0 / 60;
  int updates = 0;
  rec.onUpdate = [&] {
    if (++updates == 2) game.SetUpdateRate(5);
  };
  rec.log.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(Count("update"), 2);
  EXPECT_EQ(game.Next(), 0.0);
}

TEST_F(MainLoop, WithoutARateEachPassUpdatesOnceWithoutSleeping) {
  game.SetUpdateRate(0);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(Count("update"), 3);
  EXPECT_TRUE(game.sleeps.empty());
}

TEST_F(MainLoop, LosingFocusSuspendsOnceAndStopsUpdatesUntilFocusReturns) {
  ASSERT_TRUE(game.LoopPass());
  game.focused = false;
  rec.log.clear();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(game.LoopPass());
  // Renders go on (one per pumped event), updates do not, and the hook comes once.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"render", "suspend", "render", "render"}));
  game.focused = true;
  rec.log.clear();
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"render", "resume", "update"}));
}

TEST_F(MainLoop, AClosedWindowEndsTheLoop) {
  game.open = false;
  EXPECT_FALSE(game.LoopPass());
  EXPECT_TRUE(rec.log.empty());
}

TEST(Dispatch, EventsWaitForTheStartAndUpdatesForTheResume) {
  TestGame game;
  LoopGame owner;  // only for the recorder's reference
  Recorder rec{owner};
  game.SetDelegate(&rec);
  game.UpdateGame();
  game.RenderGame();
  game.SuspendGame();
  EXPECT_TRUE(rec.log.empty());  // nothing before StartGame

  game.StartGame();
  game.StartGame();
  game.SuspendGame();
  game.SuspendGame();
  game.UpdateGame();
  game.RenderGame();
  game.ResumeGame();
  game.ResumeGame();
  game.UpdateGame();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"start", "suspend", "render", "resume", "update"}));
}

TEST(DisplayModes, EachSizeIsListedOnceInFirstSeenOrder) {
  TestGame game;
  _game = &game;
  game.displayModes = {
      {1024, 768, 16, 0, 0}, {800, 600, 0, 0, 0}, {1024, 768, 32, 0, 0}, {640, 480, 0, 0, 0}};
  EnumDisplayModes();
  ASSERT_EQ(_displayModes.size(), 3u);
  EXPECT_EQ(_displayModes[0].width, 1024);
  EXPECT_EQ(_displayModes[1].width, 800);
  EXPECT_EQ(_displayModes[2].height, 480);
  ASSERT_TRUE(_desktopMode.has_value());
  EXPECT_EQ(_desktopMode->width, 1920);
  _game = nullptr;
}

}  // namespace

TEST_F(MainLoop, AKeptFrameIsNotSwappedAndOnlyAnIntactWindowKeepsOne) {
  rec.keepFrame = true;
  ASSERT_TRUE(game.LoopPass());  // nothing presented yet: the render must draw
  ASSERT_TRUE(game.LoopPass());  // kept: no swap
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.kept, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(game.swaps, 1);
  EXPECT_EQ(Count("update"), 3) << "keeping a frame does not change the schedule";

  game.Damage();  // exposed: the picture on screen may be gone
  ASSERT_TRUE(game.LoopPass());
  ASSERT_TRUE(game.LoopPass());
  EXPECT_EQ(rec.kept, (std::vector<bool>{false, true, true, false, true}));
  EXPECT_EQ(game.swaps, 2);
}
