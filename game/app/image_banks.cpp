/*
 * Fills numbered banks with pictures whose file and pixel size follow one shared detail level.
 * ChooseDetail sets that level and the loaders read it, so it runs before them; banks already
 * loaded keep their old level until loaded again. Bank numbers index the arrays unchecked and must
 * be 0 to 99.
 */
#include "game/app/image_banks.h"

#include "framework/app/app_module.h"
#include "framework/graphics/graphics_module.h"
#include "framework/graphics/image.h"
#include "framework/graphics/surface.h"
#include "game/app/bank_files.h"

namespace {

// The picture's file for the current level: N.png, N-hd.png or N-hd2.png.
String LevelFile(const String& name, int detail) {
  if (detail == 4) return name + "-hd2.png";
  if (detail == 2) return name + "-hd.png";
  return name + ".png";
}

}  // namespace

void ImageBanks::ChooseDetail() {
  const int w = DeviceWidth(), h = DeviceHeight();
  // The longer side decides: 1280 x 720 gets level 4, 800 x 600 level 2, and 630 x 630 stays at
  // level 1.
  if (w > 1230 || h > 1230) {
    imageDetail = 4;
    imageScale = 0.25f;
  } else if (w > 630 || h > 630) {
    imageDetail = 2;
    imageScale = 0.5f;
  } else {
    imageDetail = 1;
    imageScale = 1;
  }
}

void ImageBanks::LoadImg(int bank, const String& name, int width, int height, int frames, int flags) {
  auto b = static_cast<std::size_t>(bank);
  imageBank[b] = nullptr;  // the old picture goes before the new one is decoded
  imageBank[b] =
      LoadImage2(LevelFile(name, imageDetail), width * imageDetail, height * imageDetail, frames, flags);
  // Sizes are kept in the level's pixels: a 32-wide frame at level 2 is recorded as 64.
  info[b] = {width * imageDetail, height * imageDetail, frames};
}

void ImageBanks::LoadImg(const BankFile& file) {
  LoadImg(file.bank, file.name, file.width, file.height, file.frames, Image::CenterHandle);
  const auto& image = imageBank[static_cast<std::size_t>(file.bank)];
  if (file.drawnRightHalf && image && image->surface) {
    // Half is taken from the loaded surface, so it fits whichever level was chosen.
    const int half = image->surface->Width() / 2;
    image->surface->KeepColumns(half, half);
  }
}

void ImageBanks::LoadFont(int bank, const String& name, int advance, int lineHeight) {
  auto b = static_cast<std::size_t>(bank);
  imageBank[b] = nullptr;
  imageBank[b] =
      LoadImage2(LevelFile(name, imageDetail), BankFiles::kFont.width * imageDetail,
                 BankFiles::kFont.height * imageDetail, BankFiles::kFont.frames, Image::CenterHandle);
  info[b] = {advance, lineHeight, BankFiles::kFont.frames};  // virtual units, whatever the level
  // Font() follows this, so the font loaded last is the one measured.
  fontBank = bank;
}

void ImageBanks::ReserveImg(int bank, int width, int height) {
  auto b = static_cast<std::size_t>(bank);
  // The size is used unscaled, the same at every level.
  imageBank[b] = CreateImage(width, height, 1, Image::CenterHandle);
  info[b] = {width, height, 1};
}

void ImageBanks::MakeTexture(int bank) const {
  const auto& image = imageBank[static_cast<std::size_t>(bank)];
  // A bank with no image or surface is passed over, and a current texture is not bound again.
  if (image && image->surface && !image->surface->TextureCurrent()) image->surface->Bind();
}
