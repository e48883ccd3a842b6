// Record bounds, list differences and the merge of damage rectangles. The bounds follow
// what OnRender hands the graphics module for each kind of record; if one of them draws
// beyond its bounds, a partial repaint leaves stale pixels there.
#include "game/app/damage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/graphics/backbuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/surface.h"
#include "framework/runtime/angles.h"
#include "game/app/draw_record.h"

namespace {

// Float window coordinates of what a record covers.
struct Box {
  float x0 = std::numeric_limits<float>::infinity(), y0 = x0;
  float x1 = -x0, y1 = -x0;
  void Add(float x, float y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

DamageRect Clip(const DamageRect& r, int width, int height) {
  return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
}

DamageRect WholeWindow(const DamageView& view) {
  return {0, 0, view.width, view.height};
}

// Rounded outward with a pixel to spare on each side.
DamageRect Outward(const Box& b, const DamageView& view) {
  if (!(std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1))) {
    return WholeWindow(view);
  }
  // Far outside the window: clamp before converting so the int cannot overflow.
  const auto pixel = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
  const DamageRect r{pixel(std::floor(b.x0)) - 1, pixel(std::floor(b.y0)) - 1, pixel(std::ceil(b.x1)) + 1,
                     pixel(std::ceil(b.y1)) + 1};
  return Clip(r, view.width, view.height);
}

// The quad DrawImage2 draws: the frame about its handle, scaled, turned and moved.
Box ImageBox(const DrawRecord& rec, const DamageView& view) {
  Box box;
  const float kind = rec.kind;
  if (!(kind >= 0 && kind < static_cast<float>(view.banks.size()))) return box;
  const Image* image = view.banks[static_cast<std::size_t>(kind)].get();
  const float f = rec.frame;
  const int frame = f >= 0 && f < 1e9f ? static_cast<int>(f) : -1;
  if (!image || !image->surface || frame < 0 || frame >= image->Frames()) return box;
  const bool whole = (image->flags & Image::WholeSurface) != 0;
  const auto w = static_cast<float>(whole ? image->surface->Width() : image->width);
  const auto h = static_cast<float>(whole ? image->surface->Height() : image->height);
  const float x = view.scaleX * rec.x, y = view.scaleY * rec.y;
  const float sx = rec.sizeX * view.scaleX * view.imageScale, sy = rec.sizeY * view.scaleY * view.imageScale;
  const double r = static_cast<double>(rec.rotation * kD2R);
  const auto cr = static_cast<float>(std::cos(r)), sr = static_cast<float>(std::sin(r));
  for (const float px : {0.0f, w}) {
    for (const float py : {0.0f, h}) {
      const float u = (px - image->handleX) * sx, v = (py - image->handleY) * sy;
      box.Add(x + cr * u + sr * v, y - sr * u + cr * v);
    }
  }
  return box;
}

Box ShapeBox(const DrawRecord& rec, const DamageView& view) {
  const float sx = view.scaleX, sy = view.scaleY;
  const float kind = rec.kind;
  Box box;
  if (kind == kRecordRect) {
    box.Add(sx * rec.x, sy * rec.y);
    box.Add(sx * rec.x + rec.sizeX * sx, sy * rec.y + rec.sizeY * sy);
  } else if (kind == kRecordOval) {
    const float rx = std::fabs(rec.sizeX * sx), ry = std::fabs(rec.sizeY * sy);
    box.Add(sx * rec.x - rx, sy * rec.y - ry);
    box.Add(sx * rec.x + rx, sy * rec.y + ry);
  } else if (kind == kRecordLine) {
    // The device moves line ends onto pixel centres.
    box.Add(sx * rec.x + 0.5f, sy * rec.y + 0.5f);
    box.Add(sx * rec.LineX2() + 0.5f, sy * rec.LineY2() + 0.5f);
  } else if (kind == kRecordTriangle) {
    box.Add(sx * rec.x, sy * rec.y);
    box.Add(sx * rec.TriangleX2(), sy * rec.TriangleY2());
    box.Add(sx * rec.TriangleX3(), sy * rec.TriangleY3());
  }
  return box;
}

bool SameRecord(const DrawRecord& a, const DrawRecord& b) {
  // Bit for bit: a NaN that stays a NaN is no change, and -0 against 0 may be one.
  using Bits = std::array<std::uint32_t, kDrawRecordFloats>;
  return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

long long Waste(const DamageRect& a, const DamageRect& b) {
  return Union(a, b).Area() - a.Area() - b.Area();
}

// The merge of the closest pairs is the back buffer's (backbuffer.h), on its rectangles.
void MergeClosest(std::vector<DamageRect>& rects, std::size_t limit) {
  std::vector<BackbufferRect> boxes;
  boxes.reserve(rects.size());
  for (const DamageRect& r : rects) boxes.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
  ::MergeClosest(boxes, limit, kMergeSlack);
  rects.clear();
  for (const BackbufferRect& b : boxes) rects.push_back({b.x, b.y, b.x + b.w, b.y + b.h});
}

}  // namespace

DamageRect Union(const DamageRect& a, const DamageRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

DamageRect RecordBounds(const DrawRecord& rec, const DamageView& view) {
  // Every field the replay reads (the unused ones it never does).
  for (const float v : {rec.kind, rec.x, rec.y, rec.rotation, rec.sizeX, rec.sizeY, rec.frame, rec.alpha,
                        rec.red, rec.green, rec.blue, rec.blend}) {
    if (!std::isfinite(v)) return WholeWindow(view);
  }
  const float kind = rec.kind;
  const Box box = kind >= 0 ? ImageBox(rec, view) : ShapeBox(rec, view);
  if (box.x0 > box.x1) return {};  // draws nothing
  return Outward(box, view);
}

std::vector<DamageRect> ListDamage(std::span<const DrawRecord> before,
                                   std::span<const DamageRect> beforeBounds,
                                   std::span<const DrawRecord> after,
                                   std::span<const DamageRect> afterBounds) {
  const std::size_t nb = beforeBounds.size(), na = afterBounds.size();
  // A record added or removed in the middle (a burst, a rising score) leaves the
  // records after it alike but shifted: they are matched from the end.
  std::size_t head = 0;
  while (head < nb && head < na && SameRecord(before[head], after[head])) ++head;
  std::size_t tail = 0;
  while (tail < nb - head && tail < na - head && SameRecord(before[nb - 1 - tail], after[na - 1 - tail])) {
    ++tail;
  }
  std::vector<DamageRect> out;
  const auto add = [&out](const DamageRect& r) {
    if (!r.Empty()) out.push_back(r);
  };
  if (nb == na) {
    // Aligned records (stars drifting before an unchanged board and a score after it):
    // only the pairs that differ.
    for (std::size_t i = head; i < nb - tail; ++i) {
      if (SameRecord(before[i], after[i])) continue;
      add(beforeBounds[i]);
      add(afterBounds[i]);
    }
    return out;
  }
  for (std::size_t i = head; i < nb - tail; ++i) add(beforeBounds[i]);
  for (std::size_t i = head; i < na - tail; ++i) add(afterBounds[i]);
  return out;
}

Damage MergeDamage(std::span<const DamageRect> rects, int width, int height) {
  // Each rectangle joins the kept one it wastes least with, or stays apart while there
  // is room; a list of a thousand particles so costs a thousand short scans.
  constexpr std::size_t kKept = 2 * kMaxDamageRects;
  std::vector<DamageRect> kept;
  for (const DamageRect& in : rects) {
    const DamageRect r = Clip(in, width, height);
    if (r.Empty()) continue;
    std::size_t best = kept.size();
    long long bestWaste = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const long long w = Waste(kept[i], r);
      if (w < bestWaste) bestWaste = w, best = i;
    }
    if (best < kept.size() && (bestWaste <= kMergeSlack || kept.size() >= kKept)) {
      kept[best] = Union(kept[best], r);
    } else {
      kept.push_back(r);
    }
  }
  MergeClosest(kept, kMaxDamageRects);
  long long area = 0;
  for (const DamageRect& r : kept) area += r.Area();
  if (static_cast<double>(area) > kFullShare * static_cast<double>(width) * static_cast<double>(height)) {
    return {};
  }
  return {false, std::move(kept)};
}

bool Contains(const DamageRect& outer, const DamageRect& inner) {
  return !inner.Empty() && inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

std::vector<DamageRect> Disjoint(std::span<const DamageRect> rects) {
  std::vector<DamageRect> out;
  for (const DamageRect& in : rects) {
    if (in.Empty()) continue;
    // A union can reach rectangles its parts did not: merge until it overlaps none.
    DamageRect r = in;
    for (bool merged = true; merged;) {
      merged = false;
      for (std::size_t i = 0; i < out.size(); ++i) {
        if (!out[i].Intersects(r)) continue;
        r = Union(r, out[i]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
    out.push_back(r);
  }
  return out;
}

void DamageHistory::Push(Damage damage) {
  newest = (newest + 1) % kFrames;
  entries[static_cast<std::size_t>(newest)] = std::move(damage);
  count = std::min(count + 1, kFrames);
}

Damage DamageHistory::Since(int age, int width, int height) const {
  if (age <= 0 || age > count) return {};
  std::vector<DamageRect> all;
  for (int i = 0; i < age; ++i) {
    const Damage& d = entries[static_cast<std::size_t>((newest - i + kFrames) % kFrames)];
    if (d.full) return {};
    all.insert(all.end(), d.rects.begin(), d.rects.end());
  }
  if (age == 1) return {false, std::move(all)};  // merged when pushed
  return MergeDamage(all, width, height);
}
