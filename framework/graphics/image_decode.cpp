// Decoding through Debian's stb_image library (libstb): the header is included without
// its implementation macro, the code comes from the shared library.
#include "framework/graphics/image_decode.h"

#include <stb/stb_image.h>

unsigned char* DecodeImageFile(std::FILE* file, int* width, int* height, int* depth) {
  if (!file) return nullptr;
  // Ask for the size first: a damaged or hostile header must not make us allocate
  // gigabytes. stbi_info_from_file leaves the file position where it was.
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_file(file, &w, &h, &channels)) return nullptr;
  if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxImagePixels) return nullptr;

  unsigned char* pixels = stbi_load_from_file(file, &w, &h, &channels, 0);
  if (!pixels) return nullptr;
  if (channels < 1 || channels > 4) {
    stbi_image_free(pixels);
    return nullptr;
  }
  *width = w;
  *height = h;
  *depth = channels;
  return pixels;
}
