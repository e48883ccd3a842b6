// Damage-tracked frames against whole redraws under the real renderer: scripted runs of
// the real game (menu, play, pause, options, game over, credits, a new window and a
// size change) at two window sizes, where after every draw that repaints only the
// damage since the back buffer's frame, the window equals a whole redraw of the same
// list pixel for pixel. Buffer ages 1-4 are played by putting back the picture that a
// buffer of that age would hold; ages the history does not reach redraw everything.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "framework/graphics/backbuffer.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/input/key_codes.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/support/game_harness.h"

namespace {

// The back buffer ages played in turn: 5 is beyond the history, 0 unknown.
constexpr int kAges[] = {1, 2, 1, 3, 4, 1, 2, 5, 1, 0};

// Writes a picture read earlier back into the window, as a reused buffer would hold it.
void PutBack(const Shot& shot) {
  std::vector<int> rows(shot.pixels.size());
  for (int y = 0; y < shot.height; ++y) {
    std::copy_n(&shot.pixels[static_cast<std::size_t>(y * shot.width)], shot.width,
                &rows[static_cast<std::size_t>((shot.height - 1 - y) * shot.width)]);
  }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_TEXTURE_2D);
  glWindowPos2i(0, 0);
  glDrawPixels(shot.width, shot.height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  glEnable(GL_BLEND);
}

int Differing(const Shot& a, const Shot& b) {
  if (a.pixels.size() != b.pixels.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

// The real game in a window of its own, drawn after every update and checked.
class GameRun {
 public:
  GameRun(int width, int height) : window(std::make_unique<GlWindow>(width, height)) {
    if (symlink((std::string(FROBBLE_BINARY_DIR) + "/data").c_str(), h.dir.File("data").c_str()) != 0) {
      ADD_FAILURE() << "no data folder link";
    }
    h.game.deviceWidth = width;
    h.game.deviceHeight = height;
    SetGraphicsDevice(&device);
    h.Start();
    for (int i = 0; i < 600 && h.app->loader.loadStep != 0; ++i) Step();
  }
  ~GameRun() {
    SetBackbufferAge(0);
    SetGraphicsDevice(nullptr);
  }

  // Updates, each followed by a damaged draw that must equal a whole redraw.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      h.Frame();
      Check();
    }
  }
  void Hold(int key, int frames) {
    h.KeyDown(key);
    Step(frames);
    h.KeyUp(key);
    Step();
  }
  // A window of another size with a new GL context, as a full-screen switch makes one.
  void NewWindow(int width, int height) {
    window->Reopen(width, height);
    Resized(width, height);
  }
  // The same window and context drawing to another size.
  void Resized(int width, int height) {
    gxtkGraphics::BackbufferChanged(width, height);
    h.game.deviceWidth = width;
    h.game.deviceHeight = height;
    shots.clear();
  }

  GameHarness h;
  std::unique_ptr<GlWindow> window;
  gxtkGraphics device;
  int checked = 0;
  int partial = 0;  // draws that repainted less than the whole window

 private:
  void Check() {
    const int age = kAges[checked % std::size(kAges)];
    ++checked;
    // The buffer holds what was drawn `age` draws ago (for an age beyond what is kept,
    // the oldest kept picture: the render must not rely on it).
    if (!shots.empty() && age > 1) PutBack(shots[std::min<std::size_t>(age, shots.size()) - 1]);
    SetBackbufferAge(age);
    // As the platform does before each frame.
    SetRepaintedWhole();
    ValidateDeviceWindow(true);
    RenderFrame(device, *h.app);
    Shot damaged = ReadWindow(device);
    if (!RepaintedWhole()) ++partial;

    // The reference: the same list drawn whole. What the game remembers of its draws is
    // put back afterwards, so the next damaged draw follows the damaged one before it.
    const DrawList::DrawnFrame kept = h.app->draw.drawnFrame;
    SetBackbufferAge(0);
    RenderFrame(device, *h.app);
    Shot whole = ReadWindow(device);
    h.app->draw.drawnFrame = kept;
    const int differing = Differing(damaged, whole);
    EXPECT_EQ(differing, 0) << "draw " << checked << " at age " << age << ", mode "
                            << static_cast<int>(h.app->gameMode);
    if (differing != 0 && !saved) {
      saved = true;
      damaged.SavePng(ShotPath("damage_damaged.png"));
      whole.SavePng(ShotPath("damage_whole.png"));
    }
    shots.push_front(std::move(damaged));
    if (shots.size() > 4) shots.pop_back();
  }

  std::deque<Shot> shots;  // the latest draws, newest first
  bool saved = false;
};

void ToMenu(GameRun& r) {
  ASSERT_EQ(r.h.app->loader.loadStep, 0);
  r.Step(40);
  ASSERT_EQ(r.h.app->gameMode, GameMode::kMenu);
}

void StartPlay(GameRun& r) {
  ToMenu(r);
  r.Hold(Key::kEnter, 2);
  r.Step(30);
  ASSERT_EQ(r.h.app->gameMode, GameMode::kPlaying);
}

void MenuDial(GameRun& r) {
  ToMenu(r);
  r.Hold(Key::kDown, 1);
  r.Step(25);
  r.Hold(Key::kUp, 1);
  r.Hold(Key::kUp, 1);
  r.Step(25);
}

void PlayMovesAndClear(GameRun& r) {
  StartPlay(r);
  r.Hold(Key::kLeft, 6);
  r.Hold(Key::kUp, 1);
  r.Hold(Key::kRight, 10);
  MyApp& app = *r.h.app;
  // A 3 x 3 square of one colour on the floor: found, points rising, burst.
  for (int c = 3; c <= 5; ++c) {
    for (int row = 10; row <= 12; ++row) app.play.board.Cell(c, row).value = 1;
  }
  r.Step(34);
  EXPECT_EQ(app.play.board.Cell(4, 11).value, 0) << "cleared";
  r.Hold(Key::kDown, 20);
  r.Step(20);
}

void PauseCurve(GameRun& r) {
  StartPlay(r);
  r.Hold(Key::kEscape, 1);
  r.Step(30);
  ASSERT_TRUE(r.h.app->pause.paused);
  r.Hold(Key::kUp, 6);
  r.Hold(Key::kRight, 4);
  r.Step(10);
}

void Options(GameRun& r) {
  ToMenu(r);
  MyApp& app = *r.h.app;
  r.h.PointerMove(38, jscrh - 64);
  r.h.PointerDown(38, jscrh - 64);
  r.Step();
  r.h.PointerUp();
  r.Step(30);
  ASSERT_TRUE(app.options.optionsOpen);
  r.Hold(Key::kDown, 1);
  r.Hold(Key::kDown, 1);
  r.Step(10);
  r.Hold(Key::kEscape, 1);
  r.Step(30);
}

void GameOver(GameRun& r) {
  StartPlay(r);
  MyApp& app = *r.h.app;
  app.play.score = 1234;
  app.play.gameQuit = false;
  app.play.gameEnded = true;
  for (int i = 0; i < 300 && !(app.gameMode == GameMode::kMenu && app.gameOver.gameOverTimer == 0); ++i)
    r.Step();
  EXPECT_EQ(app.gameMode, GameMode::kMenu);
  r.Step(10);
}

void Credits(GameRun& r) {
  ToMenu(r);
  r.h.app->menu.menuFocus = MenuFocus::kPanel;
  r.Hold(Key::kZ, 1);
  ASSERT_TRUE(r.h.app->credits.creditsOpen);
  r.Step(30);
  r.Hold(Key::kDown, 20);
  r.Step(10);
}

void NewWindowAndResize(GameRun& r) {
  ToMenu(r);
  const int w = r.h.game.deviceWidth, h = r.h.game.deviceHeight;
  r.NewWindow(h, w * 3 / 4);  // a full-screen switch: another window, another context
  r.Step(30);
  r.Hold(Key::kDown, 1);
  r.Step(30);
  r.Resized(h * 3 / 4, w / 2);  // the window system resizes within the same context
  r.Step(30);
  r.Hold(Key::kUp, 1);
  r.Step(30);
}

struct Script {
  const char* name;
  void (*play)(GameRun&);
};
constexpr Script kScripts[] = {
    {"menu", MenuDial},     {"play", PlayMovesAndClear}, {"pause", PauseCurve},         {"options", Options},
    {"gameover", GameOver}, {"credits", Credits},        {"window", NewWindowAndResize}};
constexpr std::pair<int, int> kSizes[] = {{640, 480}, {1280, 720}};

class DamagedFrames : public ::testing::TestWithParam<std::tuple<Script, std::pair<int, int>>> {};

TEST_P(DamagedFrames, EqualWholeRedrawsPixelForPixel) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  const auto& [script, size] = GetParam();
  GameRun run(size.first, size.second);
  script.play(run);
  // The damage path was taken many times, not only whole redraws (the background's
  // easing and the loader's steps redraw everything, rightly).
  EXPECT_GE(run.partial, 10) << run.checked << " draws";
}

INSTANTIATE_TEST_SUITE_P(ScriptsAndSizes, DamagedFrames,
                         ::testing::Combine(::testing::ValuesIn(kScripts), ::testing::ValuesIn(kSizes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param).first);
                         });

}  // namespace
