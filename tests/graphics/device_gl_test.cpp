// The graphics device against real OpenGL (Mesa under the test display), read back
// pixel by pixel: premultiplied and additive blending, where primitives land, the
// scissor, Cls, and the batching rule counted in flushes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/graphics/graphics_device.h"
#include "tests/graphics/gl_fixture.h"

namespace {

constexpr int kW = 64, kH = 48;

class Device : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the window exists for the
  // device's whole life.
  GlWindow window{kW, kH};
  gxtkGraphics device;
  // Opens the frame that each test draws into; the test must end it itself, through Finish or
  // EndRender.
  void SetUp() override {
    ASSERT_EQ(device.Width(), kW);
    ASSERT_EQ(device.Height(), kH);
    device.BeginRender();
  }
  Shot Finish() {
    device.EndRender();
    return ReadWindow(device);
  }
};

TEST_F(Device, HalfTransparentColourBlendsPremultipliedAndAdditiveAddsIt) {
  device.Cls(0, 0, 255);
  device.SetColor(255, 0, 0);
  device.SetAlpha(0.5f);
  device.DrawRect(0, 0, 32, kH);
  device.SetBlend(1);
  device.DrawRect(32, 0, 32, kH);
  // Half of 255 is 127.5, so the channels that depend on it get a tolerance of one. Those that
  // receive nothing from the source are compared exactly.
  Shot shot = Finish();
  // Source (127, 0, 0, 127) over blue: blue keeps 255 - 127 = 128 of its 255.
  EXPECT_NEAR(shot.R(10, 10), 127, 1);
  EXPECT_EQ(shot.G(10, 10), 0);
  EXPECT_NEAR(shot.B(10, 10), 128, 1);
  // Additive: (127, 0, 0) on top of the blue.
  EXPECT_NEAR(shot.R(50, 10), 127, 1);
  // The source has no blue, so adding it leaves the full 255 under it unchanged.
  EXPECT_EQ(shot.B(50, 10), 255);
}

TEST_F(Device, PrimitivesLandOnTheirPixelsWithYDownward) {
  device.Cls(0, 0, 0);
  device.SetColor(255, 0, 0);
  device.DrawRect(2, 3, 4, 5);  // pixels x 2..5, y 3..7
  device.SetColor(0, 255, 0);
  device.DrawPoint(20, 4);
  device.DrawLine(20, 10, 30, 10);  // pixels x 20..29 on row 10
  device.SetColor(0, 0, 255);
  // The long side runs from (60, 20) to (40, 40), where x + y = 80. Pixel (42, 22) sums to 64 and
  // is inside; (58, 38) sums to 96 and is outside, though still within the bounding box.
  const std::vector<float> tri = {40, 20, 60, 20, 40, 40};
  device.DrawPoly(tri);
  Shot shot = Finish();
  // With y upward the rectangle would fill rows 40 to 44 of the 48 instead of 3 to 7, so these
  // checks also fix the direction.
  EXPECT_EQ(shot.Rgb(2, 3), 0xff0000);
  EXPECT_EQ(shot.Rgb(5, 7), 0xff0000);
  EXPECT_EQ(shot.Rgb(6, 7), 0);
  EXPECT_EQ(shot.Rgb(5, 8), 0);
  EXPECT_EQ(shot.Rgb(1, 3), 0);
  EXPECT_EQ(shot.Rgb(20, 4), 0x00ff00);
  EXPECT_EQ(shot.Rgb(21, 4), 0);
  EXPECT_EQ(shot.Rgb(20, 10), 0x00ff00);
  EXPECT_EQ(shot.Rgb(28, 10), 0x00ff00);
  EXPECT_EQ(shot.Rgb(25, 9), 0);
  EXPECT_EQ(shot.Rgb(42, 22), 0x0000ff);
  EXPECT_EQ(shot.Rgb(58, 38), 0) << "the far side of the triangle's diagonal";
}

TEST_F(Device, TheScissorClipsInWindowPixelsAndTheWholeWindowSwitchesItOff) {
  device.Cls(0, 0, 0);
  // The box holds columns 4 to 23 and rows 10 to 15. Two opposite corners are checked inside it,
  // then one pixel beyond each side.
  device.SetScissor(4, 10, 20, 6);
  device.SetColor(255, 0, 0);
  device.DrawRect(0, 0, kW, kH);
  // Read while the frame is still open, because the second half draws over the same picture and
  // Finish ends the frame.
  Shot clipped = ReadWindow(device);
  EXPECT_EQ(clipped.Rgb(4, 10), 0xff0000);
  EXPECT_EQ(clipped.Rgb(23, 15), 0xff0000);
  for (auto [x, y] : {std::pair{3, 12}, {24, 12}, {10, 9}, {10, 16}}) {
    EXPECT_EQ(clipped.Rgb(x, y), 0) << x << "," << y;
  }

  device.SetScissor(0, 0, kW, kH);
  device.SetColor(0, 255, 0);
  device.DrawRect(0, 0, kW, kH);
  Shot open = Finish();
  EXPECT_EQ(open.Rgb(0, 0), 0x00ff00);
  EXPECT_EQ(open.Rgb(kW - 1, kH - 1), 0x00ff00);
}

TEST_F(Device, ClsDropsThePrimitivesStillQueued) {
  device.SetColor(255, 0, 0);
  device.DrawRect(0, 0, kW, kH);
  device.Cls(0, 255, 0);
  Shot shot = Finish();
  // The picture would be green even if the red rectangle had been drawn first. Only the count of
  // zero shows that it was dropped instead of flushed.
  EXPECT_EQ(device.flushCount, 0);
  EXPECT_EQ(shot.Rgb(10, 10), 0x00ff00);
}

TEST_F(Device, BatchesBreakWhenFullOrWhenTheKindChanges) {
  struct Case {
    const char* name;
    void (*draw)(gxtkGraphics&);
    // The two counts differ because one flush can issue several draw calls: two ovals in one batch
    // need a fan each, giving 1 flush and 2 calls.
    long long flushes, drawCalls;
  };
  const Case cases[] = {
      {"256 quads fill one batch",
       [](gxtkGraphics& d) {
         for (int i = 0; i < 256; ++i) d.DrawRect(static_cast<float>(i % 16), 0, 1, 1);
       },
       1, 1},
      {"the 257th quad starts another",
       [](gxtkGraphics& d) {
         for (int i = 0; i < 257; ++i) d.DrawRect(static_cast<float>(i % 16), 0, 1, 1);
       },
       2, 2},
      {"1025 points: 1024, then one",
       [](gxtkGraphics& d) {
         for (int i = 0; i < 1025; ++i) d.DrawPoint(static_cast<float>(i % 64), 1);
       },
       2, 2},
      {"ovals of equal segment count share a batch, one fan each",
       [](gxtkGraphics& d) {
         d.DrawOval(0, 0, 40, 40);
         d.DrawOval(10, 10, 40, 40);
       },
       1, 2},
      {"ovals of different counts flush between them",
       [](gxtkGraphics& d) {
         d.DrawOval(0, 0, 40, 40);
         d.DrawOval(0, 0, 48, 48);
       },
       2, 2},
      {"colour and matrix changes keep the batch",
       [](gxtkGraphics& d) {
         d.DrawRect(0, 0, 1, 1);
         d.SetColor(1, 2, 3);
         d.SetAlpha(0.5f);
         // Both rectangles still go in one draw call, so colour, alpha and matrix have to be
         // stored with each queued primitive and not read at the flush.
         d.SetMatrix(2, 0, 0, 2, 5, 5);
         d.DrawRect(0, 0, 1, 1);
       },
       1, 1},
      {"a line between quads splits them",
       [](gxtkGraphics& d) {
         d.DrawRect(0, 0, 1, 1);
         d.DrawLine(0, 0, 5, 5);
         d.DrawRect(0, 0, 1, 1);
       },
       3, 3},
      {"the same blend keeps the batch, another flushes",
       [](gxtkGraphics& d) {
         d.DrawRect(0, 0, 1, 1);
         // Blend 0 is already in force in a new frame, so this does not flush. The change to 1
         // sends the first two rectangles together, and EndRender sends the last two.
         d.SetBlend(0);
         d.DrawRect(0, 0, 1, 1);
         d.SetBlend(1);
         d.DrawRect(0, 0, 1, 1);
         d.SetBlend(1);
         d.DrawRect(0, 0, 1, 1);
       },
       2, 2},
      {"SetScissor flushes even when nothing changes",
       [](gxtkGraphics& d) {
         d.DrawRect(0, 0, 1, 1);
         d.SetScissor(0, 0, kW, kH);
         d.DrawRect(0, 0, 1, 1);
       },
       2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh device for each case starts its counters at zero. The fixture's own device has
    // nothing queued.
    gxtkGraphics d;
    d.BeginRender();
    c.draw(d);
    d.EndRender();
    EXPECT_EQ(d.flushCount, c.flushes);
    EXPECT_EQ(d.drawCallCount, c.drawCalls);
  }
}

TEST_F(Device, TextureSwitchesCountFlushesOnAnotherTextureThanTheFlushBeforeInTheFrame) {
  const auto a = device.CreateSurface(4, 4), b = device.CreateSurface(4, 4);
  device.DrawRect(0, 0, 1, 1);  // untextured: the frame's first flush
  device.DrawSurface(a, 0, 0);  // 1
  device.DrawLine(0, 0, 1, 1);  // 2: untextured again
  device.DrawSurface(a, 4, 0);  // 3
  device.SetBlend(1);           // flushes; the next batch keeps the texture
  device.DrawSurface(a, 8, 0);  // no switch
  device.DrawSurface(b, 0, 4);  // 4
  device.EndRender();
  // The flushes run untextured, a, untextured, a, a, b. The fifth comes from the blend change and
  // repeats the texture before it, so six flushes make four switches.
  EXPECT_EQ(device.flushCount, 6);
  EXPECT_EQ(device.textureSwitchCount, 4);
  // A new frame does not reset the counter, so an unchanged 4 means this frame added no switch.
  device.BeginRender();
  device.DrawRect(0, 0, 1, 1);  // after b, but the first flush of its frame
  device.EndRender();
  EXPECT_EQ(device.textureSwitchCount, 4);
}

TEST_F(Device, WithFlushOnEveryBlendEachSetBlendCostsADrawCall) {
  device.flushOnEveryBlend = true;
  for (int i = 0; i < 10; ++i) {
    device.SetBlend(0);
    device.DrawRect(static_cast<float>(i), 0, 1, 1);
  }
  device.EndRender();
  // The first SetBlend finds an empty queue and counts nothing. The other nine each flush one
  // rectangle and EndRender flushes the tenth. Without the flag, setting the blend already in
  // force would leave all ten in one batch.
  EXPECT_EQ(device.flushCount, 10);
}

}  // namespace

namespace {

// Draws a scene ending in a large rectangle set up by `setup`, with or without the clear
// shortcut; returns the picture and whether the rectangle became a clear.
struct FillResult {
  Shot shot;
  bool cleared = false;
};
// Each call builds its own window and device, so the plain and the shortcut picture share no state
// and can be compared as wholes.
template <typename Setup>
FillResult DrawFill(bool fillAsClear, Setup setup) {
  GlWindow window{kW, kH};
  gxtkGraphics device;
  device.fillAsClear = fillAsClear;
  device.BeginRender();
  device.Cls(0, 0, 255);
  device.SetColor(0, 255, 0);
  // An opaque fill of the window has to hide this square, while a see-through one must let it
  // show. In the scissored case the box ends at column 23, so the square's columns 24 to 29 must
  // survive the clear.
  device.DrawRect(10, 10, 20, 20);  // queued when the big rectangle comes
  // Taken after Cls and before the setup, so the difference at the end reflects the rectangle
  // alone.
  const long long clears = device.clearFillCount;
  // A colour that is not a whole number on the 0-255 scale, as the eased background is.
  device.SetColor(100.7f, 30.2f, 250.9f);
  device.SetAlpha(1);
  setup(device);
  device.EndRender();
  return {ReadWindow(device), device.clearFillCount > clears};
}

}  // namespace

TEST(DeviceFill, AnOpaqueRectangleOverTheWholeWindowIsAClearWithTheSamePixels) {
  struct Case {
    const char* what;
    bool clears;
    std::function<void(gxtkGraphics&)> setup;
  };
  const Case cases[] = {
      {"the background rectangle", true, [](gxtkGraphics& d) { d.DrawRect(-1, -1, kW + 2, kH + 2); }},
      {"exactly the window", true, [](gxtkGraphics& d) { d.DrawRect(0, 0, kW, kH); }},
      {"a pixel short", false, [](gxtkGraphics& d) { d.DrawRect(0, 0, kW - 1, kH); }},
      {"half transparent", false,
       [](gxtkGraphics& d) {
         // The result depends on the pixels underneath, which a clear would overwrite; the
         // additive case is the same.
         d.SetAlpha(0.5f);
         d.DrawRect(-1, -1, kW + 2, kH + 2);
       }},
      {"additive", false,
       [](gxtkGraphics& d) {
         d.SetBlend(1);
         d.DrawRect(-1, -1, kW + 2, kH + 2);
       }},
      {"scissored: the clear keeps to the scissor box", true,
       [](gxtkGraphics& d) {
         d.SetScissor(4, 4, 20, 20);
         d.DrawRect(-1, -1, kW + 2, kH + 2);
       }},
      {"under a matrix", false,
       [](gxtkGraphics& d) {
         d.SetMatrix(0.5f, 0, 0, 0.5f, 0, 0);
         // Halved, the rectangle reaches from -0.5 to 64.5 across and 48.5 down, so it still
         // covers the window. It is drawn as an ordinary rectangle all the same: a matrix rules
         // the shortcut out.
         d.DrawRect(-1, -1, 2 * kW + 2, 2 * kH + 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillResult plain = DrawFill(false, c.setup);
    FillResult fast = DrawFill(true, c.setup);
    EXPECT_FALSE(plain.cleared);
    EXPECT_EQ(fast.cleared, c.clears);
    // No tolerance here: the clear has to round the fractional colour exactly as the drawn
    // rectangle does, or every pixel of the background would differ.
    EXPECT_EQ(fast.shot.pixels, plain.shot.pixels);
  }
}
