// Rasterises the Frobble pixel font: white glyphs with a dark drop shadow, at level 1 as
// designed and at levels 2 and 4 with the same design smoothed by Scale2x (diagonals and
// corners step at the finer pixel instead of growing into blocks).
#include "tools/assetgen/pixel_font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/sheet.h"

namespace assetgen {
namespace {

struct GlyphTable {
  std::array<Glyph, 128> glyphs{};

  GlyphTable() {
    const char* p = kGlyphSource;
    int current = -1;
    int row = 0;
    while (*p) {
      const char* end = std::strchr(p, '\n');
      if (!end) end = p + std::strlen(p);
      const std::string line(p, end);
      p = *end ? end + 1 : end;
      if (line.empty()) continue;
      if (line[0] == '@' && line.size() == 2) {
        current = static_cast<unsigned char>(line[1]);
        row = 0;
        continue;
      }
      if (current < 0 || row >= kGlyphRows) Fail(current, "row outside the glyph");
      Glyph& g = glyphs[size_t(current)];
      g.width = std::max(g.width, static_cast<int>(line.size()));
      for (size_t x = 0; x < line.size(); ++x) {
        if (line[x] == '#') {
          g.rows[size_t(row)] |= uint16_t(1u << x);
        } else if (line[x] != '.') {
          Fail(current, "unexpected character");
        }
      }
      ++row;
    }
  }

  [[noreturn]] static void Fail(int c, const char* why) {
    std::fprintf(stderr, "frobble-assetgen: glyph '%c': %s\n", c, why);
    std::exit(1);
  }
};

const GlyphTable& Table() {
  static const GlyphTable table;
  return table;
}

// A square bitmap of one font cell at some resolution.
struct Mask {
  int size;
  std::vector<uint8_t> bits;
  explicit Mask(int n) : size(n), bits(size_t(n) * n, 0) {}
  uint8_t At(int x, int y) const {
    return (x < 0 || y < 0 || x >= size || y >= size) ? 0 : bits[size_t(y) * size + x];
  }
  void Set(int x, int y, uint8_t v) { bits[size_t(y) * size + x] = v; }
};

// Scale2x: doubles the bitmap, cutting the outer corner of each step so that diagonals
// and round letters stay smooth while every edge stays sharp.
Mask Scale2x(const Mask& in) {
  Mask out(in.size * 2);
  for (int y = 0; y < in.size; ++y) {
    for (int x = 0; x < in.size; ++x) {
      const uint8_t p = in.At(x, y);
      const uint8_t a = in.At(x, y - 1), b = in.At(x + 1, y), c = in.At(x - 1, y), d = in.At(x, y + 1);
      out.Set(2 * x, 2 * y, (c == a && c != d && a != b) ? a : p);
      out.Set(2 * x + 1, 2 * y, (a == b && a != c && b != d) ? b : p);
      out.Set(2 * x, 2 * y + 1, (d == c && d != b && c != a) ? c : p);
      out.Set(2 * x + 1, 2 * y + 1, (b == d && b != a && d != c) ? d : p);
    }
  }
  return out;
}

// The glyph of character c in a 16-unit cell at the given level.
Mask GlyphMask(int c, int level) {
  Mask m(16);
  const Glyph& g = GlyphFor(c);
  for (int y = 0; y < kGlyphRows; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.Ink(x, y)) m.Set(kGlyphLeft + x, kGlyphTop + y, 1);
  for (int l = 1; l < level; l *= 2) m = Scale2x(m);
  return m;
}

// Writes the glyph of c with its shadow into a premultiplied ARGB32 surface: the cell's
// top-left pixel at (ox, oy); `columns` limits the cell to [firstColumn, firstColumn + n).
void PutGlyph(cairo_surface_t* surface, int ox, int oy, int c, int level, int firstColumn, int columns) {
  const Mask ink = GlyphMask(c, level);
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const int shadowOffset = level;  // one design pixel down and right at every level
  for (int y = 0; y < ink.size; ++y) {
    for (int x = firstColumn * level; x < (firstColumn + columns) * level; ++x) {
      uint32_t pixel = 0;
      if (ink.At(x, y)) {
        // White with a faint shade towards the baseline, so tints keep a little depth;
        // descenders keep the baseline's shade.
        const int row = std::clamp(y / level - kGlyphTop, 0, 6);
        const uint32_t v = uint32_t(255 - 4 * row);
        pixel = 0xFF000000u | (v << 16) | (v << 8) | v;
      } else if (ink.At(x - shadowOffset, y - shadowOffset)) {
        pixel = 0xD8000000u;  // black at 85 %: premultiplied, so the colour bytes stay 0
      }
      if (pixel) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(oy + y) * stride);
        row[ox + x - firstColumn * level] = pixel;
      }
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

const Glyph& GlyphFor(int c) {
  static const Glyph empty;
  if (c < 33 || c > 126) return empty;
  return Table().glyphs[size_t(c)];
}

int Advance(int c) {
  switch (c) {
    case 'w':
    case 'm':
      return 9;
    case 'W':
    case 'M':
      return 8;
    case 'i':
    case 'f':
    case 'l':
      return 4;
    case 'j':
    case 's':
    case 'k':
    case 'r':
    case 'z':
    case 't':
    case 'n':
      return 6;
    default:
      return 7;
  }
}

void WriteFonts(const fs::path& data) {
  // Bank 90: 128 cells of 16x16 units, frame k = character 32 + k; frames past '~' stay
  // empty (the game never writes those codes).
  WriteBank(data, BankFiles::kFont, [](Frame& f) {
    PutGlyph(cairo_get_target(f.cr), f.originX, f.originY, 32 + f.index, f.level, 0, 16);
  });

  // The framework's built-in font: one strip of 96 cells of 10 pixels (a padding column
  // each side and 8 glyph columns), characters 32 to 127, level 1 only.
  constexpr int kCells = 96, kCellW = 10, kHeight = 16;
  cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCells * kCellW, kHeight);
  for (int i = 0; i < kCells; ++i) PutGlyph(strip, i * kCellW + 1, 0, 32 + i, 1, kGlyphLeft, 8);
  WritePng(strip, data / "kesh_font.png");
  cairo_surface_destroy(strip);
}

}  // namespace assetgen
