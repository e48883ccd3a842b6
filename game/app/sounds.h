// Sound effect numbers: effect n is the data folder's sfx/00n.wav, so these numbers are
// file names shared by the game, its tests and the asset generator; they never change.
#pragma once

namespace Sfx {
inline constexpr int kPop = 1;
inline constexpr int kTurn1 = 2;    // the first turn key
inline constexpr int kTurn2 = 3;    // the second turn key
inline constexpr int kMove = 4;     // a sideways step
inline constexpr int kLock = 5;     // the piece joins the board
inline constexpr int kLanding = 6;  // a falling cell comes to rest
inline constexpr int kGameEnd = 10;
inline constexpr int kClearFound = 11;
inline constexpr int kWhoosh = 95;
inline constexpr int kJingle = 96;   // the loading screen's and the game over's tune
inline constexpr int kConfirm = 98;  // a choice taken: start, pause, resume
inline constexpr int kClick = 99;    // a cursor or a setting moved
}  // namespace Sfx
