/*
 * Decodes a PNG into packed RGB bytes and measures it by averages over rectangles and by pixel
 * differences. Load has to succeed before the measures mean anything.
 */
#include "tests/support/screenshot.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>

bool Shot::Load(const std::string& pngPath) {
  int n = 0;
  // Asking for 3 channels makes stb convert grey or alpha pictures, so a pixel is 3 bytes whatever
  // the file holds.
  unsigned char* data = stbi_load(pngPath.c_str(), &width, &height, &n, 3);
  if (!data) return false;
  rgb.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  stbi_image_free(data);
  return true;
}

void Shot::MeanRgb(int x, int y, int w, int h, double& r, double& g, double& b) const {
  r = g = b = 0;
  // The rectangle is clipped to the picture; if nothing is left of it, the means stay 0.
  int x1 = std::min(width, x + w), y1 = std::min(height, y + h);
  long count = 0;
  for (int yy = std::max(0, y); yy < y1; ++yy) {
    for (int xx = std::max(0, x); xx < x1; ++xx) {
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(xx)) * 3];
      r += p[0];
      g += p[1];
      b += p[2];
      ++count;
    }
  }
  if (count > 0) {
    r /= static_cast<double>(count);
    g /= static_cast<double>(count);
    b /= static_cast<double>(count);
  }
}

double Shot::MeanLuma(int x, int y, int w, int h) const {
  if (w < 0) w = width;
  if (h < 0) h = height;
  double r, g, b;
  MeanRgb(x, y, w, h, r, g, b);
  return 0.299 * r + 0.587 * g + 0.114 * b;
}

double Shot::DifferenceFrom(const Shot& other, int threshold) const {
  // Pictures of different sizes, or an empty one, count as wholly different.
  if (other.width != width || other.height != height || rgb.empty()) return 1.0;
  long differing = 0;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (std::abs(static_cast<int>(rgb[i + c]) - static_cast<int>(other.rgb[i + c])) > threshold) {
        ++differing;
        // One channel over the threshold is enough, and stopping here counts the pixel once.
        break;
      }
    }
  }
  return static_cast<double>(differing) / static_cast<double>(rgb.size() / 3);
}
