// The generated pictures as the game will load them: every bank at every level holds its
// frame grid, the frames the game draws are inked, the fonts cover printable ASCII, and
// the desktop icons exist at their sizes.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(FROBBLE_BINARY_DIR) / "data";

struct BankCase {
  const char* base;
  int frameW, frameH, frames;  // at level 1
};

const BankCase kBanks[] = {
    {"gfx", 36, 36, 49},
    {"BadgesA", 64, 64, 64},
    {"common/circle", 256, 256, 4},
    {"common/light", 32, 32, 4},
    {"flowers", 16, 16, 16},
    {"fonts/shadow_editundo", 16, 16, 128},
    {"common/VexoLogo", 256, 256, 1},
    {"common/dpad", 32, 32, 16},
    {"common/Buttons", 64, 64, 16},
    {"parts", 8, 8, 256},
    {"common/icons", 32, 32, 16},
    {"logo", 256, 128, 1},
    {"menu", 256, 256, 4},
};

struct LevelCase {
  int scale;
  const char* suffix;
};
const LevelCase kLevels[] = {{1, ""}, {2, "-hd"}, {4, "-hd2"}};

// An RGBA picture decoded with stb_image, as the game decodes it.
struct Picture {
  int w = 0, h = 0;
  std::shared_ptr<unsigned char> px;
  unsigned char Alpha(int x, int y) const { return px.get()[(size_t(y) * w + x) * 4 + 3]; }
  const unsigned char* At(int x, int y) const { return px.get() + (size_t(y) * w + x) * 4; }
};

Picture Load(const fs::path& file) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &channels, 4);
  if (data) p.px.reset(data, stbi_image_free);
  return p;
}

fs::path File(const char* base, const LevelCase& level) {
  return kData / (std::string(base) + level.suffix + ".png");
}

// A frame walked in reading order over the sheet width, as the loader does.
struct Rect {
  int x, y, w, h;
};
Rect FrameRect(const Picture& p, int fw, int fh, int i) {
  const int perRow = p.w / fw;
  return {(i % perRow) * fw, (i / perRow) * fh, fw, fh};
}

int InkCount(const Picture& p, const Rect& r, int minAlpha = 16) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += p.Alpha(x, y) >= minAlpha;
  return n;
}

// Rows or columns of a rectangle that carry ink: the bounding box of the ink.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < 0; }
};
Box InkBox(const Picture& p, const Rect& r, int minAlpha) {
  Box b;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (p.Alpha(x, y) >= minAlpha) {
        b.x0 = std::min(b.x0, x - r.x);
        b.y0 = std::min(b.y0, y - r.y);
        b.x1 = std::max(b.x1, x - r.x);
        b.y1 = std::max(b.y1, y - r.y);
      }
  return b;
}

TEST(GeneratedPictures, EveryBankAtEveryLevelHoldsItsFrameGrid) {
  for (const BankCase& bank : kBanks) {
    for (const LevelCase& level : kLevels) {
      SCOPED_TRACE(File(bank.base, level).string());
      const Picture p = Load(File(bank.base, level));
      ASSERT_TRUE(p.px) << "missing or unreadable";
      const int fw = bank.frameW * level.scale, fh = bank.frameH * level.scale;
      EXPECT_EQ(p.w % fw, 0);
      EXPECT_EQ(p.h % fh, 0);
      EXPECT_GE((p.w / fw) * (p.h / fh), bank.frames);
    }
  }
}

TEST(GeneratedPictures, FramesTheGameDrawsAreInked) {
  struct Drawn {
    const char* base;
    int frameW, frameH;
    std::vector<int> frames;
  };
  std::vector<int> all16(16), all256(256);
  for (int i = 0; i < 16; ++i) all16[size_t(i)] = i;
  for (int i = 0; i < 256; ++i) all256[size_t(i)] = i;
  const Drawn drawn[] = {
      {"gfx", 36, 36, {0, 1, 2}},
      {"common/circle", 256, 256, {1, 3}},
      {"common/Buttons", 64, 64, {0, 1, 2, 3, 4, 5, 8, 9, 10, 12}},
      {"common/icons", 32, 32, {0, 1, 3, 6}},
      {"common/VexoLogo", 256, 256, {0}},
      {"logo", 256, 128, {0}},
      {"flowers", 16, 16, all16},
      {"parts", 8, 8, all256},
  };
  for (const Drawn& d : drawn) {
    for (const LevelCase& level : kLevels) {
      const Picture p = Load(File(d.base, level));
      ASSERT_TRUE(p.px) << File(d.base, level);
      for (int i : d.frames) {
        EXPECT_GT(InkCount(p, FrameRect(p, d.frameW * level.scale, d.frameH * level.scale, i)), 0)
            << File(d.base, level) << " frame " << i;
      }
    }
  }
}

// The game keeps only the circle sheet's right half in its texture, which repeats across
// the sheet: a sample just outside a frame then lands on the frame's other edge instead
// of the neighbouring frame. Both are transparent when every frame has a clear border.
TEST(GeneratedPictures, CircleFramesHaveATransparentBorderForTheHalfTheGameKeeps) {
  for (const LevelCase& level : kLevels) {
    const Picture p = Load(File("common/circle", level));
    ASSERT_TRUE(p.px) << File("common/circle", level);
    ASSERT_EQ(p.w, 2 * 256 * level.scale);
    for (int i = 0; i < 4; ++i) {
      const Rect r = FrameRect(p, 256 * level.scale, 256 * level.scale, i);
      const Rect edges[] = {
          {r.x, r.y, 1, r.h}, {r.x + r.w - 1, r.y, 1, r.h}, {r.x, r.y, r.w, 1}, {r.x, r.y + r.h - 1, r.w, 1}};
      for (const Rect& e : edges) {
        EXPECT_EQ(InkCount(p, e, 1), 0) << File("common/circle", level) << " frame " << i;
      }
    }
  }
}

// The two block colours fill a 32-unit square centred in the 36-unit cell, and colour 2 is
// the darker one so the two differ in brightness as well as in hue.
TEST(GeneratedPictures, BlocksFillTheirSquareAndDifferInBrightness) {
  for (const LevelCase& level : kLevels) {
    SCOPED_TRACE(level.scale);
    const Picture p = Load(File("gfx", level));
    ASSERT_TRUE(p.px);
    const int cell = 36 * level.scale, side = 32 * level.scale, margin = 2 * level.scale;
    double luminance[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const Rect r = FrameRect(p, cell, cell, i);
      const Box b = InkBox(p, r, 250);
      ASSERT_FALSE(b.Empty());
      EXPECT_NEAR(b.x0, margin, level.scale);
      EXPECT_NEAR(b.y0, margin, level.scale);
      EXPECT_NEAR(b.x1 + 1, margin + side, level.scale);
      EXPECT_NEAR(b.y1 + 1, margin + side, level.scale);
      double sum = 0;
      int n = 0;
      for (int y = r.y + margin; y < r.y + margin + side; ++y) {
        for (int x = r.x + margin; x < r.x + margin + side; ++x) {
          const unsigned char* c = p.At(x, y);
          if (c[3] < 250) continue;
          sum += 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
          ++n;
        }
      }
      luminance[i] = sum / n;
    }
    EXPECT_GT(luminance[0], luminance[1] + 20);
  }
}

// The loading screen draws the maker's logo at twice its size: the mark keeps to the middle
// half of the frame.
TEST(GeneratedPictures, MakersLogoKeepsToTheMiddleHalf) {
  for (const LevelCase& level : kLevels) {
    const Picture p = Load(File("common/VexoLogo", level));
    ASSERT_TRUE(p.px);
    const Box b = InkBox(p, {0, 0, p.w, p.h}, 8);
    ASSERT_FALSE(b.Empty());
    EXPECT_GE(b.x0, p.w / 4) << level.scale;
    EXPECT_GE(b.y0, p.h / 4) << level.scale;
    EXPECT_LT(b.x1, p.w * 3 / 4) << level.scale;
    EXPECT_LT(b.y1, p.h * 3 / 4) << level.scale;
  }
}

// Frame k of the game font is character 32 + k: the space is empty, every printable
// character has a white glyph, and lowercase descenders reach below the baseline.
TEST(GeneratedPictures, GameFontCoversPrintableAscii) {
  for (const LevelCase& level : kLevels) {
    SCOPED_TRACE(level.scale);
    const Picture p = Load(File("fonts/shadow_editundo", level));
    ASSERT_TRUE(p.px);
    const int cell = 16 * level.scale;
    auto frame = [&](int c) { return FrameRect(p, cell, cell, c - 32); };
    EXPECT_EQ(InkCount(p, frame(' '), 1), 0);
    for (int c = 33; c <= 126; ++c) {
      const Rect r = frame(c);
      ASSERT_GT(InkCount(p, r), 0) << "character " << char(c);
      int brightest = 0;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          if (p.Alpha(x, y) == 255)
            brightest = std::max<int>(brightest, std::min({p.At(x, y)[0], p.At(x, y)[1], p.At(x, y)[2]}));
      EXPECT_GE(brightest, 230) << "character " << char(c) << " is not white, so tints would not apply";
    }
    // Glyphs sit around the cell centre, where the game puts the pen.
    const Box h = InkBox(p, frame('H'), 250);
    EXPECT_NEAR((h.x0 + h.x1 + 1) / 2.0, cell / 2.0, 1.5 * level.scale);
    EXPECT_NEAR((h.y0 + h.y1 + 1) / 2.0, cell / 2.0, 1.5 * level.scale);
    const int baseline = InkBox(p, frame('x'), 250).y1;
    for (char c : {'g', 'j', 'p', 'q', 'y'}) {
      EXPECT_GT(InkBox(p, frame(c), 250).y1, baseline + level.scale) << c;
    }
  }
}

// The framework's font: one strip of 96 cells from character 32, loaded with a padding
// column each side that is never drawn.
TEST(GeneratedPictures, BuiltInFontStripHasAGlyphPerCell) {
  const Picture p = Load(kData / "kesh_font.png");
  ASSERT_TRUE(p.px);
  ASSERT_EQ(p.w % 96, 0);
  const int cell = p.w / 96;
  ASSERT_GE(cell, 4);
  for (int k = 0; k < 96; ++k) {
    const int c = 32 + k;
    const Rect glyph{k * cell + 1, 0, cell - 2, p.h};
    EXPECT_EQ(InkCount(p, {k * cell, 0, 1, p.h}, 1) + InkCount(p, {k * cell + cell - 1, 0, 1, p.h}, 1), 0)
        << "ink in the padding of character " << c;
    if (c == 32) {
      EXPECT_EQ(InkCount(p, glyph, 1), 0);
    } else if (c <= 126) {
      EXPECT_GT(InkCount(p, glyph), 0) << "character " << char(c);
    }
  }
}

TEST(GeneratedPictures, DesktopIconsExistAtTheirSizes) {
  const fs::path icons = fs::path(FROBBLE_BINARY_DIR) / "icons" / "hicolor";
  for (int size : {48, 64, 128, 256}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const Picture p = Load(icons / dim / "apps" / "frobble-blocks.png");
    ASSERT_TRUE(p.px) << dim;
    EXPECT_EQ(p.w, size);
    EXPECT_EQ(p.h, size);
    EXPECT_GT(InkCount(p, {0, 0, p.w, p.h}), size * size / 2);
  }
  std::ifstream svg(icons / "scalable" / "apps" / "frobble-blocks.svg");
  ASSERT_TRUE(svg);
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<svg"), std::string::npos);
}

}  // namespace
