// The back buffer's age and the repainted part of the last frame: one window at a time
// in a process, so plain file-level state like the device's other platform reports.
#include "framework/graphics/backbuffer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

int age = 0;
bool whole = true;
std::vector<BackbufferRect> rects;

}  // namespace

void SetBackbufferAge(int value) {
  age = value;
}

int BackbufferAge() {
  return age;
}

void SetRepaintedWhole() {
  whole = true;
  rects.clear();
}

void SetRepainted(std::vector<BackbufferRect> value) {
  whole = false;
  rects = std::move(value);
}

bool RepaintedWhole() {
  return whole;
}

const std::vector<BackbufferRect>& RepaintedRects() {
  return rects;
}

namespace {

long long Area(const BackbufferRect& r) {
  return static_cast<long long>(r.w) * r.h;
}

BackbufferRect Bounds(const BackbufferRect& a, const BackbufferRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void MergeClosest(std::vector<BackbufferRect>& rects, std::size_t limit, long long slack) {
  // Closest pair first; a few dozen rectangles at most, so the square scan is cheap.
  while (rects.size() > 1) {
    long long best = std::numeric_limits<long long>::max();
    std::size_t bi = 0, bj = 1;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long long added = Area(Bounds(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
        if (added < best) best = added, bi = i, bj = j;
      }
    }
    if (rects.size() <= limit && best > slack) return;
    rects[bi] = Bounds(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

std::vector<BackbufferRect> MergeForCopy(std::span<const BackbufferRect> rects, long long roundTripPixels) {
  std::vector<BackbufferRect> out;
  for (const BackbufferRect& r : rects) {
    if (r.w > 0 && r.h > 0) out.push_back(r);
  }
  MergeClosest(out, std::numeric_limits<std::size_t>::max(), roundTripPixels);
  return out;
}
