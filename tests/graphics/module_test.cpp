// The graphics module's matrix work and the device's geometry, without a window: the
// matrix stack, the order of transforms, oval tessellation and polygon bounds, and
// colour packing. A fresh device queues its first primitive without any GL call.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"

namespace {

// Exercises the transform code and the geometry queued by the device, reading results straight
// from the context's fields and the device's vertex batch. Module tests share one global context,
// which the fixture initialises again for every test through the initialiser of its reference
// member, so no matrix or stack depth carries over. The DeviceGeometry tests use no fixture: they
// build their own devices, draw one shape and inspect the batch before anything would have to send
// it to GL.
class Module : public ::testing::Test {
 protected:
  static GraphicsContext& Fresh() {
    InitGraphicsModule();
    return *GetGraphicsContext();
  }
  GraphicsContext& g = Fresh();
};

TEST_F(Module, TheMatrixStackDoublesWhenFullAndPopsBackInOrder) {
  // Six floats make one matrix, so 192 entries hold 32 of them and the 33rd push is the one that
  // forces the growth.
  ASSERT_EQ(g.matrixStack.size(), 192u);
  for (int i = 1; i <= 33; ++i) {
    PushMatrix();
    SetMatrix(1, 0, 0, 1, static_cast<float>(i), static_cast<float>(-i));
  }
  EXPECT_EQ(g.matrixStack.size(), 384u);
  EXPECT_EQ(g.stackDepth, 33 * 6);
  // A push saves the matrix in force before the new one is set, so the stack holds 0 to 32 while
  // 33 is current. The first pop therefore brings back 32, and the last the initial identity.
  for (int i = 32; i >= 0; --i) {
    PopMatrix();
    EXPECT_FLOAT_EQ(g.tx, static_cast<float>(i));
    EXPECT_FLOAT_EQ(g.ty, static_cast<float>(-i));
  }
  EXPECT_EQ(g.transformed, 0);
  EXPECT_EQ(g.matrixStack.size(), 384u) << "the stack never shrinks";
}

TEST_F(Module, EveryMatrixChangeMarksItDirtyAndIdentityIsNotTransformed) {
  // Cleared by hand so that the check below sees the mark made by SetMatrix and not one left from
  // initialisation.
  g.matrixDirty = 0;
  SetMatrix(1, 0, 0, 1, 0, 0);
  EXPECT_EQ(g.transformed, 0);
  EXPECT_EQ(g.matrixDirty, 1);
  Translate(3, 0);
  EXPECT_EQ(g.transformed, 1);
}

// Maps (x, y) through the context's matrix.
std::pair<float, float> Apply(const GraphicsContext& g, float x, float y) {
  return {g.a * x + g.c * y + g.tx, g.b * x + g.d * y + g.ty};
}

TEST_F(Module, ANewTransformActsBeforeTheOldMatrix) {
  Translate(100, 50);
  Scale(2, 3);
  // The point is scaled to (2, 3) first and then moved, giving (102, 53); the opposite order would
  // give (202, 153).
  auto [x, y] = Apply(g, 1, 1);
  EXPECT_FLOAT_EQ(x, 102);
  EXPECT_FLOAT_EQ(y, 53);

  // A positive angle turns counter-clockwise on the y-down screen: right becomes up.
  SetMatrix(1, 0, 0, 1, 0, 0);
  // Compared with a tolerance, since the cosine of 90 degrees need not come out as exactly zero in
  // floating point.
  Rotate(90);
  auto [rx, ry] = Apply(g, 10, 0);
  EXPECT_NEAR(rx, 0, 1e-5);
  EXPECT_NEAR(ry, -10, 1e-5);
}

TEST(DeviceGeometry, OvalSegmentsFollowTheOnScreenRadii) {
  struct Case {
    const char* name;
    float w, h;
    std::vector<float> matrix;  // empty: identity
    int segments;
  };
  // The count is the sum of the two truncated on-screen radii, brought down to a multiple of 4 and
  // held between 12 and 1024. For the small oval 2 + 2 = 4 rises to 12; for the scaled one each
  // radius of 50 becomes 100, giving 200.
  const std::vector<Case> cases = {
      {"small oval: the minimum", 4, 4, {}, 12},
      {"50 + 31 = 81, down to a multiple of 4", 100, 62, {}, 80},
      {"radii truncated before adding: 11 + 12 = 23 -> 20", 23.8f, 24.2f, {}, 20},
      {"negative sizes count by magnitude", -100, -62, {}, 80},
      {"huge: capped at one batch", 5000, 5000, {}, 1024},
      {"scaled twice", 100, 100, {2, 0, 0, 2, 0, 0}, 200},
      {"turned a quarter: radii swap axes, same sum", 100, 62, {0, -1, 1, 0, 0, 0}, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new device for each case starts with an empty batch and no matrix from the case before.
    gxtkGraphics device;
    if (!c.matrix.empty()) {
      device.SetMatrix(c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3], c.matrix[4], c.matrix[5]);
    }
    device.DrawOval(10, 20, c.w, c.h);
    EXPECT_EQ(device.BatchKind(), c.segments);
    EXPECT_EQ(device.BatchCount(), c.segments);
  }
}

TEST(DeviceGeometry, AnOvalStartsAtItsRightEdgeAndRunsCounterClockwise) {
  gxtkGraphics device;
  device.DrawOval(90, 95, 20, 10);  // centre (100, 100), radii 10 and 5
  // Radii 10 + 5 = 15 come down to 12 segments, so vertices are 30 degrees apart and index 3 is a
  // quarter turn from the start.
  ASSERT_EQ(device.BatchKind(), 12);
  const gxtkVertex* v = device.Vertices();
  EXPECT_FLOAT_EQ(v[0].x, 110);
  EXPECT_FLOAT_EQ(v[0].y, 100);
  EXPECT_NEAR(v[3].x, 100, 1e-4);  // a quarter turn on: the top
  EXPECT_NEAR(v[3].y, 95, 1e-4);
}

TEST(DeviceGeometry, PolygonsTakeWholePairsAndOnlyUpToOneBatch) {
  gxtkGraphics device;
  // Four whole pairs and a stray 99, which must not become a vertex.
  const std::vector<float> nine = {0, 0, 10, 0, 10, 10, 0, 10, 99};
  device.DrawPoly(nine);
  EXPECT_EQ(device.BatchKind(), 4);
  EXPECT_EQ(device.BatchCount(), 4);

  gxtkGraphics other;
  // A polygon over the limit is dropped whole, not cut to 1024 vertices; the next call holds no
  // complete pair.
  other.DrawPoly(std::vector<float>(2 * 1025, 1.0f));
  other.DrawPoly(std::vector<float>(1, 1.0f));
  EXPECT_EQ(other.BatchCount(), 0) << "1025 vertices and half a vertex draw nothing";
  other.DrawPoly(std::vector<float>(2 * 1024, 1.0f));
  EXPECT_EQ(other.BatchKind(), 1024);
}

TEST(DeviceGeometry, ColourIsPremultipliedAndPackedAsBytesRgba) {
  struct Case {
    float r, g, b, a;
    std::uint32_t packed;
  };
  // At alpha 0.5 the colour 200, 100, 50 is halved to 100, 50, 25, and alpha itself is 127.5
  // truncated to 127. Alpha sits in the top byte and red in the lowest.
  const Case cases[] = {
      {255, 255, 255, 1, 0xffffffffu},
      {200, 100, 50, 0.5f, (127u << 24) | (25u << 16) | (50u << 8) | 100u},
      {255, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    gxtkGraphics device;
    device.SetColor(c.r, c.g, c.b);
    device.SetAlpha(c.a);
    EXPECT_EQ(device.PackedColor(), c.packed);
    device.DrawRect(0, 0, 1, 1);
    // Looks at the vertex colour as it lies in memory, where a little-endian machine puts the
    // lowest byte of the packed value first.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&device.Vertices()[0].color);
    EXPECT_EQ(bytes[0], c.packed & 255) << "red is the first byte GL reads";
  }
}

}  // namespace
