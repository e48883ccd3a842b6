// Process entry of Frobble Blocks. The game takes no command line beyond --help and
// --version.
#include <cstdio>
#include <cstring>

#include "framework/app/platform/glfw_game.h"
#include "framework/app/process_guard.h"
#include "game/globals.h"

#ifndef FROBBLE_VERSION
#define FROBBLE_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  GuardStandardStreams();
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "Usage: frobble-blocks [--help | --version]\n"
        "A falling-block puzzle game: clear single-colour rectangles of at least 3 x 3.\n"
        "Keys: arrows or A/D/S to move and drop, Z/X to turn, Escape to pause,\n"
        "F11 full screen, F4 quit. Scores are kept in ./.zorvexstate.\n");
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("frobble-blocks %s\n", FROBBLE_VERSION);
    return 0;
  }
  BBZorvexGame::Main(argc, argv, bbInit, bbMain);
  return 0;
}
