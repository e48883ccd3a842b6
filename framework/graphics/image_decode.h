// Picture decoding for surfaces: PNG files, into 8-bit pixels with the file's own
// channel count, whole or row by row. No GL here, so loaders and tests can use it
// without a window.
#pragma once

#include <cstdio>

// Pictures larger than this many pixels are refused rather than allocated.
inline constexpr long long kMaxImagePixels = 8192LL * 8192LL;

// Decodes the PNG picture in `file` from its current position. Returns 8-bit pixel bytes
// (rows top-down, *depth bytes per pixel: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA; a
// palette or a transparency chunk gives RGB or RGBA, 16-bit samples are rounded) to be
// released with free(), and fills width, height and depth. Null for anything libpng
// refuses (a cut file, a chunk whose check value is wrong, a damaged image stream) and
// for pictures past kMaxImagePixels.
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

// Decodes like DecodeImageFile, with the same bytes, but hands the rows to `sink` one at
// a time. False for an interlaced picture (its rows are final only after the last
// pass: the caller then decodes it whole with DecodeImageFile), for anything
// DecodeImageFile refuses and when the sink refuses. Rows may have reached the sink
// before a late failure. The file position is restored.
bool StreamImageFile(std::FILE* file, ImageRowSink& sink);
