// The game's draw list reaching a real window: a scene of every record kind replayed by
// MyApp::OnRender at two window sizes (screenshots in the build folder), records that
// draw nothing, the same picture with and without a flush on every SetBlend, and the
// delegate's start-up and per-frame bracket around the application's render.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "framework/app/app_module.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/platform/app.h"
#include "game/globals.h"
#include "game/my_app.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// MyApp on a window of the given size, with the module's device installed.
class GameWindow {
 public:
  GameWindow(int w, int h) : window(w, h) {
    game.window = window.Window();
    game.dataDir = dir.Path();
    _game = &game;
    _app = nullptr;
    _devWidth = _devHeight = 0;
    InitGraphicsModule();
    SetGraphicsDevice(&device);
    bbInit();
    app = new MyApp();
  }
  ~GameWindow() {
    delete app;
    SetGraphicsDevice(nullptr);
    _game = nullptr;
  }
  // One frame as the delegate renders it.
  Shot Render() {
    ValidateDeviceWindow(true);
    RenderFrame(device, *app);
    return ReadWindow(device);
  }

  TempDir dir;
  GraphicsTestGame game;
  GlWindow window;
  gxtkGraphics device;
  MyApp* app = nullptr;
};

// Two 16 x 16 frames: orange with a dark top-left quarter, purple with a light top band.
void LoadSprite(GameWindow& gw, int bank) {
  std::vector<Rgba> px;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (x < 16) {
        px.push_back(x < 8 && y < 8 ? Rgba{60, 30, 0, 255} : Rgba{255, 140, 0, 255});
      } else {
        px.push_back(y < 4 ? Rgba{230, 200, 255, 255} : Rgba{120, 0, 160, 255});
      }
    }
  }
  ASSERT_TRUE(WritePng(gw.dir.File("sprite.png"), 32, 16, px));
  gw.app->banks.imageBank[static_cast<std::size_t>(bank)] = LoadImage("sprite.png", 2, Image::CenterHandle);
  ASSERT_NE(gw.app->banks.imageBank[static_cast<std::size_t>(bank)], nullptr);
}

// Every record kind, inside the 640 x 360 that both test windows show.
void QueueScene(MyApp& a) {
  a.draw.CLS2D(20, 30, 60, 1);
  a.draw.SetCol(255, 0, 0);
  a.draw.Rect(40, 40, 120, 80);
  a.draw.SetCol(0, 255, 0);
  a.draw.Oval(280, 80, 60, 40);
  a.draw.SetCol(255, 255, 0);
  a.draw.Line(40, 200, 600, 200);
  a.draw.SetCol(0, 128, 255);
  a.draw.Tri(400, 220, 560, 220, 480, 340);
  a.draw.SetCol(255, 255, 255);
  a.draw.SetSize(3);
  a.draw.DrawImg(5, 120, 280, 0);
  a.draw.SetRot(90);  // a quarter turn clockwise on screen
  a.draw.DrawImg(5, 240, 280, 1);
  a.draw.SetRot(0);
  a.draw.SetSize(1);
  a.draw.Alpha(0.5f);
  a.draw.Rect(300, 250, 60, 60);
}

struct Sample {
  const char* what;
  float vx, vy;  // virtual-screen position
  int rgb;
};
const Sample kSceneSamples[] = {
    {"background", 600, 20, 0x141e3c},
    {"rectangle", 100, 80, 0xff0000},
    {"oval centre", 280, 80, 0x00ff00},
    {"oval inside its x radius", 330, 80, 0x00ff00},
    {"outside the oval's corner", 335, 115, 0x141e3c},
    {"line", 320, 200.25f, 0xffff00},
    {"triangle", 480, 260, 0x0080ff},
    {"image frame 0, dark quarter top-left", 105, 265, 0x3c1e00},
    {"image frame 0, orange", 135, 295, 0xff8c00},
    {"frame 1 turned clockwise: the light band on the right", 260, 280, 0xe6c8ff},
    {"frame 1 purple", 230, 280, 0x7800a0},
    {"half-alpha white over the background", 330, 280, 0x898e9d},
};

TEST(DrawListOnScreen, TheSceneHasTheSameLayoutAt640x480And1280x720) {
  Shot shots[2];
  const int sizes[2][2] = {{640, 480}, {1280, 720}};
  for (int i = 0; i < 2; ++i) {
    GameWindow gw(sizes[i][0], sizes[i][1]);
    LoadSprite(gw, 5);
    QueueScene(*gw.app);
    shots[i] = gw.Render();
    const float scale = gw.app->draw.screenScaleX;
    EXPECT_FLOAT_EQ(scale, i == 0 ? 1.0f : 2.0f);
    shots[i].SavePng(
        ShotPath("scene_" + std::to_string(sizes[i][0]) + "x" + std::to_string(sizes[i][1]) + ".png"));
    for (const Sample& s : kSceneSamples) {
      const int x = static_cast<int>(s.vx * scale), y = static_cast<int>(s.vy * scale);
      const int got = shots[i].Rgb(x, y);
      // Half alpha rounds differently by a step at most.
      const bool close = std::abs(((got >> 16) & 255) - ((s.rgb >> 16) & 255)) <= 1 &&
                         std::abs(((got >> 8) & 255) - ((s.rgb >> 8) & 255)) <= 1 &&
                         std::abs((got & 255) - (s.rgb & 255)) <= 1;
      EXPECT_TRUE(close) << sizes[i][0] << "x" << sizes[i][1] << ": " << s.what << " at (" << x << ", " << y
                         << ") is " << std::hex << got;
    }
  }
  // The larger window shows the same picture at twice the size: compare on a grid, with
  // room for the edges of shapes that are tessellated or rasterised differently.
  int compared = 0, different = 0;
  for (int y = 1; y < 360; y += 4) {
    for (int x = 1; x < 640; x += 4) {
      ++compared;
      if (shots[0].Rgb(x, y) != shots[1].Rgb(2 * x, 2 * y)) ++different;
    }
  }
  EXPECT_LT(different, compared / 50) << different << " of " << compared << " samples differ";
}

TEST(DrawListOnScreen, RecordsOfUnknownKindOrEmptyBanksDrawNothingButSetTheColour) {
  GameWindow gw(320, 240);
  MyApp& a = *gw.app;
  a.draw.CLS2D(0, 0, 0, 1);
  a.draw.SetCol(255, 0, 0);
  a.draw.Rect(10, 10, 50, 50);
  Shot plain = gw.Render();

  a.draw.SetCol(0, 0, 255, 0.25f);
  a.draw.DrawImg(7, 100, 100, 0);    // bank 7 is empty
  a.draw.DrawImg(120, 100, 100, 0);  // no such bank
  a.draw.AppendRecord(-1, 100, 100, 0, 50, 50, 0);
  Shot extra = gw.Render();
  EXPECT_EQ(extra.pixels, plain.pixels);
  GraphicsContext& g = *GetGraphicsContext();
  EXPECT_FLOAT_EQ(g.colorR, 0);
  EXPECT_FLOAT_EQ(g.colorB, 255);
  EXPECT_FLOAT_EQ(g.alpha, 0.25f);
  EXPECT_EQ(gw.device.PackedColor(), (63u << 24) | (63u << 16));
}

// Lines of text, each underlined: glyph records of one font bank between rectangles.
void QueueTextPage(MyApp& a) {
  a.draw.CLS2D(10, 10, 30, 1);
  for (int line = 0; line < 12; ++line) {
    const float y = 20 + 28.0f * static_cast<float>(line);
    a.draw.SetCol(255, 255, static_cast<float>(100 + 10 * line));
    a.draw.Text(20, y, "Line " + String::FromInt(line) + ": the quick brown fox jumps", 0, 0);
    a.draw.SetCol(200, 60, 60, 0.75f);
    a.draw.Rect(20, y + 17, 400, 3);
  }
}

TEST(DrawListOnScreen, KeepingTheBatchAcrossEqualBlendsDrawsTheSamePictureInFewerCalls) {
  GameWindow gw(640, 480);
  ASSERT_TRUE(WriteFontStrip(gw.dir.File("font.png")));
  MyApp& a = *gw.app;
  a.banks.imageBank[0] = LoadImage("font.png", 96, Image::PadX);
  ASSERT_NE(a.banks.imageBank[0], nullptr);
  a.banks.info[0].width = 10;   // advance
  a.banks.info[0].height = 16;  // line height
  a.banks.info[0].frames = 96;
  a.banks.fontBank = 0;
  QueueTextPage(a);
  const int records = a.draw.recordCount;

  gw.device.flushOnEveryBlend = true;
  gw.device.fillAsClear = false;
  long long start = gw.device.flushCount;
  Shot before = gw.Render();
  const long long callsBefore = gw.device.flushCount - start;

  gw.device.flushOnEveryBlend = false;
  gw.device.fillAsClear = true;
  start = gw.device.flushCount;
  const long long clearsBefore = gw.device.clearFillCount;
  Shot after = gw.Render();
  EXPECT_EQ(gw.device.clearFillCount - clearsBefore, 1) << "the background is a clear";
  const long long callsAfter = gw.device.flushCount - start;
  before.SavePng(ShotPath("text_page_flush_every_blend.png"));
  after.SavePng(ShotPath("text_page_batched.png"));

  EXPECT_EQ(after.pixels, before.pixels);
  // Before: the background, then one call per record. After: the background as a clear,
  // then one call per run of glyphs and one per underline.
  EXPECT_EQ(callsBefore, 1 + records);
  EXPECT_EQ(callsAfter, 2 * 12);
  std::cout << "text page: " << records << " records, draw calls " << callsBefore << " -> " << callsAfter
            << "\n";
  ::testing::Test::RecordProperty("records", records);
  ::testing::Test::RecordProperty("draw_calls_before", static_cast<int>(callsBefore));
  ::testing::Test::RecordProperty("draw_calls_after", static_cast<int>(callsAfter));
}

// An application that draws one green square per frame and counts its hooks.
class SquareApp : public App {
 public:
  int OnCreate() override {
    ++creates;
    createdWithDevice = GetGraphicsDevice() != nullptr;
    return 0;
  }
  int OnRender() override {
    ++renders;
    renderDevice = GetRenderDevice();
    SetColor(0, 255, 0);
    DrawRect(10, 10, 20, 20);
    return 0;
  }
  int creates = 0, renders = 0;
  bool createdWithDevice = false;
  gxtkGraphics* renderDevice = nullptr;
};

class Delegate : public ::testing::Test {
 protected:
  void SetUp() override {
    game.window = window.Window();
    game.dataDir = dir.Path();
    _game = &game;
    _app = nullptr;
    InitGraphicsModule();
  }
  void TearDown() override {
    delete app;
    _game = nullptr;
  }
  GameDelegate& delegate() { return *static_cast<GameDelegate*>(_delegate); }
  TempDir dir;
  GraphicsTestGame game;
  GlWindow window{200, 150};
  SquareApp* app = nullptr;
};

TEST_F(Delegate, StartGameMakesTheDeviceAndFontAndEachRenderIsBracketed) {
  ASSERT_TRUE(WriteFontStrip(dir.File("kesh_font.png")));
  app = new SquareApp();
  game.StartGame();
  ASSERT_NE(delegate().graphics, nullptr);
  EXPECT_EQ(GetGraphicsDevice(), delegate().graphics.get());
  EXPECT_TRUE(app->createdWithDevice);
  std::shared_ptr<Image> font = GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Frames(), 96);
  EXPECT_EQ(font->width, 8);
  EXPECT_EQ(font->frames[1].x, 11);
  EXPECT_EQ(GetGraphicsContext()->fontFirstChar, 32);

  game.RenderGame();
  gxtkGraphics& device = *delegate().graphics;
  EXPECT_EQ(app->renders, 1);
  EXPECT_EQ(app->renderDevice, &device);
  EXPECT_EQ(GetRenderDevice(), nullptr) << "EndRender drops the render device";
  EXPECT_EQ(device.BatchCount(), 0) << "the device's EndRender drew the last batch";
  Shot shot = ReadWindow(device);
  EXPECT_EQ(shot.Rgb(15, 15), 0x00ff00);
  EXPECT_EQ(shot.Rgb(35, 15), 0x000000);
}

TEST_F(Delegate, WithoutTheBuiltInFontTheGameStartsWithNoFontAndNoMessage) {
  app = new SquareApp();
  testing::internal::CaptureStdout();
  game.StartGame();
  game.RenderGame();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "opening openal device\n")
      << "only the audio device's start-up line, nothing about the font";
  EXPECT_EQ(GetFont(), nullptr);
  EXPECT_EQ(GetGraphicsContext()->fontFirstChar, 32);
  EXPECT_EQ(app->renders, 1);
}

}  // namespace
