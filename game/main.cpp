// Process entry of Frobble Blocks. The game takes no command line beyond --help and
// --version; anything else is a usage error (status 2).
#include <cstdio>
#include <cstring>

#include "framework/platform/glfw_game.h"
#include "framework/platform/process_guard.h"
#include "game/globals.h"

#ifndef FROBBLE_VERSION
#define FROBBLE_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: frobble-blocks [--help | --version]\n"
    "A falling-block puzzle game: clear single-colour rectangles of at least 3 x 3.\n"
    "Keys: arrows or A/D/S to move and drop, Z/X to turn, Escape to pause,\n"
    "F11 full screen, F4 quit. Scores are kept in .zorvexstate in the folder the game\n"
    "starts in; the installed game starts in ~/.local/share/frobble-blocks.\n";

}  // namespace

int main(int argc, char** argv) {
  GuardStandardStreams();
  // One argument at most, decided before any window or sound device opens, so a typo
  // costs nothing but the usage text.
  if (argc > 2) {
    std::fprintf(stderr, "frobble-blocks: too many arguments\n%s", kUsage);
    return 2;
  }
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("frobble-blocks %s\n", FROBBLE_VERSION);
      return 0;
    }
    std::fprintf(stderr, "frobble-blocks: unknown option '%s'\n%s", argv[1], kUsage);
    return 2;
  }
  BBZorvexGame::Main(argc, argv, bbInit, bbMain);
  return 0;
}
