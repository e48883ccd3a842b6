// The app module's shared state and free functions: the platform game and the
// application of this process, the update rate, the recorded window size and the
// display-mode lists. The App class and its delegate live in platform/app.h.
#pragma once

#include <optional>
#include <vector>

#include "framework/app/bb_game.h"
#include "framework/runtime/string.h"

class App;

struct DisplayMode {
  DisplayMode() = default;
  DisplayMode(int w, int h) : width(w), height(h) {}
  int width = 0;
  int height = 0;
};

extern App* _app;
extern BBGameDelegate* _delegate;
extern BBGame* _game;
extern int _updateRate;
extern int _devWidth;  // window client size as last recorded by a size check
extern int _devHeight;
extern std::vector<DisplayMode> _displayModes;
extern std::optional<DisplayMode> _desktopMode;

int SetUpdateRate(int hz);
// ShowEveryUpdate of the platform game (bb_game.h); set by each update for itself.
void ShowEveryUpdate(bool on);
int Millisecs();
[[noreturn]] void EndApp();
// KeepPresentedFrame of the platform game (bb_game.h).
bool KeepPresentedFrame();
int DeviceWidth();
int DeviceHeight();
// The state store of the platform game; SaveState drops the result code.
void SaveState(const String& state);
String LoadState();
// True while saves of the state do not reach the disk (see BBGame::StateSavesFailing).
bool StateSavesFailing();
// Holds the state store's lock for its lifetime: a read, a merge and a save in its scope
// are not interleaved with another copy of the game saving in the same folder.
class StateLock {
 public:
  StateLock() { _game->LockState(); }
  ~StateLock() { _game->UnlockState(); }
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
};
// Fills _displayModes (each size once, in the platform's order) and _desktopMode.
void EnumDisplayModes();
