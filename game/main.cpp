// Process entry of Frobble Blocks. The game takes no command line beyond --help and
// --version; anything else is a usage error (status 2).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/app/text_codec.h"
#include "framework/platform/glfw_game.h"
#include "framework/platform/process_guard.h"
#include "game/app/player_settings.h"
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
    "starts in; the installed game starts in ~/.local/share/frobble-blocks.\n"
    "Keys, pad buttons and volumes can be set in\n"
    "${XDG_CONFIG_HOME:-$HOME/.config}/frobble-blocks/settings.conf (see frobble-blocks(6)).\n";

constexpr int kMmapThreshold = 128 * 1024;  // glibc's own starting value
// More than the renderer's driver takes and gives back on every frame: a few MiB of 64 KiB
// blocks for each frame's draw commands, the more state changes the more.
constexpr int kTrimThreshold = 8 * 1024 * 1024;

std::string SettingsFileHere() {
  return PlayerSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// Where this run looks for the settings file, after the usage text.
void PrintSettingsFile() {
  const std::string path = SettingsFileHere();
  if (path.empty()) {
    std::fputs("With neither XDG_CONFIG_HOME nor HOME an absolute folder, no settings file is read.\n",
               stdout);
  } else {
    std::printf("This run looks for it at %s\n", ShownOnTerminal(path).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  GuardStandardStreams();
  // A fixed threshold: glibc would otherwise raise it to the size of each large block
  // freed (decoded pictures, textures of a mode switch), after which blocks that size come
  // from the heap and their pages stay resident once freed. Set here, not in the
  // environment, so every way of starting the game gets it.
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  // Fixing that threshold also fixes the trim threshold at glibc's 128 KiB, and the heap
  // then shrinks after every frame and grows again for the next, a page fault per page:
  // half of play's CPU at 640 x 480.
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  // One argument at most, decided before any window or sound device opens, so a typo
  // costs nothing but the usage text.
  if (argc > 2) {
    std::fprintf(stderr, "frobble-blocks: too many arguments\n%s", kUsage);
    return 2;
  }
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      PrintSettingsFile();
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("frobble-blocks %s\n", FROBBLE_VERSION);
      return 0;
    }
    // Shown escaped: an argument may hold a terminal's control sequences.
    std::fprintf(stderr, "frobble-blocks: unknown option '%s'\n%s", ShownOnTerminal(argv[1]).c_str(), kUsage);
    return 2;
  }
  PlayerSettingsFile = SettingsFileHere();
  BBZorvexGame::Main(argc, argv, bbInit, bbMain);
  return 0;
}
