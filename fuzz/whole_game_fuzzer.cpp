// The whole game over any input script: the bytes become keys, pad, pointer, pause,
// quit, options, credits, focus changes and window sizes over many games, and the
// driver checks the game after every frame and at the start of every game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/driver/game_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto* driver = new GameDriver();
  const std::string fault = driver->Play(data, size, 3000);
  if (!fault.empty()) {
    std::fprintf(stderr, "whole_game: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
