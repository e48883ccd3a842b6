// The picture writers, one per group of image banks, and the shared palette. Each writes
// its files at all three resolution levels under the data folder.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>

namespace assetgen {

namespace fs = std::filesystem;

// Block colours: colour 1 warm amber, colour 2 cool teal-blue (darker, and striped so the
// two differ without colour vision).
inline constexpr uint32_t kAmber = 0xF6A623;
inline constexpr uint32_t kAmberLight = 0xFFD47A;
inline constexpr uint32_t kAmberDark = 0xD97E12;
inline constexpr uint32_t kAmberRim = 0x9A520A;
inline constexpr uint32_t kTeal = 0x2A9FD6;
inline constexpr uint32_t kTealLight = 0x6CCBF2;
inline constexpr uint32_t kTealDark = 0x1A73A8;
inline constexpr uint32_t kTealRim = 0x0E4467;
inline constexpr uint32_t kInk = 0x141A2E;  // outlines of coloured artwork

void WriteBlocks(const fs::path& data);         // bank 1 "gfx"
void WriteDialArt(const fs::path& data);        // banks 85 "common/circle", 95 "common/Buttons"
void WriteIcons(const fs::path& data);          // bank 97 "common/icons"
void WriteSprites(const fs::path& data);        // banks 86 "common/light", 87 "flowers", 96 "parts"
void WriteSpareArt(const fs::path& data);       // banks 80 "BadgesA", 94 "common/dpad", 99 "menu"
void WriteFonts(const fs::path& data);          // bank 90 "fonts/shadow_editundo", "kesh_font.png"
void WriteLogos(const fs::path& data);          // banks 93 "common/VexoLogo", 98 "logo"
void WriteDesktopIcons(const fs::path& icons);  // hicolor PNGs and the scalable SVG

// Draws one block body (no shadow) as a square of `side` units with its top-left at (x, y),
// in block colour 1 or 2; px is one device pixel in drawing units, for the rim. Shared by
// the block sheet and the desktop icons.
void DrawBlock(cairo_t* cr, double x, double y, double side, int colour, double px);

}  // namespace assetgen
