// The draw list's rules that need no window: the record limit, the eased background,
// the drawing state of new records, and the virtual screen and scale that OnRender works
// out from the window size (without a render device the module only stores state).
#include <gtest/gtest.h>

#include <array>

#include "framework/app/app_module.h"
#include "framework/graphics/graphics_module.h"
#include "game/globals.h"
#include "tests/support/game_harness.h"

namespace {

class DrawList : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGraphicsModule();
    h.Start();
  }
  // A size check and a render, as the delegate does them.
  void RenderAt(int w, int hgt) {
    h.game.deviceWidth = w;
    h.game.deviceHeight = hgt;
    ValidateDeviceWindow(true);
    app().OnRender();
  }
  MyApp& app() { return *h.app; }
  GameHarness h;
};

TEST_F(DrawList, TheVirtualScreenKeepsTheDesignSizeAlongTheAxisThatSetsTheScale) {
  struct Case {
    int w, h;
    float scale, jscrw, jscrh;
    int landscape;
  };
  const Case cases[] = {
      {640, 480, 1, 640, 480, 1},
      {800, 600, 1.25f, 640, 480, 1},
      {1280, 720, 2, 640, 360, 1},
      {720, 1280, 1280.0f / 720.0f, 405, 720, 0},  // portrait: 1.5 times the design size
      {1024, 1024, 2.1333334f, 480, 480, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    RenderAt(c.w, c.h);
    EXPECT_FLOAT_EQ(app().screenScaleX, c.scale);
    EXPECT_FLOAT_EQ(app().screenScaleY, c.scale);
    EXPECT_NEAR(jscrw, c.jscrw, 1e-3);
    EXPECT_NEAR(jscrh, c.jscrh, 1e-3);
    EXPECT_EQ(app().landscape, c.landscape);
  }

  // A window with no area keeps the last layout.
  RenderAt(0, 0);
  EXPECT_NEAR(jscrw, 480, 1e-3);
  EXPECT_FLOAT_EQ(app().screenScaleX, 2.1333334f);
}

TEST_F(DrawList, OneResizeMakesExactlyOneRenderAskForAReload) {
  RenderAt(640, 480);
  app().loadStep = 0;
  RenderAt(640, 480);
  EXPECT_EQ(app().loadStep, 0);
  RenderAt(1280, 720);
  EXPECT_EQ(app().loadStep, 1);
  EXPECT_EQ(app().knownDeviceWidth, 1280);
  EXPECT_EQ(app().knownDeviceHeight, 720);
  app().loadStep = 0;
  RenderAt(1280, 720);
  EXPECT_EQ(app().loadStep, 0);
}

TEST_F(DrawList, TheRenderRateIsMeasuredBetweenRenders) {
  h.game.millis = 1000;
  app().lastRenderMillis = 0;
  app().renderFpsSmooth = 50;
  RenderAt(640, 480);
  h.game.millis = 1020;
  RenderAt(640, 480);
  EXPECT_EQ(app().renderFps, 50);
  EXPECT_EQ(app().lastRenderMillis, 1020);
  app().renderFpsSmooth = 50;
  h.game.millis = 1030;
  RenderAt(640, 480);
  EXPECT_EQ(app().renderFps, 100);
  EXPECT_EQ(app().renderFpsSmooth, 55);  // (100 + 9 x 50) / 10
  // No time passed: the last rate stands.
  RenderAt(640, 480);
  EXPECT_EQ(app().renderFps, 100);
}

TEST_F(DrawList, At2499RecordsFurtherRecordsAreDropped) {
  app().CLS2D();
  for (int i = 0; i < 2498; ++i) app().Rect(1, 2, 3, 4);
  EXPECT_EQ(app().recordCount, 2498);
  app().Line(5, 6, 7, 8);  // the 2499th still fits
  EXPECT_EQ(app().recordCount, 2499);
  app().Rect(9, 9, 9, 9);
  app().DrawImg(0, 1, 1, 0);
  app().Tri(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(app().recordCount, 2499);
  EXPECT_FLOAT_EQ(app().drawList[2498].kind, kRecordLine);
  EXPECT_FLOAT_EQ(app().drawList[2499].kind, 0) << "the last slot is never written";
  app().CLS2D();
  EXPECT_EQ(app().recordCount, 0);
}

TEST_F(DrawList, DoBGEasesAnEighthOfTheWayAndKeepsTargetsBelowMinus122) {
  MyApp& a = app();
  a.bgEasedRed = a.bgEasedGreen = a.bgEasedBlue = 0;
  a.DoBG(80, 160, 240, -123);
  EXPECT_FLOAT_EQ(a.bgEasedRed, 10);
  EXPECT_FLOAT_EQ(a.bgEasedGreen, 20);
  EXPECT_FLOAT_EQ(a.bgEasedBlue, 30);
  EXPECT_FLOAT_EQ(a.backgroundRed, 10);
  EXPECT_FLOAT_EQ(a.backgroundAlpha, 1);
  EXPECT_EQ(a.recordCount, 0);

  // -123 keeps each old target; -122 is a target of its own.
  a.DoBG(-123, -122, -500, 2.5f);
  EXPECT_FLOAT_EQ(a.bgTargetRed, 80);
  EXPECT_FLOAT_EQ(a.bgTargetGreen, -122);
  EXPECT_FLOAT_EQ(a.bgTargetBlue, 240);
  EXPECT_FLOAT_EQ(a.bgEasedRed, 10 - (10 - 80) * 0.125f);
  EXPECT_FLOAT_EQ(a.bgEasedGreen, 20 - (20 + 122) * 0.125f);
  EXPECT_FLOAT_EQ(a.backgroundAlpha, 1) << "alpha clamped to 1";
  a.DoBG(-123, -123, -123, -0.5f);
  EXPECT_FLOAT_EQ(a.backgroundAlpha, 0);
}

TEST_F(DrawList, RecordsCarryTheDrawingStateInTheirFixedFloats) {
  MyApp& a = app();
  a.CLS2D(1, 2, 3, 0.5f);
  EXPECT_EQ(a.drawState.blend, 1);
  a.SetCol(10, 20, 30, 0.25f);
  a.SetCol(40, 50, 60);  // no alpha given: it stays
  a.SetSize(2);
  a.SetRot(30);
  a.DrawImg(7, 100, 200, 3);
  a.SetSize(1, 3);
  a.Oval(5, 6, 7, 8);
  a.Tri(1, 2, 3, 4, 5, 6);
  // The arguments and the state: an image, an oval, and a triangle whose points fill
  // rotation, size and frame.
  struct Want {
    float kind, x, y, rotation, sizeX, sizeY, frame;
  };
  const Want want[3] = {
      {7, 100, 200, -30, 2, 2, 3}, {kRecordOval, 5, 6, -30, 7, 8, 0}, {kRecordTriangle, 1, 2, 3, 4, 5, 6}};
  for (std::size_t r = 0; r < 3; ++r) {
    const DrawRecord& rec = a.drawList[r];
    const Want& w = want[r];
    EXPECT_FLOAT_EQ(rec.kind, w.kind) << r;
    EXPECT_FLOAT_EQ(rec.x, w.x) << r;
    EXPECT_FLOAT_EQ(rec.y, w.y) << r;
    EXPECT_FLOAT_EQ(rec.rotation, w.rotation) << r;
    EXPECT_FLOAT_EQ(rec.sizeX, w.sizeX) << r;
    EXPECT_FLOAT_EQ(rec.sizeY, w.sizeY) << r;
    EXPECT_FLOAT_EQ(rec.frame, w.frame) << r;
    EXPECT_FLOAT_EQ(rec.alpha, 0.25f) << r;
    EXPECT_FLOAT_EQ(rec.red, 40) << r;
    EXPECT_FLOAT_EQ(rec.green, 50) << r;
    EXPECT_FLOAT_EQ(rec.blue, 60) << r;
    EXPECT_FLOAT_EQ(rec.blend, 1) << r;
  }
  const DrawRecord& tri = a.drawList[2];
  EXPECT_EQ(
      (std::array{tri.x, tri.y, tri.TriangleX2(), tri.TriangleY2(), tri.TriangleX3(), tri.TriangleY3()}),
      (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  // CLS2D(-3717) keeps the background.
  a.CLS2D();
  EXPECT_FLOAT_EQ(a.backgroundRed, 1);
  EXPECT_FLOAT_EQ(a.backgroundAlpha, 0.5f);
}

}  // namespace
