// The draw list's record and the state records are appended with: the game appends
// fixed-size records of 15 floats and OnRender replays them; the damage tracking, tests
// and benchmarks read them back by these field names. A record's kind is an image bank
// (0..99) or one of the shape codes below.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <type_traits>

inline constexpr int kDrawRecordFloats = 15;
// Room for 2500 records; at most 2499 are appended a frame (a record is dropped while
// that many are in use).
inline constexpr int kDrawListRecords = 2500;
inline constexpr int kDrawListLimit = 2499;
inline constexpr float kRecordRect = -3717;
inline constexpr float kRecordOval = -3716;
inline constexpr float kRecordLine = -3715;
inline constexpr float kRecordTriangle = -3714;

// One record, 15 floats in this order. Images, rectangles and ovals use the fields as
// named; a line keeps its second point in sizeX/sizeY, and a triangle's three points take
// x, y, rotation, sizeX, sizeY and frame in order (the accessors below name them).
struct DrawRecord {
  float kind;      // image bank, or kRecordRect/Oval/Line/Triangle
  float x, y;      // position, or first point
  float rotation;  // degrees; images only
  float sizeX;     // image scale, rectangle width, oval radius
  float sizeY;
  float frame;  // images only
  float alpha;
  // Never written: they keep what an earlier record left there, and the replay ignores
  // them.
  float unused8, unused9;
  float red, green, blue;  // 0..255
  float blend;             // the blend selector at the time; the replay always blends
  float unused14;

  float LineX2() const { return sizeX; }
  float LineY2() const { return sizeY; }
  float TriangleX2() const { return rotation; }
  float TriangleY2() const { return sizeX; }
  float TriangleX3() const { return sizeY; }
  float TriangleY3() const { return frame; }

  // The 15 floats in layout order.
  std::array<float, kDrawRecordFloats> Floats() const {
    return std::bit_cast<std::array<float, kDrawRecordFloats>>(*this);
  }
};
// The layout the list has always had: 15 floats, no padding, copied bit for bit.
static_assert(sizeof(DrawRecord) == kDrawRecordFloats * sizeof(float));
static_assert(std::is_standard_layout_v<DrawRecord> && std::is_trivially_copyable_v<DrawRecord>);
static_assert(offsetof(DrawRecord, x) == 1 * sizeof(float) &&
              offsetof(DrawRecord, alpha) == 7 * sizeof(float) &&
              offsetof(DrawRecord, red) == 10 * sizeof(float) &&
              offsetof(DrawRecord, unused14) == 14 * sizeof(float));

// What the next appended records take besides their own arguments: SetSize, SetRot,
// SetCol, Alpha and Ink change it, CLS2D resets it. It is the game's pen while it builds
// the list; the graphics module's colour, alpha and blend are the device's while the
// list is replayed.
struct DrawState {
  float sizeX = 0, sizeY = 0;
  float rotation = 0;
  float red = 0, green = 0, blue = 0;
  float alpha = 0;
  int blend = 0;
};
