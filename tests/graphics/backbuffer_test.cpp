// The rectangles a frame is copied to the window as: every repainted pixel is copied,
// and close rectangles go as one.
#include "framework/graphics/backbuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The right and bottom edges are exclusive: {0, 0, 10, 10} covers columns 0 to 9. A rectangle with
// zero or negative width or height therefore covers nothing.
bool Covers(const std::vector<BackbufferRect>& out, int x, int y) {
  for (const BackbufferRect& r : out) {
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  }
  return false;
}

// The cast widens before the multiplication, so a large area cannot overflow int. Overlapping
// rectangles are counted once each, so overlap in the result shows up as added pixels.
long long Pixels(const std::vector<BackbufferRect>& rects) {
  long long n = 0;
  for (const BackbufferRect& r : rects) n += static_cast<long long>(r.w) * r.h;
  return n;
}

}  // namespace

TEST(MergeForCopy, EveryRepaintedPixelIsCopiedInFewerRectanglesWhenThatIsCheaper) {
  struct Case {
    const char* what;
    std::vector<BackbufferRect> in;
    // Passed on as the number of extra pixels a merge may cost. The three stars cover 48 pixels
    // and their bounding box 12 x 12 = 144, so joining them adds 96, within 200.
    long long roundTrip;
    std::size_t count;  // rectangles copied
  };
  const Case cases[] = {
      {"nothing", {}, 1000, 0},
      {"empty ones are dropped", {{5, 5, 0, 4}, {1, 1, 3, -2}}, 1000, 0},
      {"touching: no pixel added", {{0, 0, 10, 10}, {10, 0, 10, 10}}, 0, 1},
      {"close stars", {{0, 0, 4, 4}, {8, 0, 4, 4}, {0, 8, 4, 4}}, 200, 1},
      {"far apart stay apart", {{0, 0, 4, 4}, {600, 400, 4, 4}}, 256 * 256, 2},
      {"only the close pair", {{0, 0, 4, 4}, {6, 0, 4, 4}, {600, 400, 4, 4}}, 100, 2},
      {"no merging allowed", {{0, 0, 4, 4}, {6, 0, 4, 4}}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<BackbufferRect> out = MergeForCopy(c.in, c.roundTrip);
    EXPECT_EQ(out.size(), c.count);
    for (const BackbufferRect& r : c.in) {
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) ASSERT_TRUE(Covers(out, x, y)) << x << ", " << y;
      }
    }
    // A merge adds no more pixels than a copy is worth.
    long long in = 0;
    // Empty rectangles count as zero; {1, 1, 3, -2} would otherwise take 6 off the sum.
    for (const BackbufferRect& r : c.in) in += r.w > 0 && r.h > 0 ? static_cast<long long>(r.w) * r.h : 0;
    EXPECT_LE(Pixels(out) - in, c.roundTrip * static_cast<long long>(c.in.size()));
  }
}
