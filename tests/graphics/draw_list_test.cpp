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
    bool landscape;
  };
  const Case cases[] = {
      {640, 480, 1, 640, 480, true},
      {800, 600, 1.25f, 640, 480, true},
      {1280, 720, 2, 640, 360, true},
      {720, 1280, 1280.0f / 720.0f, 405, 720, false},  // portrait: 1.5 times the design size
      {1024, 1024, 2.1333334f, 480, 480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    RenderAt(c.w, c.h);
    EXPECT_FLOAT_EQ(app().draw.screenScaleX, c.scale);
    EXPECT_FLOAT_EQ(app().draw.screenScaleY, c.scale);
    EXPECT_NEAR(jscrw, c.jscrw, 1e-3);
    EXPECT_NEAR(jscrh, c.jscrh, 1e-3);
    EXPECT_EQ(app().draw.landscape, c.landscape);
  }

  // A window with no area keeps the last layout.
  RenderAt(0, 0);
  EXPECT_NEAR(jscrw, 480, 1e-3);
  EXPECT_FLOAT_EQ(app().draw.screenScaleX, 2.1333334f);
}

TEST_F(DrawList, OneResizeMakesExactlyOneRenderAskForAReload) {
  RenderAt(640, 480);
  app().loader.loadStep = 0;
  RenderAt(640, 480);
  EXPECT_EQ(app().loader.loadStep, 0);
  RenderAt(1280, 720);
  EXPECT_EQ(app().loader.loadStep, 1);
  EXPECT_EQ(app().loader.knownDeviceWidth, 1280);
  EXPECT_EQ(app().loader.knownDeviceHeight, 720);
  app().loader.loadStep = 0;
  RenderAt(1280, 720);
  EXPECT_EQ(app().loader.loadStep, 0);
}

TEST_F(DrawList, TheRenderRateIsMeasuredBetweenRenders) {
  h.game.millis = 1000;
  app().window.lastRenderMillis = 0;
  app().window.renderFpsSmooth = 50;
  RenderAt(640, 480);
  h.game.millis = 1020;
  RenderAt(640, 480);
  EXPECT_EQ(app().window.renderFps, 50);
  EXPECT_EQ(app().window.lastRenderMillis, 1020);
  app().window.renderFpsSmooth = 50;
  h.game.millis = 1030;
  RenderAt(640, 480);
  EXPECT_EQ(app().window.renderFps, 100);
  EXPECT_EQ(app().window.renderFpsSmooth, 55);  // (100 + 9 x 50) / 10
  // No time passed: the last rate stands.
  RenderAt(640, 480);
  EXPECT_EQ(app().window.renderFps, 100);
}

TEST_F(DrawList, At2499RecordsFurtherRecordsAreDropped) {
  app().draw.CLS2D();
  for (int i = 0; i < 2498; ++i) app().draw.Rect(1, 2, 3, 4);
  EXPECT_EQ(app().draw.recordCount, 2498);
  app().draw.Line(5, 6, 7, 8);  // the 2499th still fits
  EXPECT_EQ(app().draw.recordCount, 2499);
  app().draw.Rect(9, 9, 9, 9);
  app().draw.DrawImg(0, 1, 1, 0);
  app().draw.Tri(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(app().draw.recordCount, 2499);
  EXPECT_FLOAT_EQ(app().draw.drawList[2498].kind, kRecordLine);
  EXPECT_FLOAT_EQ(app().draw.drawList[2499].kind, 0) << "the last slot is never written";
  app().draw.CLS2D();
  EXPECT_EQ(app().draw.recordCount, 0);
}

TEST_F(DrawList, DoBGEasesAnEighthOfTheWayAndKeepsTargetsBelowMinus122) {
  MyApp& a = app();
  a.effects.bgEasedRed = a.effects.bgEasedGreen = a.effects.bgEasedBlue = 0;
  a.effects.DoBG(a.draw, 80, 160, 240, -123);
  EXPECT_FLOAT_EQ(a.effects.bgEasedRed, 10);
  EXPECT_FLOAT_EQ(a.effects.bgEasedGreen, 20);
  EXPECT_FLOAT_EQ(a.effects.bgEasedBlue, 30);
  EXPECT_FLOAT_EQ(a.draw.backgroundRed, 10);
  EXPECT_FLOAT_EQ(a.draw.backgroundAlpha, 1);
  EXPECT_EQ(a.draw.recordCount, 0);

  // -123 keeps each old target; -122 is a target of its own.
  a.effects.DoBG(a.draw, -123, -122, -500, 2.5f);
  EXPECT_FLOAT_EQ(a.effects.bgTargetRed, 80);
  EXPECT_FLOAT_EQ(a.effects.bgTargetGreen, -122);
  EXPECT_FLOAT_EQ(a.effects.bgTargetBlue, 240);
  EXPECT_FLOAT_EQ(a.effects.bgEasedRed, 10 - (10 - 80) * 0.125f);
  EXPECT_FLOAT_EQ(a.effects.bgEasedGreen, 20 - (20 + 122) * 0.125f);
  EXPECT_FLOAT_EQ(a.draw.backgroundAlpha, 1) << "alpha clamped to 1";
  a.effects.DoBG(a.draw, -123, -123, -123, -0.5f);
  EXPECT_FLOAT_EQ(a.draw.backgroundAlpha, 0);
}

TEST_F(DrawList, RecordsCarryTheDrawingStateInTheirFixedFloats) {
  MyApp& a = app();
  a.draw.CLS2D(1, 2, 3, 0.5f);
  EXPECT_EQ(a.draw.drawState.blend, 1);
  a.draw.SetCol(10, 20, 30, 0.25f);
  a.draw.SetCol(40, 50, 60);  // no alpha given: it stays
  a.draw.SetSize(2);
  a.draw.SetRot(30);
  a.draw.DrawImg(7, 100, 200, 3);
  a.draw.SetSize(1, 3);
  a.draw.Oval(5, 6, 7, 8);
  a.draw.Tri(1, 2, 3, 4, 5, 6);
  // The arguments and the state: an image, an oval, and a triangle whose points fill
  // rotation, size and frame.
  struct Want {
    float kind, x, y, rotation, sizeX, sizeY, frame;
  };
  const Want want[3] = {
      {7, 100, 200, -30, 2, 2, 3}, {kRecordOval, 5, 6, -30, 7, 8, 0}, {kRecordTriangle, 1, 2, 3, 4, 5, 6}};
  for (std::size_t r = 0; r < 3; ++r) {
    const DrawRecord& rec = a.draw.drawList[r];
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
  const DrawRecord& tri = a.draw.drawList[2];
  EXPECT_EQ(
      (std::array{tri.x, tri.y, tri.TriangleX2(), tri.TriangleY2(), tri.TriangleX3(), tri.TriangleY3()}),
      (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  // CLS2D(-3717) keeps the background.
  a.draw.CLS2D();
  EXPECT_FLOAT_EQ(a.draw.backgroundRed, 1);
  EXPECT_FLOAT_EQ(a.draw.backgroundAlpha, 0.5f);
}

}  // namespace
