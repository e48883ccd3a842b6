// The Frobble pixel font: glyph bitmaps, the text renderer's spacing rules, and the writer
// of the game font (bank 90) and the framework's built-in font strip.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace assetgen {

extern const char* const kGlyphSource;

inline constexpr int kGlyphRows = 9;  // 7 rows of capital height, 2 of descender

struct Glyph {
  int width = 0;                            // columns in the design, from the left edge
  std::array<uint16_t, kGlyphRows> rows{};  // bit x set when column x is inked
  bool Ink(int x, int y) const {
    return x >= 0 && y >= 0 && y < kGlyphRows && x < 16 && ((rows[size_t(y)] >> x) & 1);
  }
};

// The glyph of a printable ASCII character; an empty glyph for anything else.
const Glyph& GlyphFor(int c);

// The text renderer's advance for character c, in units: 7 plus its per-letter adjustment.
int Advance(int c);

// Where glyph column 0, row 0 sits inside a 16-unit font cell. The game draws a glyph
// centred on the pen, so the ink starts 3 units left of the pen.
inline constexpr int kGlyphLeft = 5;
inline constexpr int kGlyphTop = 4;

}  // namespace assetgen
