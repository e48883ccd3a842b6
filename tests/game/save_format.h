// The state-file format written out a second time, field by field from its description,
// so tests can compare what the game writes against a string built without the game's
// own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace save_format {

inline std::string Field(std::int64_t v) {
  // Sums are kept in 64 bits here and folded to 32 at the end.
  auto folded = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
  return std::to_string(folded) + "|";
}

// settings: 25 values; badges: 256 flags; scores: the 150-entry table.
template <class Settings, class Badges, class Scores>
std::string Expected(const Settings& settings, const Badges& badges, const Scores& scores) {
  constexpr int kGames = 3;
  std::string out;
  std::int64_t sum = 0;
  for (int k = 0; k < 25; ++k) {
    out += Field(settings[k]);
    sum += static_cast<std::int64_t>(k) * settings[k];
  }
  out += Field(sum);
  std::int64_t badgeSum = 0;
  for (int g = 0; g < 8; ++g) {
    std::uint32_t word = 0;
    for (int m = 0; m < 32; ++m) {
      if (badges[32 * g + m]) word |= 1u << m;
    }
    out += Field(word);
    badgeSum += static_cast<std::int32_t>(word);
  }
  out += Field(badgeSum);
  for (int r = 0; r < kGames + 5; ++r) {
    std::int64_t rowSum = 0;
    for (int k = 0; k < 10; ++k) {
      std::int64_t top = scores[10 * r + k];
      std::int64_t last = scores[10 * r + 10 * kGames + k];
      out += Field(top);
      out += Field(last);
      rowSum += (k + 4) * top + (r + 3 + k) * last;
    }
    out += Field(rowSum);
  }
  return out;
}

}  // namespace save_format
