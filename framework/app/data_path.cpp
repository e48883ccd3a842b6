/*
 * Builds paths by string work alone and never looks at the disk.
 */
#include "framework/app/data_path.h"

String FixDataPath(const String& path) {
  int scheme = path.Find(":/");
  if (scheme >= 0) {
    int slash = path.Find("/");
    // In "a/b:/c" the first slash, at 1, precedes the ":/" at 3, so the path counts as relative.
    if (slash < 0 || slash > scheme) return path;
  }
  if (path.StartsWith("./") || path.StartsWith("/")) return path;
  return "zorvex://data/" + path;
}

std::string ConfigFile(const char* xdgConfigHome, const char* home, const char* name) {
  const std::string tail = std::string("/frobble-blocks/") + name;
  if (xdgConfigHome && xdgConfigHome[0] == '/') return xdgConfigHome + tail;
  if (home && home[0] == '/') return home + std::string("/.config") + tail;
  return {};
}
