// What the platform and the renderer tell each other about the window's back buffer:
// before a frame, how many frames old its contents are; after it, which part of it the
// frame repainted, so that the platform can present only that part.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Window pixels, y downward.
struct BackbufferRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// 1: the buffer holds the frame presented last; 0: unknown, nothing of it can be reused.
void SetBackbufferAge(int age);
int BackbufferAge();

// A frame repaints the whole buffer unless the renderer says otherwise; the platform
// marks each frame whole before drawing it.
void SetRepaintedWhole();
// Only these rectangles changed (none: the buffer already held this frame).
void SetRepainted(std::vector<BackbufferRect> rects);
bool RepaintedWhole();
const std::vector<BackbufferRect>& RepaintedRects();

// Merges the pair of rectangles whose bounding box adds the fewest pixels, again and
// again, while more than `limit` remain or some pair adds no more than `slack` pixels.
// The rectangles must not be empty; the result covers every one of them.
void MergeClosest(std::vector<BackbufferRect>& rects, std::size_t limit, long long slack);

// Each rectangle brought to the window costs a round trip to the X server besides its
// pixels; copying a few unchanged pixels of the back buffer too is harmless (it holds the
// whole frame), so close rectangles travel as their bounding box. A merge is made while
// the pixels it adds stay within `roundTripPixels`; the result covers every input.
std::vector<BackbufferRect> MergeForCopy(std::span<const BackbufferRect> rects, long long roundTripPixels);
