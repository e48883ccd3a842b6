// PNG decoding through Debian's libpng, for the whole picture and row by row, with the
// same transforms on both paths so that they give the same bytes. Every chunk's check
// value is checked, ancillary chunks' too: a damaged file is refused, never half-read.
#include "framework/graphics/image_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <vector>

namespace {

// libpng's structures and what is read with them, released on every way out of the
// reading, including the long jump that libpng takes on an error. Lives in the caller's
// frame, so that what is set after setjmp stays valid after the jump.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  unsigned char* row = nullptr;     // one row, for the row-by-row reading
  unsigned char* pixels = nullptr;  // the whole picture, until it is handed out
  std::vector<png_bytep> rows;
  png_uint_32 width = 0, height = 0;
  int depth = 0;
  int passes = 1;
  ~PngReader() {
    std::free(pixels);
    if (!png) return;
    if (row) png_free(png, row);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

[[noreturn]] void PngError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

bool Create(PngReader& r) {
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (r.png) r.info = png_create_info_struct(r.png);
  return r.info != nullptr;
}

// Reads up to the first pixels and asks for 8-bit grey, grey and alpha, RGB or RGBA:
// palettes and low bit depths expanded, a transparency chunk made an alpha channel,
// 16-bit samples rounded to 8 bits, no gamma or colour profile applied. Only called
// after setjmp: any damage jumps back there.
void ReadHeader(std::FILE* file, PngReader& r) {
  png_init_io(r.png, file);
  png_set_crc_action(r.png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(r.png, r.info);
  png_set_expand(r.png);
  png_set_scale_16(r.png);
  r.passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  r.width = png_get_image_width(r.png, r.info);
  r.height = png_get_image_height(r.png, r.info);
  r.depth = png_get_channels(r.png, r.info);
}

bool WithinLimits(const PngReader& r) {
  return r.width > 0 && r.height > 0 && static_cast<long long>(r.width) * r.height <= kMaxImagePixels &&
         r.depth >= 1 && r.depth <= 4 &&
         png_get_rowbytes(r.png, r.info) ==
             static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.depth);
}

bool ReadRows(std::FILE* file, ImageRowSink& sink, PngReader& r) {
  if (!Create(r)) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  ReadHeader(file, r);
  // An interlaced picture's rows are final only after the last pass: decode it whole.
  if (!WithinLimits(r) || r.passes != 1) return false;
  if (!sink.Begin(static_cast<int>(r.width), static_cast<int>(r.height), r.depth)) return false;
  r.row = static_cast<unsigned char*>(png_malloc(r.png, png_get_rowbytes(r.png, r.info)));
  for (png_uint_32 y = 0; y < r.height; ++y) {
    png_read_row(r.png, r.row, nullptr);
    sink.Row(static_cast<int>(y), r.row);
  }
  // The chunks after the pixels too must be whole, as they are for the whole decode.
  png_read_end(r.png, nullptr);
  return true;
}

bool ReadWhole(std::FILE* file, PngReader& r) {
  if (!Create(r)) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  ReadHeader(file, r);
  if (!WithinLimits(r)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.depth);
  r.pixels = static_cast<unsigned char*>(std::malloc(rowBytes * r.height));
  if (!r.pixels) return false;
  r.rows.resize(r.height);
  for (png_uint_32 y = 0; y < r.height; ++y) r.rows[y] = r.pixels + rowBytes * y;
  png_read_image(r.png, r.rows.data());
  png_read_end(r.png, nullptr);
  return true;
}

}  // namespace

bool StreamImageFile(std::FILE* file, ImageRowSink& sink) {
  if (!file) return false;
  const long start = std::ftell(file);
  if (start < 0) return false;
  bool ok = false;
  {
    PngReader reader;
    ok = ReadRows(file, sink, reader);
  }
  return std::fseek(file, start, SEEK_SET) == 0 && ok;
}

unsigned char* DecodeImageFile(std::FILE* file, int* width, int* height, int* depth) {
  if (!file) return nullptr;
  PngReader reader;
  if (!ReadWhole(file, reader)) return nullptr;
  *width = static_cast<int>(reader.width);
  *height = static_cast<int>(reader.height);
  *depth = reader.depth;
  unsigned char* pixels = reader.pixels;
  reader.pixels = nullptr;
  return pixels;
}
