// The damage module without a window: each kind of record's bounds (rounded outward, a
// pixel of margin, clipped, images by frame size, handle, scale and rotation), which
// records count as changed between two lists, the merge of rectangles and the history
// a back buffer of some age is repaired from.
#include "game/app/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <random>

#include "framework/graphics/image.h"
#include "framework/graphics/surface.h"
#include "game/app/draw_record.h"

namespace {

// A record as the draw list appends it (a triangle's later points in rotation, size and
// frame), opaque.
DrawRecord Rec(float kind, float x, float y, float rotation, float sizeX, float sizeY, float frame) {
  DrawRecord r{};
  r.kind = kind;
  r.x = x;
  r.y = y;
  r.rotation = rotation;
  r.sizeX = sizeX;
  r.sizeY = sizeY;
  r.frame = frame;
  r.alpha = 1;
  return r;
}

std::shared_ptr<Image> MakeImage(int width, int height, int frames, int flags) {
  auto surface = std::make_shared<gxtkSurface>();
  surface->SetEmpty(width, height);
  auto image = std::make_shared<Image>();
  image->Init(surface, frames, flags);
  return image;
}

TEST(RecordBounds, CoverWhatEachKindDrawsWithAPixelToSpare) {
  std::array<std::shared_ptr<Image>, 4> banks{};
  banks[1] = MakeImage(80, 20, 4, Image::CenterHandle);  // 20 x 20 frames, handle in the middle
  banks[2] = MakeImage(30, 10, 1, 0);                    // handle at the top left
  // Virtual units are 2 pixels; images are drawn at half their size times that.
  const DamageView view{640, 480, 2, 2, 0.5f, banks};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    DrawRecord rec;
    DamageRect want;
  } cases[] = {
      {"rect, negative height", Rec(kRecordRect, 10, 20, 0, 30, -5, 0), {19, 29, 81, 41}},
      {"oval, negative radius", Rec(kRecordOval, 100, 100, 0, -10, 5, 0), {179, 189, 221, 211}},
      {"line ends on pixel centres", Rec(kRecordLine, 10, 10, 0, 5, 50, 0), {9, 19, 22, 102}},
      {"triangle", Rec(kRecordTriangle, 1, 2, 50, 3, 20, 40), {1, 3, 101, 81}},
      {"image about its centre", Rec(1, 100, 50, 0, 2, 2, 2), {179, 79, 221, 121}},
      {"image turned a quarter about its corner", Rec(2, 100, 50, 90, 1, 1, 0), {199, 69, 211, 101}},
      {"image mirrored", Rec(2, 100, 50, 0, -1, 1, 0), {169, 99, 201, 111}},
      {"clipped to the window", Rec(kRecordRect, -10, 200, 0, 20, 100, 0), {0, 399, 21, 480}},
      {"outside the window", Rec(kRecordRect, 400, 10, 0, 10, 10, 0), {}},
      {"frame past the last", Rec(1, 100, 50, 0, 1, 1, 4), {}},
      {"negative frame", Rec(1, 100, 50, 0, 1, 1, -1), {}},
      {"empty bank", Rec(3, 100, 50, 0, 1, 1, 0), {}},
      {"bank past the banks", Rec(7, 100, 50, 0, 1, 1, 0), {}},
      {"unknown shape code", Rec(-5, 100, 50, 0, 1, 1, 0), {}},
      {"not a number", Rec(kRecordRect, nan, 0, 0, 1, 1, 0), {0, 0, 640, 480}},
      {"infinite size", Rec(1, 0, 0, 0, std::numeric_limits<float>::infinity(), 1, 0), {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    const DamageRect got = RecordBounds(c.rec, view);
    EXPECT_EQ(got.Empty(), c.want.Empty()) << c.what;
    if (!c.want.Empty()) {
      EXPECT_EQ(got, c.want) << c.what;
    }
  }
  // A quarter turn in float is not exact: the bounds may grow by a pixel, never shrink.
  const DamageRect turned = RecordBounds(Rec(1, 100, 50, 90, 3, 1, 0), view);
  EXPECT_LE(turned.x0, 189);  // 60 x 20 pixels on its side: 20 wide, 60 high
  EXPECT_GE(turned.x0, 188);
  EXPECT_LE(turned.y0, 69);
  EXPECT_GE(turned.x1, 211);
  EXPECT_LE(turned.x1, 212);
  EXPECT_GE(turned.y1, 131);

  // Not finite where the replay never reads: bounds as usual; in a field it reads, such
  // as a colour: the whole window.
  DrawRecord unread = Rec(kRecordRect, 10, 20, 0, 30, 5, 0);
  unread.unused8 = unread.unused9 = unread.unused14 = nan;
  EXPECT_EQ(RecordBounds(unread, view), (DamageRect{19, 39, 81, 51}));
  DrawRecord colour = Rec(kRecordRect, 10, 20, 0, 30, 5, 0);
  colour.blue = nan;
  EXPECT_EQ(RecordBounds(colour, view), (DamageRect{0, 0, 640, 480}));
}

// Lists of records told apart by their x; bounds of record i are (i, 0, i + 1, 1) + 10 x.
struct Lists {
  std::vector<DrawRecord> records;
  std::vector<DamageRect> bounds;
  void Add(int x) {
    records.push_back(Rec(kRecordRect, static_cast<float>(x), 0, 0, 1, 1, 0));
    bounds.push_back({x * 10, 0, x * 10 + 1, 1});
  }
};

Lists Of(std::initializer_list<int> xs) {
  Lists l;
  for (int x : xs) l.Add(x);
  return l;
}

TEST(ListDamage, OnlyRecordsNotMatchedFromEitherEndCount) {
  struct Case {
    const char* what;
    Lists before, after;
    std::vector<int> damagedX;  // the x of each record whose bounds must be in the damage
  } cases[] = {
      {"the same", Of({1, 2, 3}), Of({1, 2, 3}), {}},
      {"one changed: old and new place", Of({1, 2, 3, 4}), Of({1, 9, 3, 4}), {2, 9}},
      {"one inserted in the middle", Of({1, 2, 3, 4}), Of({1, 2, 7, 3, 4}), {7}},
      {"one removed from the middle", Of({1, 2, 3, 4}), Of({1, 3, 4}), {2}},
      {"one more at the end", Of({1, 2}), Of({1, 2, 5}), {5}},
      {"all gone", Of({1, 2}), Of({}), {1, 2}},
      {"two swapped", Of({1, 2, 3, 4}), Of({1, 3, 2, 4}), {2, 3, 3, 2}},
      {"first and last changed, the middle alike", Of({1, 2, 3, 4}), Of({5, 2, 3, 6}), {1, 5, 4, 6}},
      {"one inserted, one changed after it", Of({1, 2, 3, 4}), Of({1, 7, 2, 8, 4}), {2, 3, 7, 2, 8}},
  };
  for (const Case& c : cases) {
    const std::vector<DamageRect> got =
        ListDamage(c.before.records, c.before.bounds, c.after.records, c.after.bounds);
    std::vector<int> xs;
    for (const DamageRect& r : got) xs.push_back(r.x0 / 10);
    std::sort(xs.begin(), xs.end());
    std::vector<int> want = c.damagedX;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(xs, want) << c.what;
  }
  // A float the replay never reads (field 8) still counts: a change is never missed.
  Lists a = Of({1, 2}), b = Of({1, 2});
  b.records[1].unused8 = 3;
  EXPECT_EQ(ListDamage(a.records, a.bounds, b.records, b.bounds).size(), 2u);
}

bool Covers(const std::vector<DamageRect>& rects, const DamageRect& r) {
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      bool in = false;
      for (const DamageRect& o : rects) in = in || (x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1);
      if (!in) return false;
    }
  }
  return true;
}

TEST(MergeDamage, FewRectanglesCoverEveryInputOrTheWholeWindow) {
  // Close ones join, far ones stay apart, nothing is no damage.
  Damage near = MergeDamage(std::vector<DamageRect>{{10, 10, 20, 20}, {22, 10, 30, 20}}, 640, 480);
  ASSERT_FALSE(near.full);
  EXPECT_EQ(near.rects, (std::vector<DamageRect>{{10, 10, 30, 20}}));
  Damage far = MergeDamage(std::vector<DamageRect>{{10, 10, 20, 20}, {500, 400, 510, 410}}, 640, 480);
  ASSERT_FALSE(far.full);
  EXPECT_EQ(far.rects.size(), 2u);
  Damage none = MergeDamage(std::vector<DamageRect>{{-30, 0, -1, 10}, {5, 5, 5, 9}}, 640, 480);
  EXPECT_FALSE(none.full);
  EXPECT_TRUE(none.rects.empty());
  // Most of the window: all of it.
  EXPECT_TRUE(MergeDamage(std::vector<DamageRect>{{0, 0, 640, 300}, {0, 300, 600, 480}}, 640, 480).full);

  // Scattered particles: at most the cap, and every one of them still repainted.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<DamageRect> in;
    const int n = 1 + static_cast<int>(rng() % 300);
    for (int i = 0; i < n; ++i) {
      const int x = static_cast<int>(rng() % 1300) - 10, y = static_cast<int>(rng() % 740) - 10;
      in.push_back({x, y, x + 1 + static_cast<int>(rng() % 12), y + 1 + static_cast<int>(rng() % 12)});
    }
    const Damage d = MergeDamage(in, 1280, 720);
    if (d.full) continue;
    EXPECT_LE(d.rects.size(), static_cast<std::size_t>(kMaxDamageRects));
    for (const DamageRect& r : in) {
      const DamageRect clipped{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, 1280),
                               std::min(r.y1, 720)};
      EXPECT_TRUE(Covers(d.rects, clipped)) << "round " << round;
    }
  }
}

TEST(Disjoint, OverlapsMergeUntilNoneRemainAndEveryPixelIsStillCovered) {
  struct Case {
    const char* name;
    std::vector<DamageRect> in, out;
  };
  const Case cases[] = {
      {"apart or only touching: kept", {{0, 0, 10, 10}, {10, 0, 20, 10}, {50, 50, 60, 60}},
       {{0, 0, 10, 10}, {10, 0, 20, 10}, {50, 50, 60, 60}}},
      {"an overlap: the union", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
      // The union of the last two reaches the first, which neither did alone.
      {"a union reaching another", {{0, 12, 4, 16}, {0, 0, 10, 10}, {8, 8, 20, 20}}, {{0, 0, 20, 20}}},
      {"empty ones dropped", {{3, 3, 3, 9}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Disjoint(c.in), c.out) << c.name;

  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    std::vector<DamageRect> in;
    for (int i = 0; i < 1 + static_cast<int>(rng() % 40); ++i) {
      const int x = static_cast<int>(rng() % 300), y = static_cast<int>(rng() % 200);
      in.push_back({x, y, x + 1 + static_cast<int>(rng() % 40), y + 1 + static_cast<int>(rng() % 40)});
    }
    const std::vector<DamageRect> out = Disjoint(in);
    for (std::size_t i = 0; i < out.size(); ++i) {
      for (std::size_t j = i + 1; j < out.size(); ++j) EXPECT_FALSE(out[i].Intersects(out[j])) << round;
    }
    for (const DamageRect& r : in) EXPECT_TRUE(Covers(out, r)) << round;
  }
}

TEST(DamageHistory, ABufferIsRepairedFromTheDamageOfEveryFrameSinceItWasDrawn) {
  DamageHistory h;
  const auto rects = [](std::initializer_list<DamageRect> r) { return Damage{false, r}; };
  EXPECT_TRUE(h.Since(1, 640, 480).full) << "nothing drawn yet";
  h.Push({});  // the first frame: drawn whole
  h.Push(rects({{0, 0, 10, 10}}));
  h.Push(rects({{300, 300, 310, 310}}));
  h.Push(rects({}));
  EXPECT_TRUE(h.Since(1, 640, 480).rects.empty()) << "nothing changed since the last frame";
  const Damage two = h.Since(2, 640, 480);
  ASSERT_FALSE(two.full);
  EXPECT_TRUE(Covers(two.rects, {300, 300, 310, 310}));
  EXPECT_FALSE(Covers(two.rects, {0, 0, 10, 10}));
  const Damage three = h.Since(3, 640, 480);
  ASSERT_FALSE(three.full);
  EXPECT_TRUE(Covers(three.rects, {300, 300, 310, 310}));
  EXPECT_TRUE(Covers(three.rects, {0, 0, 10, 10}));
  EXPECT_TRUE(h.Since(4, 640, 480).full) << "reaches the whole redraw";
  EXPECT_TRUE(h.Since(0, 640, 480).full) << "age unknown";
  h.Push(rects({{1, 1, 2, 2}}));  // the whole redraw drops out of the history
  EXPECT_FALSE(h.Since(4, 640, 480).full);
  EXPECT_TRUE(h.Since(5, 640, 480).full) << "older than the history";
}

}  // namespace
