// Damage tracking for the draw list: the window pixels each record can touch, the
// records that changed between two frames, and the damage of the last few frames, so a
// render repaints only the part of a reused back buffer that is out of date.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

class Image;
struct DrawRecord;

// Window pixels [x0, x1) x [y0, y1), y downward.
struct DamageRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool Intersects(const DamageRect& o) const {
    return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  bool operator==(const DamageRect&) const = default;
};
DamageRect Union(const DamageRect& a, const DamageRect& b);

// What a record's pixels follow from besides its own floats.
struct DamageView {
  int width = 0, height = 0;     // the window
  float scaleX = 1, scaleY = 1;  // virtual units to window pixels
  float imageScale = 1;          // the picture level's factor on image sizes
  std::span<const std::shared_ptr<Image>> banks;
};

// The window pixels a record can change (rounded outward, a pixel of margin for
// filtering and line rasterisation), clipped to the window; empty when it draws nothing.
// A record whose floats are not finite may touch anything: the whole window.
DamageRect RecordBounds(const DrawRecord& record, const DamageView& view);

// Where two lists differ: for lists of one length, the old and new bounds of each pair
// of records that differ; otherwise those of every record between the part alike from
// the start and the part alike from the end. `beforeBounds` and `afterBounds` are each
// record's RecordBounds. Every pixel outside the result is drawn by the same records in
// the same order in both frames.
std::vector<DamageRect> ListDamage(std::span<const DrawRecord> before,
                                   std::span<const DamageRect> beforeBounds,
                                   std::span<const DrawRecord> after,
                                   std::span<const DamageRect> afterBounds);

// A frame's damage: the whole window, or a few rectangles (none: nothing changed).
struct Damage {
  bool full = true;
  std::vector<DamageRect> rects;
};

// At most this many rectangles are repainted one by one; beyond it the closest merge.
// Drifting stars scatter small changes over the whole window: with a few rectangles
// their unions cover much of it, with a few dozen a tenth.
inline constexpr int kMaxDamageRects = 32;
// Rectangles closer than this much wasted area are merged: each one costs a pass over
// the list and a flush, which outweighs repainting a few unchanged pixels.
inline constexpr long long kMergeSlack = 48 * 48;
// Damage covering more than this share of the window repaints all of it.
inline constexpr double kFullShare = 0.6;

Damage MergeDamage(std::span<const DamageRect> rects, int width, int height);

// Whether `outer` holds every pixel of `inner`.
bool Contains(const DamageRect& outer, const DamageRect& inner);

// The rectangles with every overlapping pair merged into their union, until none
// overlap: the damage replay draws a record once in each rectangle it reaches.
std::vector<DamageRect> Disjoint(std::span<const DamageRect> rects);

// The damage of the frames drawn last, newest first, so that a back buffer drawn `age`
// frames ago can be brought up to date.
class DamageHistory {
 public:
  // Older buffers than this are repainted whole.
  static constexpr int kFrames = 4;
  void Push(Damage damage);
  // What to repaint in a buffer that shows the frame drawn `age` frames before the one
  // pushed last: the union of the newest `age` entries. Age 0 (unknown) or beyond the
  // history: the whole window.
  Damage Since(int age, int width, int height) const;

 private:
  std::array<Damage, kFrames> entries;
  int count = 0;
  int newest = 0;
};
