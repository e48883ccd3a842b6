// The game rendered through the real renderer under the test display: every bank and
// effect of the generated data folder loads at each resolution level, and a clear is
// drawn as it happens (marked cells flickering, the points rising, the burst). The
// screenshots are kept in tests/graphics/shots/ of the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/graphics/image.h"
#include "framework/graphics/surface.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/support/game_harness.h"

namespace {

// The loader's banks and effects.
constexpr int kBanks[] = {1, 80, 81, 85, 86, 87, 90, 93, 94, 95, 96, 97, 98, 99};
constexpr int kEffects[] = {1, 2, 3, 4, 5, 6, 10, 11, 95, 96, 98, 99};

class GameRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    window = std::make_unique<GlWindow>(640, 480);
  }
  void TearDown() override {
    SetGraphicsDevice(nullptr);
    device.reset();
    window.reset();
  }

  // A harness whose working folder sees the generated data folder, with a real
  // graphics device (and audio device) installed, started and loaded.
  void StartGame(GameHarness& h, int width, int height) {
    ASSERT_EQ(symlink((std::string(FROBBLE_BINARY_DIR) + "/data").c_str(), h.dir.File("data").c_str()), 0);
    h.game.deviceWidth = width;
    h.game.deviceHeight = height;
    device = std::make_unique<gxtkGraphics>();
    SetGraphicsDevice(device.get());
    h.StartAudio();
    h.Start();
    for (int i = 0; i < 40 && h.app->loader.loadStep != 0; ++i) h.Frame();
    ASSERT_EQ(h.app->loader.loadStep, 0);
  }

  // One render as the delegate brackets it, then the window's pixels.
  Shot Render(GameHarness& h, const std::string& name) {
    RenderFrame(*device, *h.app);
    Shot shot = ReadWindow(*device);
    shot.SavePng(ShotPath(name));
    return shot;
  }

  std::unique_ptr<GlWindow> window;
  std::unique_ptr<gxtkGraphics> device;
};

TEST_F(GameRender, EveryBankAndEffectLoadsAtEachResolutionLevel) {
  struct Case {
    int width, height, level;
  } cases[] = {{600, 400, 1}, {640, 480, 2}, {800, 600, 2}, {1280, 720, 4}, {1920, 1080, 4}};
  for (const Case& c : cases) {
    GameHarness h;
    StartGame(h, c.width, c.height);
    MyApp& app = *h.app;
    EXPECT_EQ(app.banks.imageDetail, c.level) << c.width << "x" << c.height;
    for (int bank : kBanks) {
      EXPECT_NE(app.banks.imageBank[static_cast<std::size_t>(bank)], nullptr)
          << "bank " << bank << " at " << c.width;
    }
    EXPECT_EQ(app.banks.info[1].width, 36 * c.level);
    EXPECT_EQ(app.banks.info[1].frames, 49);
    EXPECT_EQ(app.banks.fontBank, 90);
    for (int n : kEffects)
      EXPECT_NE(app.audio.sounds[static_cast<std::size_t>(n)], nullptr) << "effect " << n;
    SetGraphicsDevice(nullptr);
    device.reset();
  }
}

// Every picture the menu's first frame draws has its texture made by then (the loader's
// light steps make them), so that frame decodes no picture file.
TEST_F(GameRender, TheMenusFirstFrameMakesNoTexture) {
  GameHarness h;
  ASSERT_EQ(symlink((std::string(FROBBLE_BINARY_DIR) + "/data").c_str(), h.dir.File("data").c_str()), 0);
  device = std::make_unique<gxtkGraphics>();
  SetGraphicsDevice(device.get());
  h.StartAudio();
  h.Start();
  MyApp& app = *h.app;
  for (int i = 0; i < 40 && app.loader.loadStep != 0; ++i) {  // each step's frame rendered, as the loop does
    h.Frame();
    RenderFrame(*device, app);
  }
  ASSERT_EQ(app.loader.loadStep, 0);
  h.Frame();  // the menu's first update
  std::vector<int> untextured;
  for (int bank : kBanks) {
    const auto& image = app.banks.imageBank[static_cast<std::size_t>(bank)];
    if (image && !image->surface->TextureCurrent()) untextured.push_back(bank);
  }
  const long long draws = device->drawCallCount;
  RenderFrame(*device, app);
  EXPECT_GT(device->drawCallCount, draws) << "the menu drew nothing";
  for (int bank : untextured) {
    EXPECT_FALSE(app.banks.imageBank[static_cast<std::size_t>(bank)]->surface->TextureCurrent())
        << "the menu's first frame made the texture of bank " << bank;
  }
}

TEST_F(GameRender, AClearFlickersScoresAndBursts) {
  GameHarness h;
  StartGame(h, 640, 480);
  MyApp& app = *h.app;
  app.gameMode = GameMode::kNewGame;
  h.Frame();
  ASSERT_EQ(app.gameMode, GameMode::kPlaying);
  // A 3 x 3 square of colour 1 on the floor, the falling piece still above the board.
  for (int c = 3; c <= 5; ++c) {
    for (int r = 10; r <= 12; ++r) app.play.board.Cell(c, r).value = 1;
  }
  h.Render();

  const float J = (jscrh - 64) / 15, left = jscrw * 0.5f - 4.5f * J, top = jscrh - (13 * J + 8);
  auto centre = [&](int c, int r) {
    return std::pair<int, int>(static_cast<int>(left + c * J), static_cast<int>(top + r * J));
  };
  auto [cx, cy] = centre(4, 11);
  auto [ex, ey] = centre(7, 11);  // an empty cell beside it
  auto distance = [](const Shot& s, int x1, int y1, int x2, int y2) {
    return std::abs(s.R(x1, y1) - s.R(x2, y2)) + std::abs(s.G(x1, y1) - s.G(x2, y2)) +
           std::abs(s.B(x1, y1) - s.B(x2, y2));
  };

  h.Frame();
  EXPECT_EQ(app.play.players[0].clearTimer, 1);
  Shot found = Render(h, "clear_1_found.png");
  EXPECT_GT(distance(found, cx, cy, ex, ey), 60) << "the marked cells are drawn";

  h.Frame(14);
  Render(h, "clear_2_points_rising.png");

  h.Frame(16);  // the 31st frame scores
  EXPECT_EQ(app.play.score, 405);
  h.Frame();  // and the next one bursts
  EXPECT_EQ(app.play.board.Cell(4, 11).value, 0);
  int alive = 0;
  for (int i = 0; i <= app.effects.particleCount; ++i)
    alive += app.effects.particles[static_cast<std::size_t>(i) * 10] > 0;
  EXPECT_GE(alive, 27) << "three particles per cleared cell";
  Render(h, "clear_3_burst.png");

  h.Frame(20);
  Shot after = Render(h, "clear_4_after.png");
  EXPECT_LT(distance(after, cx, cy, ex, ey), 60) << "the cleared cells are empty again";
  EXPECT_GT(app.play.shownScore, 0);
}

}  // namespace
