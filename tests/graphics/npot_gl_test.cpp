// Texture allocation on a GL that refuses sizes other than powers of two: Mesa with the
// extension that allows them switched off (set before the first context is made). The
// texture is padded, and texture coordinates still select exactly the picture's texels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "framework/graphics/graphics_device.h"
#include "framework/graphics/surface.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PowerOfTwoTextures, ARefusedSizeIsRetriedAtTheNextPowersOfTwo) {
  ASSERT_EQ(setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_non_power_of_two", 1), 0);
  GlWindow window(160, 80);
  TempDir dir;
  GraphicsTestGame game;
  game.window = window.Window();

  // 100 x 50: a green picture with a one-pixel white frame, so its last texels show.
  std::vector<Rgba> px;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 100; ++x) {
      const bool edge = x == 0 || y == 0 || x == 99 || y == 49;
      px.push_back(edge ? Rgba{255, 255, 255, 255} : Rgba{0, 255, 0, 255});
    }
  }
  ASSERT_TRUE(WritePng(dir.File("odd.png"), 100, 50, px));
  gxtkGraphics device;
  std::shared_ptr<gxtkSurface> surface = device.LoadSurface(String(dir.File("odd.png")));
  ASSERT_NE(surface, nullptr);

  device.BeginRender();
  device.Cls(255, 0, 0);
  device.DrawSurface(surface, 0, 0);  // makes the texture
  device.EndRender();
  EXPECT_FLOAT_EQ(surface->UScale(), 1.0f / 128);
  EXPECT_FLOAT_EQ(surface->VScale(), 1.0f / 64);
  Shot shot = ReadWindow(device);
  EXPECT_EQ(shot.Rgb(0, 0), 0xffffff);
  EXPECT_EQ(shot.Rgb(50, 25), 0x00ff00);
  EXPECT_EQ(shot.Rgb(99, 49), 0xffffff);
  EXPECT_EQ(shot.Rgb(98, 48), 0x00ff00);
  EXPECT_EQ(shot.Rgb(100, 20), 0xff0000);
  EXPECT_EQ(shot.Rgb(20, 50), 0xff0000);
}

}  // namespace
