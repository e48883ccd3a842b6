// The back buffer's age and the repainted part of the last frame: one window at a time
// in a process, so plain file-level state like the device's other platform reports.
#include "framework/graphics/backbuffer.h"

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
