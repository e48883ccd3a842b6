/*
 * The numbers hold their start-up values from static initialisation while the two lists stay empty
 * until bbInit, which assigns both afresh, so a repeated call puts back what changed since.
 */
#include "game/globals.h"

float rawscrw = kDesignWidth, rawscrh = kDesignHeight;
float jscrw = kDesignWidth, jscrh = kDesignHeight;
int HasMusicStream = 1;
int DebugMode = 0;
int MaxGames = kMaxGames;
std::vector<String> MenuSet;
std::vector<String> CreditText;
std::string PlayerSettingsFile;

namespace {

// One entry per credit line, an empty string being a blank line; new lines belong before "End",
// because the last entry is the one left out on screen.
std::vector<String> BuildCredits() {
  return {
      "",
      "A Game by",
      "the Frobble Blocks team",
      "Frobble Blocks project",
      "",
      "-=-=-",
      "",
      "Developed using",
      "C++20, GLFW 3 and OpenGL",
      "www.glfw.org",
      "",
      "-=-=-",
      "",
      "Graphics",
      "",
      "Most graphics by",
      "the Frobble Blocks team",
      "",
      "Font : Frobble Pixel",
      "by the Frobble Blocks team",
      "Lowercase added by",
      "the Frobble Blocks team",
      "",
      "",
      "-=-=-",
      "",
      "Audio",
      "",
      "Sound and Music by",
      "the Frobble Blocks team",
      "using",
      "libvorbis",
      "libvorbisfile",
      "OpenAL Soft",
      "or whatever else",
      "was handy!",
      "",
      "-=-=-",
      "",
      "",
      "Hello to",
      "every player",
      "",
      "Thanks to",
      "the GLFW developers",
      "the OpenAL Soft developers",
      "the Mesa developers",
      "the cairo developers",
      "the libpng developers",
      "the Xiph.Org Foundation",
      "the Debian project",
      "the inih developers",
      "And everyone Else",
      "at Debian and beyond",
      "",
      "-=-=-",
      "End",
  };
}

}  // namespace

void bbInit() {
  rawscrw = jscrw = kDesignWidth;
  rawscrh = jscrh = kDesignHeight;
  HasMusicStream = 1;
  DebugMode = 0;
  MaxGames = kMaxGames;
  // Flat pairs, the name at 2 * d and its description at 2 * d + 1, so Medium sits at 2 and 3;
  // kMaxGames must match the number of pairs. DrawList::Text breaks the line at the backslash and
  // n.
  MenuSet = {"Slow",   "Easiest mode\\nNice and Easy.",
             "Medium", "Just right!\\nTough, but not hard.",
             "Fast",   "Maybe TOO hard!\\nIf you like it like that"};
  CreditText = BuildCredits();
}
