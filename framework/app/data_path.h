// Game paths to virtual paths: a plain relative path names a file in the data folder.
#pragma once

#include <string>

#include "framework/runtime/string.h"

// "images/a.png" -> "zorvex://data/images/a.png"; paths with a scheme or drive
// ("x:/..." before any "/"), and paths starting with "./" or "/", stay as they are.
String FixDataPath(const String& path);

// The player's file NAME in the game's configuration folder,
// ${XDG_CONFIG_HOME:-$HOME/.config}/frobble-blocks/NAME, by the base-directory rules (a
// relative XDG_CONFIG_HOME or HOME does not count); empty when neither is absolute.
std::string ConfigFile(const char* xdgConfigHome, const char* home, const char* name);
