// The save data over any state-file bytes: a fresh MyApp starts up (OnCreate loads the
// bytes through the state store, decoded as the file would be), runs its loader and two
// frames of the menu with what it loaded, then saves. Checks: the load-status lines are
// among those the format allows, the fix-ups hold, only the real score rows are
// restored, and the saved string has 203 numeric fields and reads back with all three
// sections valid, to the same values, and saves to the same string again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/app/app_module.h"
#include "framework/app/text_codec.h"
#include "framework/input/input_device.h"
#include "game/app/random.h"
#include "game/globals.h"
#include "game/my_app.h"
#include "game/save/save_data.h"
#include "game/save/settings_slots.h"
#include "tests/support/test_game.h"

namespace {

// The state store in memory: LoadState decodes the bytes as a state file's, SaveState
// keeps the string it is given.
class StoreGame : public TestGame {
 public:
  std::string bytes;
  String saved;
  int saves = 0;
  String LoadState() override { return DecodeText(bytes); }
  int SaveState(const String& state) override {
    saved = state;
    ++saves;
    return 0;
  }
};

// Standard output, where Print writes the status lines, goes to a memory file that each
// load empties first and reads back after.
class Console {
 public:
  Console() {
    fd_ = memfd_create("fuzz-stdout", 0);
    if (fd_ < 0 || dup2(fd_, STDOUT_FILENO) < 0) std::abort();
  }
  void Clear() {
    std::fflush(stdout);
    if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) std::abort();
  }
  std::vector<std::string> Lines() {
    std::fflush(stdout);
    std::string all;
    char buf[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fd_, buf, sizeof buf, at)) > 0; at += n)
      all.append(buf, static_cast<std::size_t>(n));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i] == '\n') {
        lines.push_back(all.substr(start, i - start));
        start = i + 1;
      }
    }
    if (start != all.size()) std::abort();  // every line ends with a newline
    return lines;
  }

 private:
  int fd_ = -1;
};

struct Values {
  std::array<int, kSettings> settings;
  std::array<bool, kBadges> badges;
  std::array<int, kScoreTableSize> scores;
  bool operator==(const Values&) const = default;
};

Values Read(const MyApp& app) {
  return {app.save.settings, app.save.badges, app.save.scoreTable};
}

// The defaults OnCreate sets before loading.
void SetDefaults(MyApp& app) {
  app.save.settings.fill(0);
  app.save.settings[Setting::kSoundMode] = 1;
  app.save.badges.fill(false);
  app.save.scoreTable.fill(0);
}

void CheckStatusLines(const std::vector<std::string>& lines) {
  std::size_t i = 0;
  if (i < lines.size() && (lines[i] == "Settings Loaded" || lines[i] == "Settings Checksum Invalid")) ++i;
  if (i < lines.size() && (lines[i] == "Badges Loaded" || lines[i] == "Badge Checksum Invalid")) ++i;
  if (i + 1 != lines.size() || lines[i] != "Highscores Loaded") std::abort();
}

void CheckLoaded(const MyApp& app) {
  if (app.save.settings[Setting::kLoadFixA] < 64 || app.save.settings[Setting::kLoadFixB] < 64 ||
      app.save.settings[Setting::kLoadFixC] < 8 || app.save.settings[Setting::kLoadFixD] != 1)
    std::abort();
  // Only rows 0..MaxGames-1 are read: their top-ten and last-ten entries.
  for (int i = 20 * kMaxGames; i < kScoreTableSize; ++i) {
    if (app.save.scoreTable[static_cast<std::size_t>(i)] != 0) std::abort();
  }
}

void CheckSavedFormat(const std::string& text) {
  int fields = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '|') continue;
    std::string field = text.substr(start, i - start);
    std::size_t digits = field.size() > 0 && field[0] == '-' ? 1 : 0;
    if (digits == field.size()) std::abort();  // empty, or a lone sign
    for (std::size_t k = digits; k < field.size(); ++k) {
      if (field[k] < '0' || field[k] > '9') std::abort();
    }
    if (field.size() > digits + 1 && field[digits] == '0') std::abort();  // no leading zeros
    ++fields;
    start = i + 1;
  }
  if (start != text.size() || fields != 203) std::abort();
}

struct World {
  StoreGame game;
  InputDevice input;
  Console console;
  World() {
    _game = &game;
    bbInit();
    SetInputDevice(&input);
  }
};

void Frame(World& w, MyApp& app) {
  w.input.BeginUpdate();
  app.OnUpdate();
  w.input.EndUpdate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  World& w = *world;
  w.game.bytes.assign(reinterpret_cast<const char*>(data), size);
  w.game.saves = 0;
  Seed = kInitialSeed;
  _app = nullptr;
  _updateRate = 0;
  ValidateDeviceWindow(false);

  auto* app = new MyApp();
  w.console.Clear();
  app->OnCreate();
  CheckStatusLines(w.console.Lines());
  CheckLoaded(*app);
  const Values loaded = Read(*app);

  // The loader, then the menu with its score lists drawn from what was loaded.
  for (int i = 0; i < 40 && app->loader.loadStep != 0; ++i) Frame(w, *app);
  if (app->loader.loadStep != 0) std::abort();
  Frame(w, *app);
  Frame(w, *app);
  if (Read(*app) != loaded) std::abort();  // the menu changes no saved value

  // A save writes only what differs from the file it loaded.
  const String first = BuildSaveString(app->save.settings, app->save.badges, app->save.scoreTable, MaxGames);
  const bool unchanged = first == DecodeText(w.game.bytes);
  app->save.Save();
  if (w.game.saves != (unchanged ? 0 : 1)) std::abort();
  if (!unchanged && w.game.saved != first) std::abort();
  const std::string firstBytes = EncodeUtf8(first);
  CheckSavedFormat(firstBytes);

  // What was saved reads back whole, as the file would hold it.
  w.game.bytes = firstBytes;
  SetDefaults(*app);
  w.console.Clear();
  app->save.Load();
  const std::vector<std::string> lines = w.console.Lines();
  if (lines != std::vector<std::string>{"Settings Loaded", "Badges Loaded", "Highscores Loaded"})
    std::abort();
  if (Read(*app) != loaded) std::abort();
  if (BuildSaveString(app->save.settings, app->save.badges, app->save.scoreTable, MaxGames) != first)
    std::abort();
  const int savesBefore = w.game.saves;
  app->save.Save();
  if (w.game.saves != savesBefore) std::abort();  // nothing changed since the load

  delete app;
  return 0;
}
