// The scoring rule: what a clear is worth. Every place that turns cleared cells into
// points asks here, so the rule has one home.
#pragma once

// Points for `cells` blocks cleared at once (overlapping rectangles count each cell
// once): 5 x cells², so one big clear beats the same cells cleared piecemeal.
constexpr int ClearPoints(int cells) {
  return 5 * cells * cells;
}
