// Heavy rounded lettering for the title and the maker's logo: each letter is a centre line
// that the caller strokes with a wide pen, round caps and round joins.
#pragma once

#include <cairo.h>

#include <string_view>

namespace assetgen {

// Letters drawn: B E F O V X b c e k l o r s, and space. Sizes are in the caller's units:
// `cap` is the capital height, `stroke` the pen width the caller will use (it sets the
// spacing). The path starts at x with its baseline at y.
void LetterPath(cairo_t* cr, std::string_view text, double x, double baseline, double cap, double stroke);

// Width of the inked text, pen included, for centring.
double LetterWidth(std::string_view text, double cap, double stroke);

}  // namespace assetgen
