// Degrees to radians, the one constant for it: the game's angles and the graphics
// module's rotation are converted in single precision with exactly this value, so
// pictures and tests agree to the last bit.
#pragma once

inline constexpr float kD2R = 0.017453292f;
