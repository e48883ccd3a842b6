// Picture loading over any bytes: the row-by-row decoding that LoadSurface and the
// textures try first, then DecodeImageFile on the same stream, as the platform's
// LoadImageData calls it once the file is open, then the surface taking the pixels
// (premultiplication) as LoadSurface does. A result must have a size within the limit
// and a block of exactly width x height x depth bytes. Both paths are one decoder: they
// take the same pictures (the rows refuse only interlaced ones) with the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/graphics/image_decode.h"
#include "framework/graphics/surface.h"
#include "fuzz/fuzz_streams.h"

namespace {
volatile unsigned sink;

// Pictures up to this many bytes keep their rows for the comparison.
constexpr std::size_t kKeptBytes = 1 << 22;

class Rows : public ImageRowSink {
 public:
  bool Begin(int w, int h, int d) override {
    if (begun || w <= 0 || h <= 0 || d < 1 || d > 4 || static_cast<long long>(w) * h > kMaxImagePixels)
      std::abort();
    begun = true;
    rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(d);
    height = h;
    keep = rowBytes * static_cast<std::size_t>(h) <= kKeptBytes;
    return true;
  }
  void Row(int y, unsigned char* pixels) override {
    if (!begun || y != rows || y >= height) std::abort();
    ++rows;
    if (keep)
      bytes.insert(bytes.end(), pixels, pixels + rowBytes);
    else
      sink = Touch(pixels, rowBytes);
  }
  bool begun = false, keep = false;
  int rows = 0, height = 0;
  std::size_t rowBytes = 0;
  std::vector<unsigned char> bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzStream f = OpenMemory(data, size);
  if (!f) return 0;
  Rows rows;
  const bool streamed = StreamImageFile(f.get(), rows);
  if (streamed && rows.rows != rows.height) std::abort();
  int width = -1, height = -1, depth = -1;
  unsigned char* pixels = DecodeImageFile(f.get(), &width, &height, &depth);
  if (streamed && !pixels) std::abort();
  if (!pixels) return 0;
  // The interlace method, the last byte of the header chunk libpng needs first.
  const bool interlaced = size > 28 && data[28] != 0;
  if (!streamed && !interlaced) std::abort();
  if (width <= 0 || height <= 0 || depth < 1 || depth > 4) std::abort();
  if (static_cast<long long>(width) * height > kMaxImagePixels) std::abort();
  const std::size_t bytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(depth);
  sink = Touch(pixels, bytes);
  if (streamed && rows.keep &&
      (rows.bytes.size() != bytes || std::memcmp(rows.bytes.data(), pixels, bytes) != 0))
    std::abort();

  gxtkSurface surface;  // no window: the texture is never made
  surface.SetData(pixels, width, height, depth);
  if (surface.Width() != width || surface.Height() != height || surface.Depth() != depth) std::abort();
  sink = Touch(surface.Data(), bytes);
  return 0;
}
