// Picture loading over any bytes: DecodeImageFile on an open stream, as the platform's
// LoadImageData calls it once the file is open, then the surface taking the pixels
// (premultiplication) as LoadSurface does. A result must have a size within the limit
// and a block of exactly width x height x depth bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/graphics/image_decode.h"
#include "framework/graphics/surface.h"
#include "fuzz/fuzz_streams.h"

namespace {
volatile unsigned sink;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzStream f = OpenMemory(data, size);
  if (!f) return 0;
  int width = -1, height = -1, depth = -1;
  unsigned char* pixels = DecodeImageFile(f.get(), &width, &height, &depth);
  if (!pixels) return 0;
  if (width <= 0 || height <= 0 || depth < 1 || depth > 4) std::abort();
  if (static_cast<long long>(width) * height > kMaxImagePixels) std::abort();
  const std::size_t bytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(depth);
  sink = Touch(pixels, bytes);

  gxtkSurface surface;  // no window: the texture is never made
  surface.SetData(pixels, width, height, depth);
  if (surface.Width() != width || surface.Height() != height || surface.Depth() != depth) std::abort();
  sink = Touch(surface.Data(), bytes);
  return 0;
}
