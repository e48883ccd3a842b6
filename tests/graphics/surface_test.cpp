// Surfaces without a window: premultiplication of every pixel depth, pixel updates,
// binding before any GL context, and the platform's picture loading from real files,
// including damaged ones, whole or row by row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/graphics_device.h"
#include "framework/graphics/image_decode.h"
#include "framework/graphics/surface.h"
#include "framework/platform/glfw_game.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Copies the bytes into a malloc block, the kind of buffer the decoders return and this code
// releases with std::free. The tests pass the result to SetData and never free it themselves.
unsigned char* Copy(const std::vector<std::uint8_t>& bytes) {
  auto* p = static_cast<unsigned char*>(std::malloc(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

// Snapshots the surface's pixels, sized from its own width, height and depth. Data() must not be
// null here: after SetEmpty alone it still is, so the tests write pixels first.
std::vector<std::uint8_t> Bytes(const gxtkSurface& s) {
  const auto n = static_cast<std::size_t>(s.Width() * s.Height() * s.Depth());
  return {s.Data(), s.Data() + n};
}

TEST(Surface, SetDataPremultipliesColourByAlphaForTheDepthsThatHaveAlpha) {
  struct Case {
    int depth;
    std::vector<std::uint8_t> in, out;
  };
  // Colour times alpha over 255: 200 at alpha 128 gives 100, 100 gives 50 and 50 gives 25. Alpha 0
  // clears the colour and alpha 255 leaves it alone. Depth 2 treats its second byte as alpha, so
  // {99, 0} becomes {0, 0}, while depths 3 and 1 have no alpha and must pass through unchanged.
  const Case cases[] = {
      {4,
       {200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255},
       {100, 50, 25, 128, 0, 0, 0, 0, 10, 20, 30, 255}},
      {2, {200, 128, 77, 255, 99, 0}, {100, 128, 77, 255, 0, 0}},
      {3, {200, 100, 50, 1, 2, 3}, {200, 100, 50, 1, 2, 3}},
      {1, {200, 17}, {200, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    gxtkSurface s;
    // One row of pixels, so the width follows from the byte count: 12 bytes at depth 4 make 3
    // pixels.
    const int w = static_cast<int>(c.in.size()) / c.depth;
    s.SetData(Copy(c.in), w, 1, c.depth);
    EXPECT_EQ(Bytes(s), c.out);
  }
}

TEST(Surface, SetSubDataPremultipliesIntoTheRectangleOfRgbaSurfacesOnly) {
  // SetEmpty records the size without allocating, and the first SetSubData brings the pixels into
  // being. Pixels outside the written rectangle must then read as zero.
  gxtkSurface rgba;
  rgba.SetEmpty(4, 3);
  EXPECT_EQ(rgba.Data(), nullptr);
  // A 2x2 block with a source pitch of 3, written at (1, 1).
  const int src[] = {static_cast<int>(0x80C86432u), static_cast<int>(0xFF0A141Eu), 0x7,
                     static_cast<int>(0x00FFFFFFu), static_cast<int>(0xFF010203u), 0x7};
  // Source pixels are ints laid out as alpha, red, green, blue from the top byte down: 0x80C86432
  // is alpha 128 and colour 200, 100, 50, stored as the bytes 100, 50, 25, 128. With a pitch of 3
  // the second row starts at src[3], so the 0x7 entries are padding that must not reach the
  // surface.
  rgba.SetSubData(1, 1, 2, 2, src, 3);
  ASSERT_NE(rgba.Data(), nullptr);
  const std::vector<std::uint8_t> bytes = Bytes(rgba);
  auto px = [&](int x, int y) {
    const std::size_t i = static_cast<std::size_t>((y * 4 + x) * 4);
    return std::vector<int>{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
  };
  EXPECT_EQ(px(1, 1), (std::vector<int>{100, 50, 25, 128}));
  EXPECT_EQ(px(2, 1), (std::vector<int>{10, 20, 30, 255}));
  EXPECT_EQ(px(1, 2), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(px(2, 2), (std::vector<int>{1, 2, 3, 255}));
  EXPECT_EQ(px(0, 0), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(px(3, 2), (std::vector<int>{0, 0, 0, 0}));

  // A rectangle reaching outside is ignored rather than written past the pixels.
  rgba.SetSubData(3, 2, 2, 2, src, 3);
  EXPECT_EQ(px(3, 2), (std::vector<int>{0, 0, 0, 0}));

  // A surface of depth 3 ignores SetSubData altogether, so its six bytes stay as they were.
  gxtkSurface rgb;
  rgb.SetData(Copy({1, 2, 3, 4, 5, 6}), 2, 1, 3);
  rgb.SetSubData(0, 0, 1, 1, src, 1);
  EXPECT_EQ(Bytes(rgb), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

// This needs a process in which no GL context has been made yet, hence the check on the generation
// first. Bind must then return without touching GL, leaving the sequence at -1 and the texture
// name at 0, which GL never hands out for a generated texture.
TEST(Surface, BindBeforeAnyWindowMakesNoTexture) {
  ASSERT_EQ(gxtkGraphics::ContextGeneration(), 0);
  gxtkSurface s;
  s.SetData(Copy({1, 2, 3, 255}), 1, 1, 4);
  s.Bind();
  EXPECT_EQ(s.TextureSeq(), -1);
  EXPECT_EQ(s.Texture(), 0u);
}

// gtest builds a new fixture for each test, so files of the same name, such as a.png, do not carry
// over from one test to the next.
class PictureFiles : public ::testing::Test {
 protected:
  TempDir dir;
  BBGlfwGame game;  // the platform's own LoadImageData
};

TEST_F(PictureFiles, PngsDecodeWithTheFilesOwnChannelCount) {
  const std::string rgbaPath = dir.File("rgba.png");
  ASSERT_TRUE(WritePng(
      rgbaPath, 3, 2,
      {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}));
  int w = 0, h = 0, depth = 0;
  unsigned char* pixels = game.LoadImageData(String(rgbaPath), &w, &h, &depth);
  ASSERT_NE(pixels, nullptr);
  // Byte 4 starts the second pixel and byte 20 the sixth, the last of the lower row, so both rows
  // are covered. Had the loader premultiplied, the second pixel would read 0, 128, 0, 128.
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(depth, 4);
  // Decoded bytes come straight from the file; premultiplying is the surface's job.
  EXPECT_EQ(std::vector<int>(pixels + 4, pixels + 8), (std::vector<int>{0, 255, 0, 128}));
  EXPECT_EQ(std::vector<int>(pixels + 20, pixels + 24), (std::vector<int>{9, 10, 11, 12}));
  std::free(pixels);

  const std::string greyPath = dir.File("grey.png");
  ASSERT_TRUE(WritePngBytes(greyPath, 2, 1, 1, {7, 200}));
  pixels = game.LoadImageData(String(greyPath), &w, &h, &depth);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(std::vector<int>(pixels, pixels + 2), (std::vector<int>{7, 200}));
  std::free(pixels);
}

// Loads the same picture by both routes: LoadSurface__UNSAFE__ fills a surface the caller owns and
// leaves the pixels in it, while LoadSurface returns a new surface that knows only its size.
TEST_F(PictureFiles, LoadSurfaceGivesPremultipliedPixelsAndNullForBadFiles) {
  ASSERT_TRUE(WritePng(dir.File("a.png"), 2, 1, {{200, 100, 50, 128}, {10, 20, 30, 255}}));
  gxtkGraphics device;
  gxtkSurface decoded;
  ASSERT_TRUE(device.LoadSurface__UNSAFE__(decoded, String(dir.File("a.png"))));
  EXPECT_EQ(decoded.Width(), 2);
  EXPECT_EQ(decoded.Height(), 1);
  EXPECT_EQ(Bytes(decoded), (std::vector<std::uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));
  // LoadSurface checks and measures the picture but keeps no pixels: the texture,
  // made on the first draw, reads the file again.
  std::shared_ptr<gxtkSurface> s = device.LoadSurface(String(dir.File("a.png")));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Width(), 2);
  EXPECT_EQ(s->Height(), 1);
  EXPECT_EQ(s->Data(), nullptr);

  // Damaged and missing pictures: no surface, no crash.
  const std::string png = ReadFile(dir.File("a.png"));
  WriteFile(dir.File("empty.png"), "");
  WriteFile(dir.File("cut.png"), png.substr(0, png.size() / 2));
  WriteFile(dir.File("text.png"), "this is not a picture at all, only some words");
  // A valid header claiming 100000 x 100000 pixels must not be allocated.
  std::string huge = png;
  // Width and height as big-endian 32-bit numbers, 0x000186A0 being 100000. They sit at offset 16,
  // after the 8-byte signature and the IHDR chunk's 4-byte length and 4-byte type.
  const unsigned char big[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
  huge.replace(16, 8, reinterpret_cast<const char*>(big), 8);
  WriteFile(dir.File("huge.png"), huge);
  for (const char* name : {"empty.png", "cut.png", "text.png", "huge.png", "missing.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(device.LoadSurface(String(dir.File(name))), nullptr);
  }
}

// A PNG of `channels` bytes per pixel whose every byte differs from its neighbours.
std::vector<std::uint8_t> Pattern(int w, int h, int channels) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w * h * channels));
  // Neighbouring bytes differ by 7, or by 8 where i / 97 steps up. That second term also stops the
  // pattern repeating every 256 bytes: byte 0 is 0 but byte 256 is 2, so misplaced rows show up.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 97);
  return bytes;
}

// Flips a bit of the first IDAT chunk's check value: libpng refuses the file, stb_image
// does not look at check values.
std::string WithBadPixelCheck(std::string png) {
  // A chunk is a 4-byte big-endian length, a 4-byte type, the data, then a 4-byte check value.
  // With the type at 37 and 20 bytes of data, the check value starts at 61. The string must
  // contain an IDAT chunk. It is taken by value, so the caller's copy stays intact.
  const std::size_t type = png.find("IDAT");
  const auto* p = reinterpret_cast<const unsigned char*>(png.data() + type - 4);
  const std::size_t length =
      std::size_t{p[0]} << 24 | std::size_t{p[1]} << 16 | std::size_t{p[2]} << 8 | p[3];
  png[type + 4 + length] ^= 1;
  return png;
}

// Gathers streamed rows into one buffer to compare with a whole decode. Begin must come before any
// Row, since it sets the width and depth that give a row's length. Row also checks that y starts
// at 0 and rises by one each time. Clearing accept makes Begin turn the picture down.
struct RowCollector : ImageRowSink {
  bool Begin(int w, int h, int d) override {
    width = w;
    height = h;
    depth = d;
    return accept;
  }
  void Row(int y, unsigned char* p) override {
    EXPECT_EQ(y, rows++);
    bytes.insert(bytes.end(), p, p + width * depth);
  }
  bool accept = true;
  int width = 0, height = 0, depth = 0, rows = 0;
  std::vector<std::uint8_t> bytes;
};

TEST_F(PictureFiles, RowByRowDecodingGivesTheWholeDecodesBytesOrLeavesItToIt) {
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    const std::string path = dir.File("p" + std::to_string(channels) + ".png");
    ASSERT_TRUE(WritePngBytes(path, 13, 9, channels, Pattern(13, 9, channels)));
    UniqueFile file(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(file);
    RowCollector rows;
    ASSERT_TRUE(StreamImageFile(file.get(), rows));
    EXPECT_EQ(std::ftell(file.get()), 0);  // the whole decode can start again
    int w = 0, h = 0, depth = 0;
    unsigned char* whole = DecodeImageFile(file.get(), &w, &h, &depth);
    ASSERT_NE(whole, nullptr);
    // The last pair compares the number of rows delivered with the height, so a stream that stops
    // early but reports success is caught.
    EXPECT_EQ((std::vector<int>{rows.width, rows.height, rows.depth, rows.rows}),
              (std::vector<int>{w, h, depth, h}));
    EXPECT_EQ(rows.bytes, std::vector<std::uint8_t>(whole, whole + w * h * depth));
    std::free(whole);

    // A sink that says no in Begin must end the stream: the call returns false and no row arrives.
    RowCollector refusing;
    refusing.accept = false;
    EXPECT_FALSE(StreamImageFile(file.get(), refusing));
    EXPECT_EQ(refusing.rows, 0);
  }

  // Damage: refused row by row with the position kept, and refused whole.
  const std::string png = ReadFile(dir.File("p4.png"));
  // The closing IEND chunk takes 12 bytes, so cutting 30 also removes the 18 before it.
  WriteFile(dir.File("cut.png"), png.substr(0, png.size() - 30));
  WriteFile(dir.File("check.png"), WithBadPixelCheck(png));
  for (const char* name : {"cut.png", "check.png"}) {
    SCOPED_TRACE(name);
    UniqueFile file(std::fopen(dir.File(name).c_str(), "rb"));
    RowCollector rows;
    // Damage may show only after some rows have gone out, so what the sink holds is not checked.
    // What counts is the false result and the position back at 0, from which the whole decode
    // reads the same file and must refuse it too.
    EXPECT_FALSE(StreamImageFile(file.get(), rows));
    EXPECT_EQ(std::ftell(file.get()), 0);
    int w = 0, h = 0, depth = 0;
    EXPECT_EQ(DecodeImageFile(file.get(), &w, &h, &depth), nullptr);
  }
}

// The two files differ by a single bit, so the intact one loading shows that the check value alone
// causes the refusal. LoadSurface must notice it at load time, although it keeps no pixels.
TEST_F(PictureFiles, LoadSurfaceRefusesAPictureWhoseCheckValueIsWrong) {
  ASSERT_TRUE(WritePng(dir.File("a.png"), 2, 1, {{200, 100, 50, 128}, {10, 20, 30, 255}}));
  WriteFile(dir.File("check.png"), WithBadPixelCheck(ReadFile(dir.File("a.png"))));
  gxtkGraphics device;
  std::shared_ptr<gxtkSurface> s = device.LoadSurface(String(dir.File("a.png")));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ((std::vector<int>{s->Width(), s->Height(), s->Depth()}), (std::vector<int>{2, 1, 4}));
  EXPECT_EQ(s->Data(), nullptr);
  EXPECT_EQ(device.LoadSurface(String(dir.File("check.png"))), nullptr);
}

}  // namespace
