#include "framework/app/data_path.h"

String FixDataPath(const String& path) {
  int scheme = path.Find(":/");
  if (scheme >= 0) {
    int slash = path.Find("/");
    if (slash < 0 || slash > scheme) return path;
  }
  if (path.StartsWith("./") || path.StartsWith("/")) return path;
  return "zorvex://data/" + path;
}
