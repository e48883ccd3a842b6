// Decoding through Debian's stb_image library (libstb): the header is included without
// its implementation macro, the code comes from the shared library. Only PNG files are
// handed to it, and only when every chunk lies within the file.
#include "framework/graphics/image_decode.h"

#include <stb/stb_image.h>

#include <cstring>

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned long kMaxChunkLength = 0x7FFFFFFF;  // the format's own limit

unsigned long BigEndian32(const unsigned char* p) {
  return static_cast<unsigned long>(p[0]) << 24 | static_cast<unsigned long>(p[1]) << 16 |
         static_cast<unsigned long>(p[2]) << 8 | p[3];
}

// True when the file, from its current position, is a PNG whose chunks up to IEND all
// lie within the file. The data folder holds nothing but PNG pictures; stb_image's other
// readers would also take damaged or unrelated bytes for a picture (its TGA reader needs
// no signature at all), and it sizes a chunk's buffer from the chunk's length before
// reading it, so a few damaged bytes could ask for gigabytes. The position is restored.
bool IsWholePng(std::FILE* file) {
  const long start = std::ftell(file);
  if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file);
  bool whole = false;
  unsigned char head[8];
  if (end >= start + 8 && std::fseek(file, start, SEEK_SET) == 0 && std::fread(head, 1, 8, file) == 8 &&
      std::memcmp(head, kPngSignature, 8) == 0) {
    long pos = start + 8;
    // Each chunk: a length, a type, the data and a 4-byte check value.
    while (end - pos >= 12 && std::fseek(file, pos, SEEK_SET) == 0 && std::fread(head, 1, 8, file) == 8) {
      const unsigned long length = BigEndian32(head);
      if (length > kMaxChunkLength || length > static_cast<unsigned long>(end - pos - 12)) break;
      if (std::memcmp(head + 4, "IEND", 4) == 0) {
        whole = true;
        break;
      }
      pos += 12 + static_cast<long>(length);
    }
  }
  return std::fseek(file, start, SEEK_SET) == 0 && whole;
}

}  // namespace

unsigned char* DecodeImageFile(std::FILE* file, int* width, int* height, int* depth) {
  if (!file || !IsWholePng(file)) return nullptr;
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
