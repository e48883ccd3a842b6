// Plays the whole game from a byte script, as the whole-game fuzzer and the property test
// both do: the real MyApp on a windowless platform, keys, pad and pointer through the
// real input device, focus changes through the suspend hooks, and the checks that must
// hold on every frame and at the start of every game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct DriverFigures {
  int frames = 0;
  int games = 0;      // games set up (each one checked at its start)
  int gameOvers = 0;  // games ended by the play loop and handed back to the menu
  int quits = 0;      // games ended by Quit and handed back to the menu
};

class GameDriver {
 public:
  GameDriver();
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Boots a fresh game object and plays `script` on it, at most `frameLimit` frames.
  // Returns the first property found broken (with the frame it broke on), or "".
  std::string Play(const std::uint8_t* script, std::size_t size, int frameLimit = 20000);
  const DriverFigures& Figures() const { return figures_; }

 private:
  struct World;
  std::unique_ptr<World> world_;
  DriverFigures figures_;
};
