// Action codes asked of PlayKey: each folds keys, pad buttons and the left stick into
// "is this held?" (game/app/input.cpp binds them; the player's settings file may rebind
// some, player_settings.h). Screens, tests and fuzzers use these names; the numbers are
// the save-free contract of PlayKey and never change.
#pragma once

namespace Action {
inline constexpr int kUp = 0;
inline constexpr int kLeft = 3;
inline constexpr int kRight = 5;
inline constexpr int kDown = 8;
inline constexpr int kButtonA = 10;  // first turn; confirms in menus
inline constexpr int kButtonB = 11;  // second turn; confirms in menus
inline constexpr int kButtonC = 12;  // confirms in menus
inline constexpr int kButtonD = 13;
inline constexpr int kButtonE = 14;
inline constexpr int kButtonF = 15;
inline constexpr int kButtonG = 16;  // bound to nothing; only latched
inline constexpr int kButtonH = 17;  // bound to nothing; only latched
// Back from a pad: the keys of kBack too, but a keyboard-only query (player -1) never
// sees it, so a screen can tell "the keyboard's back" from "anyone's back".
inline constexpr int kPadBack = 98;
inline constexpr int kBack = 99;

// The actions whose holding keeps a key latch set, tested in this order.
inline constexpr int kLatching[] = {kUp,      kLeft,    kRight,   kDown,    kButtonA, kButtonB, kButtonC,
                                    kButtonD, kButtonE, kButtonF, kButtonG, kButtonH, kBack};
}  // namespace Action
