// The player's settings file over any bytes: parsed as the game reads it at start-up,
// then its bindings applied to the input part. Checks: every volume is 0-100, every
// bound key and pad button has a name in the tables, each problem names the source and
// a line that exists and says the line was ignored, and no line gives two problems.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/input/key_names.h"
#include "game/app/input.h"
#include "game/app/player_settings.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::size_t LineCount(std::string_view text) {
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

void CheckProblems(const std::vector<std::string>& problems, std::size_t lines) {
  std::set<unsigned long> reported;
  for (const std::string& p : problems) {
    Check(p.starts_with("fuzz:") && p.ends_with("; line ignored"));
    const unsigned long line = std::strtoul(p.c_str() + 5, nullptr, 10);
    Check(line >= 1 && line <= lines);
    Check(reported.insert(line).second);
  }
}

void CheckBindings(const PlayerSettings& settings) {
  for (const std::optional<ActionBinding>& b : settings.bindings) {
    if (!b) continue;
    Check(!b->keys.empty() || !b->buttons.empty());
    for (int key : b->keys) Check(NameOfCode(KeyNames(), key) != nullptr);
    for (int button : b->buttons) Check(NameOfCode(PadButtonNames(), button) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  const PlayerSettings settings = ParsePlayerSettings(text, "fuzz", problems);
  Check(settings.musicVolume >= 0 && settings.musicVolume <= kFullVolume);
  Check(settings.effectsVolume >= 0 && settings.effectsVolume <= kFullVolume);
  CheckProblems(problems, LineCount(text));
  CheckBindings(settings);
  const SaveSettings saved{};
  Input input(saved);
  input.ApplyBindings(settings);
  return 0;
}
