// What the platform and the renderer tell each other about the window's back buffer:
// before a frame, how many frames old its contents are; after it, which part of it the
// frame repainted, so that the platform can present only that part.
#pragma once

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
