// Game paths to virtual paths: a plain relative path names a file in the data folder.
#pragma once

#include "framework/runtime/string.h"

// "images/a.png" -> "zorvex://data/images/a.png"; paths with a scheme or drive
// ("x:/..." before any "/"), and paths starting with "./" or "/", stay as they are.
String FixDataPath(const String& path);
