/*
 * Passes the free functions on to the platform game in _game, which must be set before most of
 * them run. ShowEveryUpdate, KeepPresentedFrame and StateSavesFailing accept a null _game and then
 * do nothing or answer false.
 */
#include "framework/app/app_module.h"

#include <unordered_set>

#include "framework/app/errors.h"

App* _app = nullptr;
BBGameDelegate* _delegate = nullptr;
BBGame* _game = nullptr;
int _updateRate = 0;
int _devWidth = 0;
int _devHeight = 0;
std::vector<DisplayMode> _displayModes;
std::optional<DisplayMode> _desktopMode;

int SetUpdateRate(int hz) {
  _updateRate = hz;
  _game->SetUpdateRate(hz);
  return 0;
}

void ShowEveryUpdate(bool on) {
  if (_game) _game->ShowEveryUpdate(on);
}

int Millisecs() {
  return _game->Millisecs();
}

void EndApp() {
  Error("");
}

bool KeepPresentedFrame() {
  return _game && _game->KeepPresentedFrame();
}

int DeviceWidth() {
  return _devWidth;
}

int DeviceHeight() {
  return _devHeight;
}

void SaveState(const String& state) {
  _game->SaveState(state);
}

String LoadState() {
  return _game->LoadState();
}

bool StateSavesFailing() {
  return _game && _game->StateSavesFailing();
}

void EnumDisplayModes() {
  std::unordered_set<int> seen;
  std::vector<DisplayMode> list;
  for (const BBDisplayMode& mode : _game->GetDisplayModes()) {
    // Packs a size into one int, so modes that differ only in format or refresh rate share a key:
    // 1920x1080 gives 1920 * 65536 + 1080 = 125830200.
    int key = (mode.width << 16) | mode.height;
    if (!seen.insert(key).second) continue;
    list.emplace_back(mode.width, mode.height);
  }
  _displayModes = std::move(list);
  std::optional<BBDisplayMode> desktop = _game->GetDesktopMode();
  _desktopMode = desktop ? DisplayMode(desktop->width, desktop->height) : DisplayMode(_devWidth, _devHeight);
}
