// What each settings[i] is. The index is the field's place in the save string, so
// these never change; slots not named here are saved and read back but mean nothing.
#pragma once

namespace Setting {
inline constexpr int kSoundMode = 5;    // one of the SoundMode values below
inline constexpr int kLoadFixA = 10;    // unused beyond the load-time fix-up: at least 64
inline constexpr int kLoadFixB = 11;    // unused beyond the load-time fix-up: at least 64
inline constexpr int kLoadFixC = 12;    // unused beyond the load-time fix-up: 10 when below 8
inline constexpr int kLoadFixD = 14;    // unused beyond the load-time fix-up: always 1
inline constexpr int kLeftStickY = 15;  // 1 "Normal" (axis as read), 0 "Flipped"
inline constexpr int kRightStickY = 16;
}  // namespace Setting

namespace SoundMode {
inline constexpr int kOff = 0;
inline constexpr int kAll = 1;  // effects and music: the default
inline constexpr int kEffectsOnly = 2;
inline constexpr int kMusicOnly = 3;
inline constexpr int kCount = 4;
}  // namespace SoundMode
