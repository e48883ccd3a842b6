// A window screenshot read back from a PNG, with the few measures the end-to-end tests
// compare screens by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows top-down, 3 bytes a pixel

  bool Load(const std::string& pngPath);
  // Mean luminance (0-255) over the rectangle, or the whole picture.
  double MeanLuma(int x = 0, int y = 0, int w = -1, int h = -1) const;
  // Mean of each colour channel over the rectangle.
  void MeanRgb(int x, int y, int w, int h, double& r, double& g, double& b) const;
  // Share of pixels (0-1) that differ by more than `threshold` in some channel.
  double DifferenceFrom(const Shot& other, int threshold = 24) const;
};
