// Frame layout of images (Init strips, Init2 grids in reading order), the flags applied
// after it, and the two runtime errors of initialisation. Surfaces here have pixels in
// memory only: no window is needed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/graphics/image.h"
#include "framework/graphics/surface.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how an image divides its surface into frames, what the flags do to frame size, position
// and handle, and which bad inputs end the process. Surface supplies zeroed four-byte pixels,
// since only the dimensions matter here, and Positions flattens the frames into pairs that compare
// in one expectation. Layout and flag tests read the image's fields directly. Error tests go
// through RunInChild and judge the exit status and printed text, because the failing call does not
// return.
std::shared_ptr<gxtkSurface> Surface(int w, int h) {
  auto s = std::make_shared<gxtkSurface>();
  s->SetData(static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(w * h), 4)), w, h, 4);
  return s;
}

std::vector<std::pair<int, int>> Positions(const Image& image) {
  std::vector<std::pair<int, int>> out;
  for (const Frame& f : image.frames) out.emplace_back(f.x, f.y);
  return out;
}

TEST(ImageLayout, InitCutsOneStripIntoEqualFramesLeavingTheRemainderUnused) {
  Image image;
  image.Init(Surface(100, 20), 3, 0);
  // 100 / 3 truncates to 33, so the frames cover columns 0 to 98 and column 99 belongs to none.
  EXPECT_EQ(image.width, 33);
  EXPECT_EQ(image.height, 20);
  EXPECT_EQ(Positions(image), (std::vector<std::pair<int, int>>{{0, 0}, {33, 0}, {66, 0}}));
}

TEST(ImageLayout, Init2FillsTheSourceRectangleInReadingOrder) {
  Image grid;
  // The last four numbers are the source rectangle; 64 / 16 gives four frames a row, so frame 5
  // lies at (16, 16).
  grid.Init2(Surface(64, 64), 0, 0, 16, 16, 16, 0, nullptr, 0, 0, 64, 64);
  ASSERT_EQ(grid.Frames(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(grid.frames[static_cast<std::size_t>(i)].x, (i % 4) * 16) << i;
    EXPECT_EQ(grid.frames[static_cast<std::size_t>(i)].y, (i / 4) * 16) << i;
  }

  // A start inside a source rectangle that is itself offset in the surface: the first
  // row begins at the start, later rows at the rectangle's left edge.
  Image offset;
  // The start (20, 0) counts from the rectangle's corner (4, 6), giving (24, 6). After (34, 6) the
  // next frame would begin at 44, the right edge 4 + 40, so it wraps to x 4 and one frame height
  // down, 6 + 8 = 14.
  offset.Init2(Surface(64, 64), 20, 0, 10, 8, 5, 0, nullptr, 4, 6, 40, 16);
  EXPECT_EQ(Positions(offset),
            (std::vector<std::pair<int, int>>{{24, 6}, {34, 6}, {4, 14}, {14, 14}, {24, 14}}));
}

TEST(ImageFlags, PaddingHandleAndWholeSurfaceFollowTheFrameCells) {
  struct Case {
    const char* name;
    int surfaceW, surfaceH, frameCount, flags;
    int width, height, frame1X, frame0Y;
    float handleX, handleY;
    bool whole;
  };
  // Padding takes one pixel from both sides of a cell without moving the cells. In the font strip
  // 960 / 96 = 10, so glyphs are 10 - 2 = 8 wide and frame 1 starts at 10 + 1 = 11. Centring uses
  // the reduced size, hence 8 / 2 = 4.
  const Case cases[] = {
      {"one frame, whole surface", 40, 30, 1, 0, 40, 30, -1, 0, 0, 0, true},
      {"one padded frame no longer matches", 40, 30, 1, Image::PadX, 38, 30, -1, 0, 0, 0, false},
      {"font strip: 10-pixel cells, 8-pixel glyphs", 960, 12, 96, Image::PadX, 8, 12, 11, 0, 0, 0, false},
      {"centre after padding: 4, not 5", 100, 12, 10, Image::PadX | Image::CenterHandle, 8, 12, 11, 0, 4, 6,
       false},
      {"vertical padding", 30, 10, 3, Image::PadY | Image::CenterHandle, 10, 8, 10, 1, 5, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    image.Init(Surface(c.surfaceW, c.surfaceH), c.frameCount, c.flags);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // -1 marks the single-frame cases, where frames[1] does not exist and must not be read.
    if (c.frame1X >= 0) {
      EXPECT_EQ(image.frames[1].x, c.frame1X);
    }
    EXPECT_EQ(image.frames[0].y, c.frame0Y);
    EXPECT_FLOAT_EQ(image.handleX, c.handleX);
    EXPECT_FLOAT_EQ(image.handleY, c.handleY);
    EXPECT_EQ((image.flags & Image::WholeSurface) != 0, c.whole);
    EXPECT_EQ(image.flags & Image::CenterHandle, 0) << "the centre-handle bit does not stay set";
  }

  Image image;
  image.Init(Surface(20, 10), 2, Image::CenterHandle);
  // An explicit handle replaces the centre (5, 5) and may be fractional or lie outside the frame.
  image.SetHandle(1.5f, -2);
  EXPECT_FLOAT_EQ(image.handleX, 1.5f);
  EXPECT_FLOAT_EQ(image.handleY, -2);
}

TEST(ImageLayout, AnImageKeepsItsSurfaceAlive) {
  auto surface = Surface(8, 8);
  std::weak_ptr<gxtkSurface> watch = surface;
  auto image = std::make_shared<Image>();
  // Moving gives up the test's own reference; a copy kept here would hold the surface alive after
  // the reset and fail the last check.
  image->Init(std::move(surface), 1, 0);
  EXPECT_FALSE(watch.expired());
  image.reset();
  EXPECT_TRUE(watch.expired());
}

// The errors end the process; each case runs in a child.
TEST(ImageErrors, BadInitialisationStopsWithTheRuntimeError) {
  struct Case {
    const char* name;
    // A plain function pointer, so the case lambdas cannot capture anything.
    void (*body)();
    const char* message;
  };
  // The geometry cases each break one bound: a 17th frame would need a fifth row at y 64, a width
  // of 80 exceeds 64, and a start at 60 would end at 76. The last two show that either initialiser
  // blocks a later one, even when the frames themselves would fit.
  const Case cases[] = {
      {"17 frames of 16x16 over 64x64",
       [] { Image().Init2(Surface(64, 64), 0, 0, 16, 16, 17, 0, nullptr, 0, 0, 64, 64); },
       "Image frame outside surface"},
      {"frames wider than the source",
       [] { Image().Init2(Surface(64, 64), 0, 0, 80, 16, 1, 0, nullptr, 0, 0, 64, 64); },
       "Image frame outside surface"},
      {"a start below the source",
       [] { Image().Init2(Surface(64, 64), 0, 60, 16, 16, 1, 0, nullptr, 0, 0, 64, 64); },
       "Image frame outside surface"},
      {"second Init",
       [] {
         Image image;
         image.Init(Surface(8, 8), 1, 0);
         image.Init(Surface(8, 8), 1, 0);
       },
       "Image already initialized"},
      {"Init2 after Init",
       [] {
         Image image;
         image.Init(Surface(8, 8), 1, 0);
         image.Init2(Surface(8, 8), 0, 0, 8, 8, 1, 0, nullptr, 0, 0, 8, 8);
       },
       "Image already initialized"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildResult r = RunInChild(c.body);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 255);
    // Only the first line of output is compared, so whatever follows the message does not matter.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), std::string("Zorvex Runtime Error : ") + c.message);
  }

  // The 16 frames that do fit are no error.
  ChildResult fits =
      RunInChild([] { Image().Init2(Surface(64, 64), 0, 0, 16, 16, 16, 0, nullptr, 0, 0, 64, 64); });
  // The last of the 16 frames covers 48 to 63 on both axes; touching the source's edge is allowed,
  // and a clean exit prints nothing.
  EXPECT_TRUE(fits.exited);
  EXPECT_EQ(fits.status, 0);
  EXPECT_EQ(fits.out, "");
}

}  // namespace
