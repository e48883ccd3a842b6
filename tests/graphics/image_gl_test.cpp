// Pictures from generated PNG files drawn through the graphics module on real OpenGL:
// frames at their handle, rotation and scale about the handle, nearest filtering,
// premultiplied texels, textures rebuilt in a new GL context, textures filled row by row
// from the file, pixel updates of a created image, and a texture that keeps only the
// band of columns whose frames are drawn.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/app_module.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/graphics/surface.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kW = 96, kH = 64;
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    game.window = window.Window();
    game.dataDir = dir.Path();
    _game = &game;
    _devWidth = kW;
    _devHeight = kH;
    InitGraphicsModule();
    SetGraphicsDevice(&device);
  }
  void TearDown() override {
    SetGraphicsDevice(nullptr);
    _game = nullptr;
  }
  void Begin() {
    device.BeginRender();
    BeginRender();
    device.Cls(0, 0, 0);
  }
  Shot End() {
    EndRender();
    device.EndRender();
    return ReadWindow(device);
  }
  // A picture in the data folder, loaded through the module as a game would.
  std::shared_ptr<Image> Load(const char* name, int w, int h, const std::vector<Rgba>& px, int frames,
                              int flags) {
    EXPECT_TRUE(WritePng(dir.File(name), w, h, px));
    return LoadImage(name, frames, flags);
  }

  TempDir dir;
  GraphicsTestGame game;
  GlWindow window{kW, kH};
  gxtkGraphics device;
};

// Two 4x2 frames side by side: frame 0 is red over green, frame 1 is blue left of white.
std::vector<Rgba> TwoFrames() {
  const Rgba r = kRed, g = kGreen, b = kBlue, w = kWhite;
  return {r, r, r, r, b, b, w, w,  //
          g, g, g, g, b, b, w, w};
}

TEST_F(Pictures, EachFrameDrawsAtItsHandle) {
  std::shared_ptr<Image> image = Load("frames.png", 8, 2, TwoFrames(), 2, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->surface->TextureSeq(), -1) << "the texture comes with the first draw";
  EXPECT_EQ(image->surface->Data(), nullptr) << "a picture from a file is not kept in memory";
  image->SetHandle(1, 1);
  Begin();
  DrawImage(image, 10, 10, 0);  // top-left at (9, 9)
  DrawImage(image, 30, 10, 1);
  Shot shot = End();
  EXPECT_EQ(image->surface->TextureSeq(), gxtkGraphics::ContextGeneration());
  EXPECT_EQ(image->surface->Data(), nullptr) << "the texture is the one copy";
  EXPECT_EQ(shot.Rgb(9, 9), 0xff0000);
  EXPECT_EQ(shot.Rgb(12, 9), 0xff0000);
  EXPECT_EQ(shot.Rgb(9, 10), 0x00ff00);
  EXPECT_EQ(shot.Rgb(13, 9), 0);
  EXPECT_EQ(shot.Rgb(8, 9), 0);
  EXPECT_EQ(shot.Rgb(9, 11), 0);
  EXPECT_EQ(shot.Rgb(29, 9), 0x0000ff);
  EXPECT_EQ(shot.Rgb(30, 10), 0x0000ff);
  EXPECT_EQ(shot.Rgb(31, 9), 0xffffff);
  EXPECT_EQ(shot.Rgb(32, 10), 0xffffff);
  EXPECT_EQ(shot.Rgb(33, 10), 0);
}

TEST_F(Pictures, DrawImage2TurnsCounterClockwiseAndScalesAboutTheHandle) {
  // One 8x4 frame in four quadrants: red top-left, green top-right, blue bottom-left,
  // white bottom-right; the handle at its centre.
  std::vector<Rgba> px;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) px.push_back(y < 2 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
  }
  std::shared_ptr<Image> image = Load("quads.png", 8, 4, px, 1, Image::CenterHandle);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->flags & Image::WholeSurface);
  Begin();
  // Scaled 3 x 2 to 24 x 8, then turned 90 degrees: 8 wide and 24 tall about (48, 32).
  DrawImage2(image, 48, 32, 90, 3, 2, 0);
  Shot shot = End();
  shot.SavePng(ShotPath("rotated_frame.png"));
  // The right-hand side is now on top, the top now on the left.
  EXPECT_EQ(shot.Rgb(45, 25), 0x00ff00);  // was top-right
  EXPECT_EQ(shot.Rgb(45, 39), 0xff0000);  // was top-left
  EXPECT_EQ(shot.Rgb(50, 25), 0xffffff);  // was bottom-right
  EXPECT_EQ(shot.Rgb(50, 39), 0x0000ff);  // was bottom-left
  // Extent: x 44..51, y 20..43.
  EXPECT_EQ(shot.Rgb(44, 20), 0x00ff00);
  EXPECT_EQ(shot.Rgb(51, 43), 0x0000ff);
  EXPECT_EQ(shot.Rgb(43, 30), 0);
  EXPECT_EQ(shot.Rgb(52, 30), 0);
  EXPECT_EQ(shot.Rgb(47, 19), 0);
  EXPECT_EQ(shot.Rgb(47, 44), 0);
}

TEST_F(Pictures, ScaledTexelsStayHardEdgedAndHalfAlphaTexelsArePremultiplied) {
  std::shared_ptr<Image> image = Load("pair.png", 3, 1, {{0, 0, 0, 255}, kWhite, {255, 0, 0, 128}}, 1, 0);
  ASSERT_NE(image, nullptr);
  Begin();
  device.Cls(0, 0, 255);
  DrawImage2(image, 0, 0, 0, 16, 16, 0);  // 48 x 16
  Shot shot = End();
  for (int x = 0; x < 32; ++x) {
    EXPECT_EQ(shot.Rgb(x, 8), x < 16 ? 0x000000 : 0xffffff) << x;
  }
  // Red at alpha 128 over blue: (128, 0, 255 x 127 / 255).
  EXPECT_NEAR(shot.R(40, 8), 128, 1);
  EXPECT_EQ(shot.G(40, 8), 0);
  EXPECT_NEAR(shot.B(40, 8), 127, 1);
}

// The texture's texels as GL holds them, in the surface's own format: the picture's
// width, or `width` texels across.
std::vector<std::uint8_t> TextureBytes(const gxtkSurface& s, int width = 0) {
  if (width == 0) width = s.Width();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * s.Height() * s.Depth()));
  glBindTexture(GL_TEXTURE_2D, s.Texture());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, s.Format(), GL_UNSIGNED_BYTE, bytes.data());
  return bytes;
}

TEST_F(Pictures, TexturesHoldEveryRowOfTheFilePremultipliedWithNoCopyKept) {
  // Tall enough for several upload strips and a short last one at every channel count.
  constexpr int kPw = 257, kPh = 1100;
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kPw * kPh * channels));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const std::string name = "tall" + std::to_string(channels) + ".png";
    ASSERT_TRUE(WritePngBytes(dir.File(name), kPw, kPh, channels, bytes));
    // Its check value spoilt: refused, even with every row read before the check fails.
    std::string png = ReadFile(dir.File(name));
    const std::size_t idat = png.find("IDAT");
    const auto* len = reinterpret_cast<const unsigned char*>(png.data() + idat - 4);
    png[idat + 4 +
        (std::size_t{len[0]} << 24 | std::size_t{len[1]} << 16 | std::size_t{len[2]} << 8 | len[3])] ^= 1;
    WriteFile(dir.File("bad" + name), png);

    gxtkSurface reference;  // the whole decode, premultiplied
    ASSERT_TRUE(device.LoadSurface__UNSAFE__(reference, String(dir.File(name))));
    const std::vector<std::uint8_t> expected(
        reference.Data(), reference.Data() + static_cast<std::size_t>(kPw * kPh * channels));
    std::shared_ptr<gxtkSurface> s = device.LoadSurface(String(dir.File(name)));
    ASSERT_NE(s, nullptr);
    s->Bind();
    ASSERT_TRUE(s->TextureCurrent());
    EXPECT_EQ(s->Data(), nullptr);
    EXPECT_EQ(TextureBytes(*s), expected);
    EXPECT_EQ(device.LoadSurface(String(dir.File("bad" + name))), nullptr);
  }
}

TEST_F(Pictures, TexturesAreRebuiltFromTheFileInANewGlContext) {
  std::shared_ptr<Image> image = Load("frames.png", 8, 2, TwoFrames(), 2, 0);
  ASSERT_NE(image, nullptr);
  Begin();
  DrawImage2(image, 10, 10, 0, 2, 2, 1);
  Shot before = End();
  ASSERT_EQ(before.Rgb(10, 10), 0x0000ff);

  const int oldSeq = gxtkGraphics::ContextGeneration();
  window.Reopen(kW, kH);
  game.window = window.Window();
  ASSERT_EQ(gxtkGraphics::ContextGeneration(), oldSeq + 1);
  // Another texture first, so a stale texture name would show the wrong pixels.
  std::shared_ptr<Image> other = CreateImage(8, 2, 2, 0);
  ASSERT_NE(other, nullptr);
  Begin();
  DrawImage2(image, 10, 10, 0, 2, 2, 1);
  Shot after = End();
  EXPECT_EQ(image->surface->TextureSeq(), gxtkGraphics::ContextGeneration());
  EXPECT_EQ(after.pixels, before.pixels);

  // The file went away before the next new context: the picture is drawn transparent.
  std::remove(dir.File("frames.png").c_str());
  window.Reopen(kW, kH);
  game.window = window.Window();
  Begin();
  DrawImage2(image, 10, 10, 0, 2, 2, 1);
  Shot gone = End();
  EXPECT_EQ(gone.Rgb(10, 10), 0);
  EXPECT_EQ(gone.Rgb(12, 12), 0);
}

TEST_F(Pictures, PixelsWrittenIntoACreatedImageReachItsTexture) {
  std::shared_ptr<Image> image = CreateImage(4, 4, 2, 0);  // an 8 x 4 surface, two frames
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->surface->TextureSeq(), -1) << "no texture until it is used";
  image->surface->Bind();
  ASSERT_EQ(image->surface->TextureSeq(), gxtkGraphics::ContextGeneration());
  std::vector<int> all(8 * 4, static_cast<int>(0xFF000000u));
  device.WritePixels2(*image->surface, all, 0, 0, 8, 4, 0, 8);  // whole rows at once
  // A 2 x 2 green block at (5, 1): narrower than the surface, uploaded row by row.
  const std::vector<int> block = {0, static_cast<int>(0xFF00FF00u), static_cast<int>(0xFF00FF00u),
                                  0, static_cast<int>(0xFF00FF00u), static_cast<int>(0xFF00FF00u)};
  device.WritePixels2(*image->surface, block, 5, 1, 2, 2, 1, 3);
  Begin();
  device.Cls(255, 0, 0);
  DrawImage2(image, 0, 0, 0, 4, 4, 1);  // frame 1: surface x 4..7, 16 x 16 on screen
  Shot shot = End();
  EXPECT_EQ(shot.Rgb(2, 2), 0x000000);
  EXPECT_EQ(shot.Rgb(6, 6), 0x00ff00);
  EXPECT_EQ(shot.Rgb(11, 11), 0x00ff00);
  EXPECT_EQ(shot.Rgb(13, 6), 0x000000);
  EXPECT_EQ(shot.Rgb(6, 13), 0x000000);
  EXPECT_EQ(shot.Rgb(16, 2), 0xff0000);
}

// Columns [x, x + w) of a premultiplied picture's bytes.
std::vector<std::uint8_t> Columns(const gxtkSurface& whole, int x, int w) {
  std::vector<std::uint8_t> out;
  const int d = whole.Depth();
  for (int y = 0; y < whole.Height(); ++y) {
    const std::uint8_t* row = whole.Data() + static_cast<std::size_t>(y * whole.Width() * d);
    out.insert(out.end(), row + x * d, row + (x + w) * d);
  }
  return out;
}

TEST_F(Pictures, AKeptBandIsTheTextureWhetherReadFromTheFileOrFromMemory) {
  constexpr int kPw = 64, kPh = 40;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kPw * kPh * 4));
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 97);
  ASSERT_TRUE(WritePngBytes(dir.File("band.png"), kPw, kPh, 4, bytes));
  gxtkSurface reference;
  ASSERT_TRUE(device.LoadSurface__UNSAFE__(reference, String(dir.File("band.png"))));

  // Streamed from the file, and uploaded from decoded pixels in memory.
  std::shared_ptr<gxtkSurface> streamed = device.LoadSurface(String(dir.File("band.png")));
  ASSERT_NE(streamed, nullptr);
  gxtkSurface inMemory;
  ASSERT_TRUE(device.LoadSurface__UNSAFE__(inMemory, String(dir.File("band.png"))));
  for (gxtkSurface* s : {streamed.get(), &inMemory}) {
    s->KeepColumns(32, 16);
    ASSERT_EQ(s->BandWidth(), 16);
    s->Bind();
    EXPECT_EQ(s->UScale(), 1.0f / 16);
    EXPECT_EQ(TextureBytes(*s, 16), Columns(reference, 32, 16));
  }

  // Bands that cannot keep texture coordinates exact leave the whole picture.
  for (const auto& [x, w] : {std::pair{0, 24}, std::pair{8, 16}, std::pair{0, 64}, std::pair{64, 16}}) {
    SCOPED_TRACE(std::to_string(x) + " " + std::to_string(w));
    std::shared_ptr<gxtkSurface> s = device.LoadSurface(String(dir.File("band.png")));
    ASSERT_NE(s, nullptr);
    s->KeepColumns(x, w);
    EXPECT_EQ(s->BandWidth(), 0);
    s->Bind();
    EXPECT_EQ(TextureBytes(*s, kPw), Columns(reference, 0, kPw));
  }

  // Pixels written by the program may land anywhere: the whole picture comes back.
  streamed->SetSubData(0, 0, 1, 1, std::vector<int>{static_cast<int>(0xFF102030u)}.data(), 1);
  EXPECT_EQ(streamed->BandWidth(), 0);
  streamed->Bind();
  std::vector<std::uint8_t> expected = Columns(reference, 0, kPw);
  expected[0] = 0x10, expected[1] = 0x20, expected[2] = 0x30, expected[3] = 0xFF;
  EXPECT_EQ(TextureBytes(*streamed, kPw), expected);
}

// The circle sheet's right half (the frames the menu draws) against the whole sheet:
// every rotation and scale the menu may use gives the same pixels.
TEST_F(Pictures, TheCircleSheetsRightHalfDrawsItsFramesAsTheWholeSheetDid) {
  const std::filesystem::path data = std::filesystem::path(FROBBLE_BINARY_DIR) / "data" / "common";
  for (const auto& [level, frame] : {std::pair{"circle.png", 256}, std::pair{"circle-hd.png", 512}}) {
    SCOPED_TRACE(level);
    std::filesystem::copy_file(data / level, dir.File(level));
    std::shared_ptr<Image> whole = LoadImage2(level, frame, frame, 4, Image::CenterHandle);
    std::shared_ptr<Image> half = LoadImage2(level, frame, frame, 4, Image::CenterHandle);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(half, nullptr);
    half->surface->KeepColumns(frame, frame);
    for (int f : {1, 3}) {
      for (float scale : {0.05f, 0.0625f, 0.1f, 0.125f, 0.15625f}) {
        const float s = scale * 512 / static_cast<float>(frame);
        for (int angle = 0; angle < 360; angle += 7) {
          const float a = static_cast<float>(angle) + 0.3f * static_cast<float>(f);
          Begin();
          DrawImage2(whole, 47.5f, 31.25f, a, s, s, f);
          const Shot expected = End();
          Begin();
          DrawImage2(half, 47.5f, 31.25f, a, s, s, f);
          const Shot got = End();
          ASSERT_EQ(got.pixels, expected.pixels) << "frame " << f << " scale " << scale << " angle " << a;
        }
      }
    }
    EXPECT_EQ(half->surface->BandWidth(), frame);
  }
}

TEST_F(Pictures, AMissingPictureGivesNoImage) {
  EXPECT_EQ(LoadImage("nothing-here.png", 1, 0), nullptr);
  EXPECT_EQ(LoadImage2("nothing-here.png", 8, 8, 1, 0), nullptr);
}

TEST_F(Pictures, LoadImage2CutsAGridInReadingOrder) {
  std::vector<Rgba> px;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) px.push_back(y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite));
  }
  std::shared_ptr<Image> image = LoadImage2("grid.png", 2, 2, 4, Image::CenterHandle);
  EXPECT_EQ(image, nullptr);
  ASSERT_TRUE(WritePng(dir.File("grid.png"), 4, 4, px));
  image = LoadImage2("grid.png", 2, 2, 4, Image::CenterHandle);
  ASSERT_NE(image, nullptr);
  Begin();
  for (int f = 0; f < 4; ++f) DrawImage(image, static_cast<float>(10 + 10 * f), 10, f);
  Shot shot = End();
  EXPECT_EQ(shot.Rgb(10, 10), 0xff0000);
  EXPECT_EQ(shot.Rgb(20, 10), 0x00ff00);
  EXPECT_EQ(shot.Rgb(30, 10), 0x0000ff);
  EXPECT_EQ(shot.Rgb(40, 10), 0xffffff);
  EXPECT_EQ(shot.Rgb(9, 9), 0xff0000);
}

}  // namespace
