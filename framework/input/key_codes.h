// The key codes the game and its tests name: Windows virtual-key numbers, which the
// platform's key translation produces from physical keys, and the input device's own
// codes above 255. They are the contract between the platform and the game; they never
// change. Pad buttons, touch slots and the mouse have their bases in input_device.h;
// the back and close requests keep the design's names KEY_BACK and KEY_CLOSE (bb_game.h).
#pragma once

namespace Key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kShift = 16;
inline constexpr int kCtrl = 17;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDelete = 46;
// Letters are their capital's ASCII code.
inline constexpr int kA = 'A', kB = 'B', kC = 'C', kD = 'D', kI = 'I', kJ = 'J', kK = 'K';
inline constexpr int kL = 'L', kN = 'N', kO = 'O', kS = 'S', kU = 'U', kV = 'V', kW = 'W';
inline constexpr int kX = 'X', kZ = 'Z';
inline constexpr int kF1 = 112;
inline constexpr int kF2 = 113;
inline constexpr int kF4 = 115;
inline constexpr int kF11 = 122;
inline constexpr int kGrave = 192;  // the key left of 1
}  // namespace Key
