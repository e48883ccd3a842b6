// Process entry of Frobble Blocks.
#include "framework/app/platform/glfw_game.h"
#include "game/globals.h"

int main(int argc, char** argv) {
  BBZorvexGame::Main(argc, argv, bbInit, bbMain);
  return 0;
}
