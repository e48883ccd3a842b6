// frobble-assetgen: writes the game's data folder (pictures, fonts, sound effects, tunes)
// and the desktop icons, all drawn and synthesised here. With --contact-sheet it instead
// lays out an existing data folder on review sheets.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/audio.h"
#include "tools/assetgen/contact_sheet.h"

namespace {

// Reads the command line, then takes one of two routes. With a sheet folder it returns straight
// from the contact sheet writer; otherwise it runs the asset writers one after another on this
// thread, each wrapped in Step for a timing line. Both routes need the data folder, and a usage
// error leaves with status 2 before anything is written.
void Usage() {
  std::fprintf(stderr,
               "usage: frobble-assetgen --data DIR [--icons DIR] [--no-audio]\n"
               "       frobble-assetgen --data DIR --contact-sheet OUTDIR\n");
}

// The line is printed only after fn returns, so a writer that exits the process leaves no line for
// its step.
template <typename Fn>
void Step(const char* what, Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("  %-24s %5lld ms\n", what, static_cast<long long>(ms));
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path data, icons, sheets;
  bool audio = true;
  for (int i = 1; i < argc; ++i) {
    // An option that needs a value but stands last matches no branch and ends in the usage error.
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--data") && hasValue) {
      data = argv[++i];
    } else if (!std::strcmp(argv[i], "--icons") && hasValue) {
      icons = argv[++i];
    } else if (!std::strcmp(argv[i], "--contact-sheet") && hasValue) {
      sheets = argv[++i];
    } else if (!std::strcmp(argv[i], "--no-audio")) {
      audio = false;
    } else {
      Usage();
      return 2;
    }
  }
  if (data.empty()) {
    Usage();
    return 2;
  }
  // Returns ahead of create_directories, so this route ignores --icons and --no-audio.
  if (!sheets.empty()) return assetgen::WriteContactSheets(data, sheets) ? 0 : 1;

  using namespace assetgen;
  fs::create_directories(data);
  std::printf("frobble-assetgen: writing %s\n", data.c_str());
  Step("blocks", [&] { WriteBlocks(data); });
  Step("dial and buttons", [&] { WriteDialArt(data); });
  Step("icons", [&] { WriteIcons(data); });
  Step("sprites", [&] { WriteSprites(data); });
  Step("spare banks", [&] { WriteSpareArt(data); });
  Step("fonts", [&] { WriteFonts(data); });
  Step("logos", [&] { WriteLogos(data); });
  if (!icons.empty()) Step("desktop icons", [&] { WriteDesktopIcons(icons); });
  if (audio) {
    Step("sound effects", [&] { WriteSoundEffects(data / "sfx"); });
    Step("tunes", [&] { WriteTunes(data / "sfx"); });
  }
  return 0;
}
