// Review sheets for the art: every bank's frames at each level on dark and mid-grey
// backgrounds, sample text in the game font, and mock-ups of the menu and the board drawn
// the way the game draws (nearest filtering, tints, scales).
#pragma once

#include <filesystem>

namespace assetgen {

// Reads the pictures from `data` and writes, for each level L, contact-sheet-L.png (every
// bank) and samples-L.png (text and mock-ups), plus kesh-font-4x.png, to `out`.
// Returns false (after a message) when a picture is missing.
bool WriteContactSheets(const std::filesystem::path& data, const std::filesystem::path& out);

}  // namespace assetgen
