// Image and font banks: every picture is addressed by a bank number (banks.h), and the
// pictures come in three resolution levels chosen from the window size.
#pragma once

#include <array>
#include <memory>

#include "framework/runtime/string.h"

class Image;
struct BankFile;

inline constexpr int kImageBanks = 100;

// A bank's frame size and frame count; for the font, its advance and line height in
// virtual units instead.
struct BankInfo {
  int width = 0, height = 0, frames = 0;
};

class ImageBanks {
 public:
  // Chooses the resolution level for the window's current size.
  void ChooseDetail();
  // Loads a bank's picture at the current level; the old one goes first.
  void LoadImg(int bank, const String& name, int width, int height, int frames, int flags);
  void LoadImg(const BankFile& file);
  // The font bank: its frames are the font's cells, its info the advance and line height.
  void LoadFont(int bank, const String& name, int advance, int lineHeight);
  // A blank picture of one frame.
  void ReserveImg(int bank, int width, int height);
  // Makes the texture of a bank's picture now, if it has none yet.
  void MakeTexture(int bank) const;

  const BankInfo& Info(int bank) const { return info[static_cast<std::size_t>(bank)]; }
  const BankInfo& Font() const { return Info(fontBank); }

  std::array<std::shared_ptr<Image>, kImageBanks> imageBank{};
  std::array<BankInfo, kImageBanks> info{};  // imageInfo: frame width, height, frame count
  int imageDetail = 1;                       // resolution level 1, 2 or 4
  float imageScale = 1;                      // 1 / imageDetail
  int fontBank = 0;
};
