// Decoding through Debian's stb_image library (libstb): the header is included without
// its implementation macro, the code comes from the shared library. Only PNG files are
// handed to it, and only when every chunk lies within the file. Row by row through
// Debian's libpng, whose reader needs no buffer for the whole picture.
#include "framework/graphics/image_decode.h"

#include <png.h>
#include <stb/stb_image.h>

#include <csetjmp>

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

// libpng's structures and the row buffer, released on every way out of the reading,
// including the long jump that libpng takes on an error.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  unsigned char* row = nullptr;
  ~PngReader() {
    if (!png) return;
    if (row) png_free(png, row);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

[[noreturn]] void PngError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Layouts whose decoded rows are the final bytes, with nothing to expand or combine
// across passes; stb_image gives exactly these bytes for them.
bool RowsAreFinal(png_structp png, png_infop info) {
  const int type = png_get_color_type(png, info);
  return png_get_bit_depth(png, info) == 8 && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
         png_get_valid(png, info, PNG_INFO_tRNS) == 0 &&
         (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA || type == PNG_COLOR_TYPE_RGB ||
          type == PNG_COLOR_TYPE_RGB_ALPHA);
}

// The reader lives in the caller's frame: what is set here after setjmp stays valid
// after the long jump.
bool ReadRows(std::FILE* file, ImageRowSink& sink, PngReader& r) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_init_io(r.png, file);
  png_read_info(r.png, r.info);
  const png_uint_32 w = png_get_image_width(r.png, r.info);
  const png_uint_32 h = png_get_image_height(r.png, r.info);
  if (!RowsAreFinal(r.png, r.info) || w == 0 || h == 0 || static_cast<long long>(w) * h > kMaxImagePixels)
    return false;
  if (!sink.Begin(static_cast<int>(w), static_cast<int>(h), png_get_channels(r.png, r.info))) return false;
  r.row = static_cast<unsigned char*>(png_malloc(r.png, png_get_rowbytes(r.png, r.info)));
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(r.png, r.row, nullptr);
    sink.Row(static_cast<int>(y), r.row);
  }
  // The chunks after the pixels too must be readable, as they are for the whole decode.
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

bool StreamImageFile(std::FILE* file, ImageRowSink& sink) {
  if (!file) return false;
  const long start = std::ftell(file);
  if (start < 0 || !IsWholePng(file)) return false;
  bool ok = false;
  {
    PngReader reader;
    ok = ReadRows(file, sink, reader);
  }
  return std::fseek(file, start, SEEK_SET) == 0 && ok;
}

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
