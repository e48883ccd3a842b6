// The game's module-level settings, set once at start-up by bbInit.
#pragma once

#include <string>
#include <vector>

#include "framework/runtime/string.h"

inline constexpr int kMaxGames = 3;  // difficulties: Slow, Medium, Fast

// The design size of the virtual screen: the layout is drawn for it and scaled to the
// window, and the windowed mode opens at it.
inline constexpr int kDesignWidth = 640;
inline constexpr int kDesignHeight = 480;

extern float rawscrw, rawscrh;  // design size of the virtual screen
extern float jscrw, jscrh;      // current virtual screen size, recomputed every render
extern int HasMusicStream;
extern int DebugMode;
extern int MaxGames;
// Name and description of each difficulty ("\n" is the two characters backslash, n).
extern std::vector<String> MenuSet;
// The credit lines; the last entry, "End", is never shown.
extern std::vector<String> CreditText;

// The player's settings file, which OnCreate reads: set by main() from the environment
// before the game starts; left empty (no settings) by tests, which construct MyApp
// themselves and must not depend on the settings of whoever runs them. bbInit leaves it.
extern std::string PlayerSettingsFile;

// Sets the globals above to their start-up values.
void bbInit();
// Creates the one MyApp (main.cpp).
void bbMain();
