// Pictures nobody on the project made: the PNG icons of Debian's icon themes (installed by
// scripts/deps.sh), decoded whole and row by row and compared with netpbm's pngtopam, a
// second decoder; layouts the themes lack, written from them by ImageMagick; and damaged
// copies (a check value flipped in each chunk, files cut short), which must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/bb_game.h"
#include "framework/graphics/image_decode.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kThemes[] = {"/usr/share/icons/Adwaita", "/usr/share/icons/hicolor"};
// Of the common 8-bit RGBA icons, every this many are decoded; every other layout always.
constexpr std::size_t kRgbaStride = 40;

// What pngtopam -alphapam writes: always with an alpha channel, samples of one or two
// bytes (big-endian) by the maximum value.
struct Pam {
  int width = 0, height = 0, depth = 0, maxval = 0;
  std::vector<int> samples;
};

Pam ReadPam(const std::string& bytes) {
  Pam pam;
  const std::size_t end = bytes.find("ENDHDR\n");
  if (bytes.rfind("P7\n", 0) != 0 || end == std::string::npos) return pam;
  std::istringstream header(bytes.substr(3, end - 3));
  for (std::string key; header >> key;) {
    if (key == "WIDTH") header >> pam.width;
    if (key == "HEIGHT") header >> pam.height;
    if (key == "DEPTH") header >> pam.depth;
    if (key == "MAXVAL") header >> pam.maxval;
  }
  const std::size_t size = pam.maxval > 255 ? 2 : 1;
  const auto count = static_cast<std::size_t>(pam.width) * pam.height * pam.depth;
  const std::string body = bytes.substr(end + 7);
  if (body.size() != count * size) return {};
  for (std::size_t i = 0; i < count; ++i) {
    const auto hi = static_cast<unsigned char>(body[i * size]);
    pam.samples.push_back(size == 2 ? hi << 8 | static_cast<unsigned char>(body[i * 2 + 1]) : hi);
  }
  return pam;
}

struct Picture {
  std::vector<unsigned char> whole, rows;
  int width = 0, height = 0, depth = 0;
  bool streamed = false;
};

struct RowCopy : ImageRowSink {
  bool Begin(int, int, int) override { return true; }
  void Row(int, unsigned char* p) override { bytes->insert(bytes->end(), p, p + rowBytes); }
  std::vector<unsigned char>* bytes = nullptr;
  std::size_t rowBytes = 0;
};

// Null pixels when DecodeImageFile refuses the file.
Picture Decode(const std::string& path) {
  Picture p;
  UniqueFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return p;
  unsigned char* pixels = DecodeImageFile(file.get(), &p.width, &p.height, &p.depth);
  if (!pixels) return p;
  p.whole.assign(pixels, pixels + static_cast<std::size_t>(p.width) * p.height * p.depth);
  std::free(pixels);
  UniqueFile again(std::fopen(path.c_str(), "rb"));
  RowCopy sink;
  sink.bytes = &p.rows;
  sink.rowBytes = static_cast<std::size_t>(p.width) * p.depth;
  p.streamed = StreamImageFile(again.get(), sink);
  return p;
}

// The second decoders, writing PAM with an alpha channel (opaque where the file has
// none). pngtopam (netpbm 11.01) leaves the transparent colour of an RGB picture
// opaque, so such a picture is compared with ImageMagick instead.
const char* const kPngtopam = "pngtopam -alphapam";
const char* const kImageMagick = "convert PNG:- -depth 8 PAM:- <";

// Compares our 8-bit decode with the second decoder's: exactly at 8 bits and below,
// within one step of the rounded value at 16 bits.
void ExpectSameAsSecondDecoder(const std::string& path, const char* decoder = kPngtopam) {
  SCOPED_TRACE(path);
  const Picture p = Decode(path);
  ASSERT_FALSE(p.whole.empty()) << "refused";
  const Pam pam = ReadPam(CommandBytes(std::string(decoder) + " " + ShellQuoted(path) + " 2>/dev/null"));
  ASSERT_FALSE(pam.samples.empty()) << decoder << " gave no picture";
  ASSERT_EQ(pam.width, p.width);
  ASSERT_EQ(pam.height, p.height);
  ASSERT_TRUE(pam.depth == p.depth || pam.depth == p.depth + 1) << pam.depth << " vs " << p.depth;
  const int tolerance = pam.maxval > 255 ? 1 : 0;
  int worst = 0;
  for (std::size_t px = 0; px < static_cast<std::size_t>(p.width) * p.height; ++px) {
    for (int c = 0; c < pam.depth; ++c) {
      const int theirs = pam.samples[px * pam.depth + c];
      const int expected = (theirs * 255 + pam.maxval / 2) / pam.maxval;
      const bool addedAlpha = c == p.depth;
      const int ours = addedAlpha ? 255 : p.whole[px * p.depth + c];
      if (addedAlpha) {
        EXPECT_EQ(theirs, pam.maxval);
      }
      worst = std::max(worst, std::abs(ours - expected));
    }
  }
  EXPECT_LE(worst, tolerance);
  // Rows come out the same, except for an interlaced picture, which is left to the whole
  // decode.
  const bool interlaced = ReadFile(path).at(28) != 0;
  EXPECT_EQ(p.streamed, !interlaced);
  if (p.streamed) {
    EXPECT_TRUE(p.rows == p.whole);
  }
}

std::vector<std::string> ThemeIcons() {
  std::vector<std::string> all;
  for (const char* theme : kThemes) {
    if (!fs::is_directory(theme)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(theme))
      if (entry.is_regular_file() && entry.path().extension() == ".png") all.push_back(entry.path());
  }
  std::sort(all.begin(), all.end());
  std::vector<std::string> chosen;
  std::size_t rgba = 0;
  for (const std::string& path : all) {
    const std::string head = ReadFile(path).substr(0, 26);
    const bool plainRgba = head.size() == 26 && head[24] == 8 && head[25] == 6;
    if (!plainRgba || rgba++ % kRgbaStride == 0) chosen.push_back(path);
  }
  return chosen;
}

TEST(OutsidePictures, IconThemesDecodeAsPngtopamDecodesThem) {
  const std::vector<std::string> icons = ThemeIcons();
  ASSERT_GE(icons.size(), 50u) << "icon themes missing: run scripts/deps.sh";
  int layouts[7] = {};
  for (const std::string& path : icons) {
    ExpectSameAsSecondDecoder(path);
    ++layouts[ReadFile(path).at(25) % 7];
  }
  // The themes hold grey and alpha, palettes and 16-bit RGBA beside 8-bit RGBA.
  EXPECT_GT(layouts[4], 0);
  EXPECT_GT(layouts[3], 0);
  EXPECT_GT(layouts[6], 0);
}

const std::string kSource = "/usr/share/icons/Adwaita/48x48/legacy/edit-copy.png";

TEST(OutsidePictures, LayoutsImageMagickWritesFromAnIconDecodeAsASecondDecoderDecodesThem) {
  ASSERT_TRUE(FileExists(kSource)) << "run scripts/deps.sh";
  TempDir dir;
  struct Variant {
    const char* name;
    const char* options;
    const char* format;  // ImageMagick's prefix to the output name
    const char* decoder = kPngtopam;
  } variants[] = {
      {"interlaced.png", "-interlace PNG", ""},
      {"palette.png", "", "PNG8:"},
      {"deep-interlaced.png", "-interlace PNG", "PNG64:"},
      {"grey.png", "-alpha off -colorspace Gray", ""},
      {"grey4.png", "-alpha off -colorspace Gray -depth 4", ""},
      {"rgb-transparent-white.png", "-alpha off -transparent white", "PNG24:", kImageMagick},
  };
  for (const Variant& v : variants) {
    const std::string out = dir.File(v.name);
    CommandBytes("convert " + ShellQuoted(kSource) + " " + v.options + " " + v.format + ShellQuoted(out));
    ExpectSameAsSecondDecoder(out, v.decoder);
  }
}

// Each chunk's offset and its length, from the signature on.
std::vector<std::pair<std::size_t, std::size_t>> Chunks(const std::string& png) {
  std::vector<std::pair<std::size_t, std::size_t>> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
    const std::size_t length =
        std::size_t{p[0]} << 24 | std::size_t{p[1]} << 16 | std::size_t{p[2]} << 8 | p[3];
    chunks.emplace_back(at, length);
    at += 12 + length;
  }
  return chunks;
}

TEST(OutsidePictures, AFlippedCheckValueInAnyChunkOrACutFileIsRefused) {
  const std::vector<std::string> icons = ThemeIcons();
  ASSERT_GE(icons.size(), 50u) << "icon themes missing: run scripts/deps.sh";
  TempDir dir;
  const std::string bad = dir.File("bad.png");
  for (std::size_t i = 0; i < icons.size(); i += 10) {
    const std::string png = ReadFile(icons[i]);
    for (const auto& [at, length] : Chunks(png)) {
      std::string damaged = png;
      damaged[at + 8 + length + 3] ^= 1;
      WriteFile(bad, damaged);
      SCOPED_TRACE(icons[i] + " chunk " + png.substr(at + 4, 4));
      EXPECT_TRUE(Decode(bad).whole.empty());
    }
    for (std::size_t keep : {png.size() / 2, png.size() - 12, png.size() - 1}) {
      WriteFile(bad, png.substr(0, keep));
      SCOPED_TRACE(icons[i] + " cut to " + std::to_string(keep));
      EXPECT_TRUE(Decode(bad).whole.empty());
    }
  }
}

}  // namespace
