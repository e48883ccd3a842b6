// The renderer's shortcuts against the plain replay, on the real game's screens with the
// generated data folder: the menu, play and the pause screen rendered with the device's
// first behaviour (a flush on every SetBlend, the background as a blended fill) and with
// the shortcuts must give the same pixels. And a frame is kept (nothing drawn) exactly
// when nothing it is drawn from changed and the platform still shows it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/app/app_module.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/input/input_device.h"
#include "game/globals.h"
#include "game/my_app.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;

// The platform game of these tests, answering the request to keep the presented frame.
class KeepingGame : public GraphicsTestGame {
 public:
  bool agree = false;
  int asked = 0;
  bool KeepPresentedFrame() override {
    ++asked;
    return agree;
  }
};

// The real MyApp with the generated data folder, the real input device and a window.
class GameScreens {
 public:
  GameScreens(int w, int h) : window(w, h), cwd(dir.Path()) {
    game.window = window.Window();
    game.dataDir = std::string(FROBBLE_BINARY_DIR) + "/data";
    _game = &game;
    _app = nullptr;
    _devWidth = _devHeight = 0;
    InitGraphicsModule();
    SetGraphicsDevice(&device);
    SetInputDevice(&input);
    bbInit();
    app = new MyApp();
    ValidateDeviceWindow(false);
    app->OnCreate();
  }
  ~GameScreens() {
    delete app;
    SetInputDevice(nullptr);
    SetGraphicsDevice(nullptr);
    _game = nullptr;
  }
  // One update as the delegate runs it, the clock one 60 Hz period on.
  void Update(int n = 1) {
    for (int i = 0; i < n; ++i) {
      game.millis += 17;
      ValidateDeviceWindow(true);
      input.BeginUpdate();
      app->OnUpdate();
      input.EndUpdate();
    }
  }
  void Press(int key) {
    input.KeyEvent(BBGameEvent::KeyDown, key);
    Update(3);
    input.KeyEvent(BBGameEvent::KeyUp, key);
    Update(1);
  }
  // One render of the current list as the delegate does it.
  Shot Render(bool plain) {
    device.flushOnEveryBlend = plain;
    device.fillAsClear = !plain;
    ValidateDeviceWindow(true);
    RenderFrame(device, *app);
    return ReadWindow(device);
  }
  // The same list drawn plainly and with the shortcuts: equal pixels, and the shortcuts
  // really taken (the background as a clear, fewer draw calls).
  void ExpectSamePicture(const std::string& name) {
    SCOPED_TRACE(name);
    const long long flushes0 = device.flushCount, clears0 = device.clearFillCount;
    Shot plain = Render(true);
    const long long plainFlushes = device.flushCount - flushes0;
    const long long flushes1 = device.flushCount, clears1 = device.clearFillCount;
    Shot fast = Render(false);
    EXPECT_EQ(clears1 - clears0, 0);
    EXPECT_EQ(device.clearFillCount - clears1, 1);
    EXPECT_LT(device.flushCount - flushes1, plainFlushes);
    ASSERT_EQ(fast.pixels.size(), plain.pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < fast.pixels.size(); ++i) differing += fast.pixels[i] != plain.pixels[i];
    EXPECT_EQ(differing, 0);
    fast.SavePng(ShotPath("screen_" + name + ".png"));
    // Not a blank picture: the screens have more than their background colour.
    int other = 0;
    for (int v : fast.pixels) other += (v & 0xffffff) != (fast.pixels[0] & 0xffffff);
    EXPECT_GT(other, static_cast<int>(fast.pixels.size() / 20));
  }

  TempDir dir;
  KeepingGame game;
  GlWindow window;
  ScopedChdir cwd;  // the state file goes to the test's folder
  gxtkGraphics device;
  InputDevice input;
  MyApp* app = nullptr;
};

class FramePixels : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FramePixels, MenuPlayAndPauseLookTheSameWithAndWithoutTheShortcuts) {
  GameScreens s(GetParam().first, GetParam().second);
  s.Update(1);
  s.Render(false);  // the size check that picks the picture level
  s.Update(40);     // loading, then the menu slides in
  ASSERT_EQ(s.app->loader.loadStep, 0);
  s.ExpectSamePicture("menu_" + std::to_string(GetParam().first));
  s.Press(kKeyReturn);
  s.Update(90);
  ASSERT_EQ(s.app->gameMode, GameMode::kPlaying);
  s.ExpectSamePicture("play_" + std::to_string(GetParam().first));
  s.Press(kKeyEscape);
  s.Update(30);
  ASSERT_TRUE(s.app->pause.paused);
  s.ExpectSamePicture("pause_" + std::to_string(GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, FramePixels,
                         ::testing::Values(std::pair{640, 480}, std::pair{1280, 720}));

TEST(KeptFrames, OnlyAFrameDrawnFromUnchangedInputsIsKept) {
  GameScreens s(640, 480);
  s.Update(1);
  s.Render(false);
  s.Update(60);
  ASSERT_EQ(s.app->loader.loadStep, 0);
  s.game.agree = true;
  s.Render(false);  // draws, and remembers what it drew from

  // Kept: nothing drawn at all.
  const auto drawsNow = [&] {
    const long long before = s.device.flushCount + s.device.clearFillCount;
    s.Render(false);
    return s.device.flushCount + s.device.clearFillCount - before;
  };
  const int askedBefore = s.game.asked;
  EXPECT_EQ(drawsNow(), 0);
  EXPECT_EQ(s.game.asked, askedBefore + 1);

  // Each input that changes the picture makes it draw again.
  struct Change {
    const char* what;
    std::function<void(MyApp&)> apply;
  };
  const Change changes[] = {
      {"a float of the list", [](MyApp& a) { a.draw.drawList[0].x += 1; }},
      {"a record more", [](MyApp& a) { a.draw.Rect(1, 1, 5, 5); }},
      {"the background colour", [](MyApp& a) { a.draw.backgroundRed += 1; }},
      {"the picture level", [](MyApp& a) { a.banks.imageScale = 0.25f; }},
      {"a bank loaded again", [](MyApp& a) { a.banks.LoadImg(1, "gfx", 36, 36, 49, Image::CenterHandle); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply(*s.app);
    EXPECT_GT(drawsNow(), 0);
    EXPECT_EQ(drawsNow(), 0) << "unchanged again: kept";
  }

  // A see-through background shows the previous picture: never kept.
  s.app->draw.backgroundAlpha = 0.5f;
  EXPECT_GT(drawsNow(), 0);
  EXPECT_GT(drawsNow(), 0);
  s.app->draw.backgroundAlpha = 1;
  EXPECT_GT(drawsNow(), 0);

  // The platform no longer shows the frame (a new window, an exposure): drawn.
  s.game.agree = false;
  EXPECT_GT(drawsNow(), 0);
}

}  // namespace
