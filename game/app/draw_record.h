// The draw list's record layout: the game appends fixed-size records of floats and
// OnRender replays them; tests and benchmarks read them back by these field names.
// A record's kind is an image bank (0..99) or one of the shape codes below.
#pragma once

// 15 floats per record, at most 2499 records a frame (a record is dropped when more
// than 37484 floats are in use).
inline constexpr int kDrawRecordFloats = 15;
inline constexpr int kDrawListFloats = 37500;
inline constexpr int kDrawListLimit = 37484;  // a record is appended only while drawCount <= this
inline constexpr float kRecordRect = -3717;
inline constexpr float kRecordOval = -3716;
inline constexpr float kRecordLine = -3715;
inline constexpr float kRecordTriangle = -3714;

namespace DrawField {
inline constexpr int kKind = 0;  // image bank, or kRecordRect/Oval/Line/Triangle
inline constexpr int kX = 1;
inline constexpr int kY = 2;
inline constexpr int kRotation = 3;  // degrees; images only
inline constexpr int kSizeX = 4;     // image scale, rectangle width, oval radius
inline constexpr int kSizeY = 5;
inline constexpr int kFrame = 6;  // images only
// A line keeps its second point where the others keep their size.
inline constexpr int kX2 = kSizeX;
inline constexpr int kY2 = kSizeY;
// A triangle's three points take fields 1..6 in order.
inline constexpr int kTriangleX2 = 3, kTriangleY2 = 4, kTriangleX3 = 5, kTriangleY3 = 6;
inline constexpr int kAlpha = 7;
// Fields 8, 9 and 14 are never written: they keep what an earlier record left there.
inline constexpr int kRed = 10;
inline constexpr int kGreen = 11;
inline constexpr int kBlue = 12;
inline constexpr int kBlend = 13;
}  // namespace DrawField
