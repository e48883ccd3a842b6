// The image banks' files: each bank's base name in the data folder (the loader adds the
// level's suffix and ".png") and its frame size and frame count at level 1. The game loads
// its pictures by this table, the asset generator writes them by it and the generator's
// review sheets lay them out by it, so the three always agree.
#pragma once

#include "game/app/banks.h"

struct BankFile {
  int bank;
  const char* name;
  int width, height, frames;  // frame size in virtual units, which are pixels at level 1
  // The game draws only frames of the sheet's right half, each with a transparent
  // border: the texture keeps that half alone (gxtkSurface::KeepColumns).
  bool drawnRightHalf = false;
};

namespace BankFiles {
inline constexpr BankFile kBlocks{Bank::kBlocks, "gfx", 36, 36, 49};
inline constexpr BankFile kBadges{Bank::kBadges, "BadgesA", 64, 64, 64};
// The menu draws frames 1 and 3 (the hub's disc and the dial's ring), the right column.
inline constexpr BankFile kCircle{Bank::kCircle, "common/circle", 256, 256, 4, true};
inline constexpr BankFile kLight{Bank::kLight, "common/light", 32, 32, 4};
inline constexpr BankFile kFlowers{Bank::kFlowers, "flowers", 16, 16, 16};
// The font's cells: frame k holds character 32 + k.
inline constexpr BankFile kFont{Bank::kFont, "fonts/shadow_editundo", 16, 16, 128};
inline constexpr BankFile kMakerLogo{Bank::kMakerLogo, "common/VexoLogo", 256, 256, 1};
inline constexpr BankFile kDpad{Bank::kDpad, "common/dpad", 32, 32, 16};
inline constexpr BankFile kButtons{Bank::kButtons, "common/Buttons", 64, 64, 16};
inline constexpr BankFile kParts{Bank::kParts, "parts", 8, 8, 256};
inline constexpr BankFile kIcons{Bank::kIcons, "common/icons", 32, 32, 16};
inline constexpr BankFile kTitle{Bank::kTitle, "logo", 256, 128, 1};
inline constexpr BankFile kMenu{Bank::kMenu, "menu", 256, 256, 4};

// Every bank read from a file, in bank order (the reserve picture is made at load).
inline constexpr BankFile kAll[] = {kBlocks, kBadges,  kCircle, kLight, kFlowers, kFont, kMakerLogo,
                                    kDpad,   kButtons, kParts,  kIcons, kTitle,   kMenu};
}  // namespace BankFiles
