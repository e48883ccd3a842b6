// Picture decoding for surfaces: PNG files, into 8-bit pixels with the file's own
// channel count. No GL here, so loaders and tests can use it without a window.
#pragma once

#include <cstdio>

// Pictures larger than this many pixels are refused rather than allocated.
inline constexpr long long kMaxImagePixels = 8192LL * 8192LL;

// Decodes the picture in `file` from its current position. Returns pixel bytes (rows
// top-down, *depth bytes per pixel, depth 1-4) to be released with free(), and fills
// width, height and depth; null when the file is not a PNG picture stb_image can decode,
// or when one of its chunks claims more bytes than the file holds.
unsigned char* DecodeImageFile(std::FILE* file, int* width, int* height, int* depth);
