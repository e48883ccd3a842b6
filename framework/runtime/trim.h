// Trimming a line of a text file read by the program (pad mappings, the player's settings).
#pragma once

#include <string_view>

// `s` without the spaces, tabs and carriage returns at either end.
inline std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r";
  const std::size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}
