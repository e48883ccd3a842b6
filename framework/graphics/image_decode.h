// Picture decoding for surfaces: PNG files, into 8-bit pixels with the file's own
// channel count, whole or row by row. No GL here, so loaders and tests can use it
// without a window.
#pragma once

#include <cstdio>

// Pictures larger than this many pixels are refused rather than allocated.
inline constexpr long long kMaxImagePixels = 8192LL * 8192LL;

// Decodes the picture in `file` from its current position. Returns pixel bytes (rows
// top-down, *depth bytes per pixel, depth 1-4) to be released with free(), and fills
// width, height and depth; null when the file is not a PNG picture stb_image can decode,
// or when one of its chunks claims more bytes than the file holds.
unsigned char* DecodeImageFile(std::FILE* file, int* width, int* height, int* depth);

// Receives a picture's rows as they are decoded, so that no copy of the whole picture
// is ever made.
class ImageRowSink {
 public:
  virtual ~ImageRowSink() = default;
  // The picture's size and channel count, before any row; false stops the decoding.
  virtual bool Begin(int width, int height, int depth) = 0;
  // Row y, top-down, width * depth bytes, the same bytes DecodeImageFile gives; the
  // sink may change them.
  virtual void Row(int y, unsigned char* pixels) = 0;
};

// Decodes like DecodeImageFile but hands the rows to `sink` one at a time, through
// libpng. Only for layouts whose rows are final as soon as they are read (8 bits per
// channel, grey, grey and alpha, RGB or RGBA, not interlaced, no transparency chunk);
// false for any other, for any damage libpng sees and when the sink refuses, and the
// caller then decodes the whole picture with DecodeImageFile, which has the last word.
// Rows may have reached the sink before a late failure. The file position is restored.
bool StreamImageFile(std::FILE* file, ImageRowSink& sink);
