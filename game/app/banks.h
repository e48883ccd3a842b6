// Image bank numbers: every picture and the font are addressed by one of these, in
// the game, its tests and the asset generator's contact sheet. The numbers are a
// contract with the data folder and the draw list (a record's kind is its bank), so
// they never change; name a new bank here before using it.
#pragma once

namespace Bank {
inline constexpr int kBlocks = 1;      // "gfx": block faces, the empty cell, hints
inline constexpr int kBadges = 80;     // "BadgesA"
inline constexpr int kReserve = 81;    // a blank 2048 x 2048 picture made at load
inline constexpr int kCircle = 85;     // "common/circle": dial disc, hub, glow, ring
inline constexpr int kLight = 86;      // "common/light"
inline constexpr int kFlowers = 87;    // "flowers": the background stars
inline constexpr int kFont = 90;       // "fonts/shadow_editundo"
inline constexpr int kMakerLogo = 93;  // "common/VexoLogo"
inline constexpr int kDpad = 94;       // "common/dpad"
inline constexpr int kButtons = 95;    // "common/Buttons": dial discs, gear layers
inline constexpr int kParts = 96;      // "parts": particles and score digits
inline constexpr int kIcons = 97;      // "common/icons": pause, start, quit, resume
inline constexpr int kTitle = 98;      // "logo"
inline constexpr int kMenu = 99;       // "menu"
}  // namespace Bank
