// Pointer hit tests: strict edges of the boxes, the margins of Touch, the circle of
// MouseIn_Radius, Button's frame at the current draw size, and points that are up.
#include <gtest/gtest.h>

#include "game/app/draw_record.h"
#include "game/app/services.h"
#include "tests/support/game_harness.h"

namespace {

// A MyApp with the pointer state the update step would leave: all points up at -3717,
// the draw state reset, and bank 5 a 40 x 20 image.
class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.draw.ResetDraw();
    app.banks.imageScale = 1;
    app.banks.info[5].width = 40;
    app.banks.info[5].height = 20;
    AllUp();
  }
  void AllUp() {
    app.input.touchDown.fill(false);
    app.input.touchX.fill(kNoValue);
    app.input.touchY.fill(kNoValue);
    app.input.pointerDown = false;
  }
  // Point i down at (x, y); any point down also means the pointer is down.
  void Down(int i, int x, int y) {
    auto k = static_cast<std::size_t>(i);
    app.input.touchDown[k] = true;
    app.input.touchX[k] = x;
    app.input.touchY[k] = y;
    app.input.pointerDown = true;
  }
  const DrawRecord* LastRecord() const {
    return &app.draw.drawList[static_cast<std::size_t>(app.draw.recordCount - 1)];
  }

  GameHarness h;
  MyApp& app = *h.app;
  Services s{app.draw, app.banks, app.input, app.audio, app.effects, app.save, app.window};
};

struct PointCase {
  int x, y;
  int hit;
};

TEST_F(HitTest, MouseInExcludesTheEdges) {
  for (PointCase c : {PointCase{10, 15, 0},
                      {11, 15, 1},
                      {29, 15, 1},
                      {30, 15, 0},
                      {15, 10, 0},
                      {15, 11, 1},
                      {15, 29, 1},
                      {15, 30, 0},
                      {9, 9, 0},
                      {31, 31, 0}}) {
    AllUp();
    Down(0, c.x, c.y);
    EXPECT_EQ(app.input.MouseIn(10, 10, 20, 20), c.hit) << c.x << "," << c.y;
    // Any of the ten points counts, not just the mouse.
    AllUp();
    Down(9, c.x, c.y);
    EXPECT_EQ(app.input.MouseIn(10, 10, 20, 20), c.hit) << "point 9 at " << c.x << "," << c.y;
  }
  // A point that is up does not count even where it lies inside.
  AllUp();
  app.input.touchX[0] = 15;
  app.input.touchY[0] = 15;
  app.input.pointerDown = true;
  EXPECT_EQ(app.input.MouseIn(10, 10, 20, 20), 0);
}

TEST_F(HitTest, MouseInCenteredExcludesTheEdges) {
  for (PointCase c : {PointCase{10, 20, 0},
                      {11, 20, 1},
                      {29, 20, 1},
                      {30, 20, 0},
                      {20, 10, 0},
                      {20, 11, 1},
                      {20, 29, 1},
                      {20, 30, 0}}) {
    AllUp();
    Down(3, c.x, c.y);
    EXPECT_EQ(app.input.MouseIn_Centered(20, 20, 20, 20), c.hit) << c.x << "," << c.y;
  }
}

TEST_F(HitTest, MouseInRadiusIncludesTheCircleThroughTheCorners) {
  // MouseIn_Radius(0, 0, 6, 8): the circle of radius 5.
  for (PointCase c :
       {PointCase{5, 0, 1}, {0, -5, 1}, {3, 4, 1}, {-4, -3, 1}, {4, 4, 0}, {5, 1, 0}, {0, 6, 0}}) {
    AllUp();
    Down(0, c.x, c.y);
    EXPECT_EQ(app.input.MouseIn_Radius(0, 0, 6, 8), c.hit) << c.x << "," << c.y;
  }
  AllUp();
  EXPECT_EQ(app.input.MouseIn_Radius(kNoValue, kNoValue, 6, 8), 0);  // points up are never tested
}

TEST_F(HitTest, TouchHasMarginsAndDrawsItsBox) {
  // Touch(84, 100, 200, 24) accepts 78 < x < 296 and 94 < y < 136.
  for (PointCase c : {PointCase{295, 110, 1},
                      {296, 110, 0},
                      {77, 110, 0},
                      {78, 110, 0},
                      {79, 110, 1},
                      {150, 94, 0},
                      {150, 95, 1},
                      {150, 135, 1},
                      {150, 136, 0}}) {
    AllUp();
    Down(0, c.x, c.y);
    int before = app.draw.recordCount;
    EXPECT_EQ(Touch(s, 84, 100, 200, 24), c.hit) << c.x << "," << c.y;
    ASSERT_EQ(app.draw.recordCount, before + 1);
    const DrawRecord* rec = LastRecord();
    EXPECT_EQ(rec->kind, kRecordRect);
    EXPECT_EQ(rec->x, 84);
    EXPECT_EQ(rec->y, 100);
    EXPECT_EQ(rec->sizeX, 200);
    EXPECT_EQ(rec->sizeY, 24);

    // The two-argument form is the options box's row at x 84, 24 high.
    EXPECT_EQ(Touch(s, 100, 200), c.hit) << c.x << "," << c.y;
    rec = LastRecord();
    EXPECT_EQ(rec->kind, kRecordRect);
    EXPECT_EQ(rec->x, 84);
    EXPECT_EQ(rec->y, 100);
    EXPECT_EQ(rec->sizeX, 200);
    EXPECT_EQ(rec->sizeY, 24);
  }
}

TEST_F(HitTest, ButtonTestsTheDrawnFrameWhileThePointerIsDown) {
  // Bank 5 at (100, 100): 40 x 20, centred, so 80 < x < 120 and 90 < y < 110.
  for (PointCase c : {PointCase{81, 100, 1},
                      {80, 100, 0},
                      {119, 100, 1},
                      {120, 100, 0},
                      {100, 91, 1},
                      {100, 90, 0},
                      {100, 109, 1},
                      {100, 110, 0}}) {
    AllUp();
    Down(0, c.x, c.y);
    app.input.buttonHit = c.hit == 0;  // the opposite of what the call should leave
    EXPECT_EQ(Button(s, 5, 100, 100, 2), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(app.input.buttonHit, c.hit == 1);
    const DrawRecord* rec = LastRecord();
    EXPECT_EQ(rec->kind, 5);
    EXPECT_EQ(rec->x, 100);
    EXPECT_EQ(rec->y, 100);
    EXPECT_EQ(rec->frame, 2);

    app.input.buttonHit = c.hit == 0;
    EXPECT_EQ(Button0(s, 5, 100, 100, 2), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(app.input.buttonHit, c.hit == 0);  // Button0 leaves it alone
  }

  // Held: a hit on every frame, not only the first.
  AllUp();
  Down(0, 100, 100);
  EXPECT_EQ(Button(s, 5, 100, 100, 0), 1);
  EXPECT_EQ(Button(s, 5, 100, 100, 0), 1);

  // Twice the draw width doubles the hit width only.
  app.draw.drawState.sizeX = 2;
  for (PointCase c : {PointCase{61, 100, 1}, {60, 100, 0}, {139, 100, 1}, {140, 100, 0}, {100, 90, 0}}) {
    AllUp();
    Down(0, c.x, c.y);
    EXPECT_EQ(Button(s, 5, 100, 100, 0), c.hit) << "size 2 at " << c.x << "," << c.y;
    EXPECT_EQ(LastRecord()->sizeX, 2);
  }
}

TEST_F(HitTest, ButtonLooksAtPointerDownNotAtEachPoint) {
  // Point 4 inside while the pointer is down: Button sees it even if its flag is off.
  AllUp();
  app.input.pointerDown = true;
  app.input.touchX[4] = 100;
  app.input.touchY[4] = 100;
  EXPECT_EQ(Button(s, 5, 100, 100, 0), 1);
  EXPECT_EQ(Button0(s, 5, 100, 100, 0), 0);  // only point 0 for Button0

  // Pointer up: no hit even with a point inside.
  app.input.pointerDown = false;
  EXPECT_EQ(Button(s, 5, 100, 100, 0), 0);
  EXPECT_FALSE(app.input.buttonHit);

  // Pointer down but every point up at -3717: no on-screen button is hit.
  AllUp();
  app.input.pointerDown = true;
  for (int x = 0; x <= 640; x += 40) EXPECT_EQ(Button(s, 5, static_cast<float>(x), 240, 0), 0) << x;
  EXPECT_EQ(Button0(s, 5, 0, 0, 0), 0);

  // A bank outside 0-99 has no frame to hit.
  Down(0, 100, 100);
  EXPECT_EQ(Button(s, -1, 100, 100, 0), 0);
  EXPECT_EQ(Button(s, 100, 100, 100, 0), 0);
}

TEST(HitTestThroughTheDevice, MousePressReachesTheHitTestsAfterAnUpdate) {
  GameHarness h;
  h.Start();
  MyApp& app = *h.app;
  h.PointerDown(11, 15);
  h.Frame();
  EXPECT_TRUE(app.input.pointerDown);
  EXPECT_EQ(app.input.MouseIn(10, 10, 20, 20), 1);
  EXPECT_EQ(app.input.MouseIn(11, 10, 20, 20), 0);
  h.PointerUp();
  h.Frame();
  EXPECT_EQ(app.input.MouseIn(10, 10, 20, 20), 0);
  EXPECT_EQ(app.input.touchX[0], kNoValue);
}

}  // namespace
