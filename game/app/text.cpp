// Text layout: one image record per glyph of the current font bank (frame k shows
// character 32 + k), with the font's per-letter spacing, the two-character line break
// (backslash, n), alignment and the current draw rotation and size.
#include <cmath>

#include "framework/runtime/angles.h"
#include "game/app/draw_list.h"

namespace {

// Spacing adjustment of a character, added to the font's advance.
int Adjust(char16_t c) {
  switch (c) {
    case u'w':
    case u'm':
      return 2;
    case u'W':
    case u'M':
      return 1;
    case u'i':
    case u'f':
    case u'l':
      return -3;
    case u'j':
    case u's':
    case u'k':
    case u'r':
    case u'z':
    case u't':
    case u'n':
      return -1;
    default:
      return 0;
  }
}

}  // namespace

void DrawList::Text(float x, float y, const String& text, float alignX, float alignY, int bankOffset) {
  const String s = " " + text;  // the leading space takes one advance and is never drawn
  const int n = s.Length();
  const int fontBank = banks_.fontBank;
  const auto w = static_cast<float>(banks_.Font().width);
  const auto lineHeight = static_cast<float>(banks_.Font().height);

  // Width of the whole text as one line (line breaks measured as two characters); the
  // last character is not measured.
  float L = 0;
  for (int i = 0; i < n - 1; ++i)
    L = std::trunc(L + drawState.sizeX * (w + static_cast<float>(Adjust(s[i]))));

  const float r = drawState.rotation;
  const float a1 = (-r - 90) * kD2R, a2 = -r * kD2R;
  const float N = lineHeight * drawState.sizeY;
  const float M = (alignY - 1) * 0.5f;
  const float x0 = x + 0.5f * alignX * L * std::sin(a1) + M * N * std::sin(a2);
  const float y0 = y - 0.5f * alignX * L * std::cos(a1) - M * N * std::cos(a2);

  const float a3 = (180 - r) * kD2R, a4 = (90 - r) * kD2R;
  float px = x0, py = y0;
  int lines = 0;
  for (int i = 0; i < n; ++i) {
    const char16_t c = s[i];
    const int k = static_cast<int>(c) - 32;
    if (c == u'\\' && i + 1 < n && s[i + 1] == u'n') {
      ++lines;
      const float D = lineHeight * drawState.sizeY * static_cast<float>(lines);
      px = x0 + D * std::sin(a3) + w * drawState.sizeX * std::sin(a4);
      py = y0 - D * std::cos(a3);
      ++i;  // skip the n
      continue;
    }
    if (k >= 1 && k <= 127) DrawImg(fontBank + bankOffset, px, py, k);
    if (c == 0) continue;  // a code unit 0 draws nothing and does not advance
    const float U = (w + static_cast<float>(Adjust(c))) * drawState.sizeX;
    px += U * std::sin(a4);
    py -= U * std::cos(a4);
  }
}

String rstr(int value, int width, const String& pad) {
  String padding;
  for (int i = 0; i < width + 1; ++i) padding += pad;
  String joined = padding + String::FromInt(value);
  return joined.Slice(joined.Length() - width);
}
