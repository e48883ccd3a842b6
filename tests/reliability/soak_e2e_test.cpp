// A soak of the real game built with the sanitizers: random keys from its whole key set,
// pointer moves, clicks and drags over the window, the debug and full-screen hot keys,
// and the focus taken away and given back, for FROBBLE_SOAK_SECONDS (60 by default;
// scripts/soak.sh runs it for longer). Then F4 must end it with status 0 and no sanitizer
// report, its resident memory must have stopped growing after the first minute (or the
// first quarter of a shorter run), and the state file it saved must read back whole.
//
// Back (Escape, grave, Delete, Backspace) quits from the main menu, which the soak cannot
// see. So a back key goes only down while Left and Right are held: in the menu one of
// them moves the focus and sets the key latch, which holding keys keeps set, and the menu
// quits only with the latch clear; in a game or on the pause screen back acts as usual.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

#include "tests/reliability/reliability_support.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kPlayKeys[] = {"Left", "Right", "Up", "Down", "w",     "a",      "s",         "d",
                                 "z",    "x",     "c",  "v",    "b",     "n",      "j",         "k",
                                 "l",    "i",     "u",  "o",    "space", "Return", "Control_L", "Shift_L"};
const char* const kBackKeys[] = {"Escape", "grave", "Delete", "BackSpace"};

struct Sample {
  double seconds;
  long rssKb;
};

class Soak {
 public:
  Soak(GameProcess& game, OtherWindow& other, unsigned seed) : game_(game), other_(other), rng_(seed) {}

  // One random action; returns the inputs it sent.
  int Step() {
    const int roll = Uniform(0, 999);
    if (roll < 450) return Key(Pick(kPlayKeys), UniformReal(0.02, 0.25));
    if (roll < 550) return Chord(Pick(kPlayKeys), Pick(kPlayKeys));
    if (roll < 700) return Move();
    if (roll < 780) return Click();
    if (roll < 850) return Drag();
    if (roll < 930) return GuardedBack(Pick(kBackKeys));
    if (roll < 960) return Key(Uniform(0, 1) == 0 ? "F1" : "F2", 0.05);
    if (roll < 975) return FullScreenSwitch();
    return LeaveAndReturn();
  }

  // Finds the game's window again and gives it the focus (the window changes with a
  // switch to or from full screen, which a random Return on the options screen makes).
  void Refocus() {
    if (!RefocusGame(game_, 5)) return;
    int x = 0, y = 0, w = 0, h = 0;
    if (game_.Geometry(x, y, w, h) && w > 0 && h > 0) {
      x_ = x;
      y_ = y;
      w_ = w;
      h_ = h;
    }
  }

  int fullScreenSwitches = 0;
  int focusChanges = 0;

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double UniformReal(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  template <std::size_t N>
  const char* Pick(const char* const (&keys)[N]) {
    return keys[Uniform(0, static_cast<int>(N) - 1)];
  }
  std::string Point() {
    return std::to_string(x_ + Uniform(0, w_ - 1)) + " " + std::to_string(y_ + Uniform(0, h_ - 1));
  }
  void Run(const std::string& args) { std::system(("xdotool " + args + " 2>/dev/null").c_str()); }

  int Key(const std::string& key, double hold) {
    Run("keydown " + key + " sleep " + std::to_string(hold) + " keyup " + key);
    return 1;
  }
  int Chord(const std::string& a, const std::string& b) {
    Run("keydown " + a + " sleep 0.05 keydown " + b + " sleep " + std::to_string(UniformReal(0.05, 0.3)) +
        " keyup " + b + " keyup " + a);
    return 2;
  }
  int Move() {
    Run("mousemove " + Point());
    return 1;
  }
  int Click() {
    Run("mousemove " + Point() + " mousedown 1 sleep " + std::to_string(UniformReal(0.02, 0.2)) +
        " mouseup 1");
    return 2;
  }
  int Drag() {
    std::string args = "mousemove " + Point() + " mousedown 1";
    const int steps = Uniform(2, 8);
    for (int i = 0; i < steps; ++i) args += " sleep 0.03 mousemove " + Point();
    Run(args + " sleep 0.03 mouseup 1");
    return steps + 2;
  }
  int GuardedBack(const std::string& back) {
    Run("keydown Left keydown Right sleep 0.1 keydown " + back + " sleep 0.1 keyup " + back +
        " sleep 0.05 keyup Right keyup Left");
    return 3;
  }
  // Waits for the new window (of another size) before going on; a switch that the
  // game did not take (a key still latched) ends the wait at its deadline.
  int FullScreenSwitch() {
    const int width = w_;
    Key("F11", 0.05);
    ++fullScreenSwitches;
    WaitUntil(
        [&] {
          Refocus();
          return w_ != width;
        },
        10, 0.05);
    return 1;
  }
  // Away until the game has noticed (its suspension reaches the stats stream).
  int LeaveAndReturn() {
    const int suspends = game_.EventCount("suspend");
    other_.Focus();
    ++focusChanges;
    game_.WaitForEvent("suspend", suspends + 1, 30);
    Refocus();
    return 2;
  }

  GameProcess& game_;
  OtherWindow& other_;
  std::mt19937 rng_;
  int x_ = 0, y_ = 0, w_ = 640, h_ = 480;
};

double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atof(v) : fallback;
}

long MaxRss(const std::vector<Sample>& samples, double from, double to) {
  long most = 0;
  for (const Sample& s : samples) {
    if (s.seconds >= from && s.seconds <= to) most = std::max(most, s.rssKb);
  }
  return most;
}

TEST(SoakE2E, RandomInputThenF4EndsCleanlyWithFlatMemoryAndAWholeStateFile) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  const double seconds = EnvNumber("FROBBLE_SOAK_SECONDS", 60);
  const auto seed = static_cast<unsigned>(EnvNumber("FROBBLE_SOAK_SEED", 1));
  TempDir dir;
  OtherWindow other;
  ASSERT_FALSE(other.Id().empty()) << "xclock did not start";
  const std::string frameFile = dir.File("frames");
  // A bounded quarantine: the sanitizer holds freed memory up to this size to catch late
  // uses, and a small bound lets the game's own memory show in its resident size.
  GameProcess game(dir.Path(), ShimEnv({"FROBBLE_FRAME_FILE=" + frameFile,
                                        "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32"}));
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  Soak soak(game, other, seed);
  soak.Refocus();
  ASSERT_TRUE(game.WaitForScreen("menu", 60)) << game.Output();

  std::vector<Sample> samples;
  long long inputs = 0;
  const auto start = Clock::now();
  auto elapsed = [&start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  double nextSample = 0, nextRefocus = 3;
  while (elapsed() < seconds) {
    inputs += soak.Step();
    if (elapsed() >= nextRefocus) {
      soak.Refocus();
      nextRefocus = elapsed() + 3;
    }
    if (elapsed() >= nextSample) {
      ASSERT_TRUE(game.Running()) << "the game ended during the soak after " << elapsed() << " s:\n"
                                  << game.Output();
      samples.push_back({elapsed(), RssKb(game.Pid())});
      nextSample = elapsed() + 5;
    }
  }
  samples.push_back({elapsed(), RssKb(game.Pid())});
  const long long frames = ReadFrameCount(frameFile);

  soak.Refocus();
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(30, status)) << "still running after F4";
  EXPECT_EQ(status, 0) << game.Output();
  EXPECT_EQ(SanitizerReport(game.Output()), "") << game.Output();

  // Memory: after the warm-up, the second half may not rise above the first.
  const double total = samples.back().seconds;
  const double warmUp = std::min(60.0, total / 4);
  const double middle = warmUp + (total - warmUp) / 2;
  const long firstHalf = MaxRss(samples, warmUp, middle);
  const long secondHalf = MaxRss(samples, middle, total);
  const long atWarmUp = MaxRss(samples, 0, warmUp);
  const long tolerance = std::max(32L * 1024, firstHalf / 10);
  EXPECT_LE(secondHalf, firstHalf + tolerance) << "resident memory still grows";
  EXPECT_GT(frames, static_cast<long long>(seconds * 10)) << "the game hardly drew";

  std::ostringstream report;
  report << "soak: " << static_cast<int>(total) << " s, seed " << seed << ", frames " << frames << ", inputs "
         << inputs << ", full-screen switches " << soak.fullScreenSwitches << ", focus changes "
         << soak.focusChanges << ", peak RSS kB: first " << static_cast<int>(warmUp) << " s " << atWarmUp
         << ", first half after " << firstHalf << ", second half " << secondHalf << ", at the end "
         << samples.back().rssKb;
  std::cout << report.str() << "\nRSS samples (s kB):";
  for (const Sample& s : samples) std::cout << " " << static_cast<int>(s.seconds) << ":" << s.rssKb;
  std::cout << std::endl;
  RecordProperty("report", report.str());

  // The state file it saved on losing the focus reads back whole.
  ASSERT_TRUE(FileExists(dir.File(".zorvexstate")));
  EXPECT_EQ(LoadStatusLines(dir.Path()),
            (std::vector<std::string>{"Settings Loaded", "Badges Loaded", "Highscores Loaded"}));
}

}  // namespace
