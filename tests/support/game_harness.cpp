/*
 * Runs the real game inside a test process, in its own working folder, with time and input
 * supplied by the test. The constructor points the framework's globals at this harness, Start sets
 * up the display and creates the game, and each Frame then advances the clock and runs one update.
 * Key and pointer helpers feed the input device between updates.
 */
#include "tests/support/game_harness.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/app/app_module.h"
#include "framework/audio/audio_module.h"
#include "framework/platform/desktop_files.h"
#include "game/app/random.h"
#include "game/globals.h"

namespace {

// Working folders of the harnesses alive in this process. A test that lets the game quit
// ends its (child) process through exit(), past every destructor; the folders go then.
std::vector<std::string>& LiveFolders() {
  // Never destroyed, so the list is still valid when the exit handler walks it.
  static auto* folders = new std::vector<std::string>();
  return *folders;
}

void RemoveLiveFolders() {
  for (const std::string& folder : LiveFolders()) {
    // With an error code, a folder that cannot be removed is skipped instead of throwing during
    // exit.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
}

}  // namespace

GameHarness::GameHarness() {
  // The static initialiser registers the handler once, however many harnesses are built.
  static const bool registered = std::atexit(RemoveLiveFolders) == 0;
  (void)registered;
  LiveFolders().push_back(dir.Path());
  cwd = std::make_unique<ScopedChdir>(dir.Path());
  _game = &game;
  _app = nullptr;
  _delegate = nullptr;
  _devWidth = _devHeight = 0;
  _updateRate = 0;
  Seed = kInitialSeed;
  bbInit();
  app = new MyApp();
  input = std::make_unique<InputDevice>();
  SetInputDevice(input.get());
}

String HarnessGame::PathToFilePath(const String& path) {
  return path.StartsWith("zorvex://data/") ? "data/" + path.Slice(14) : path;
}

unsigned char* HarnessGame::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                          int* hertz) {
  return OpenAndDecodeAudio(*this, path, length, channels, format, hertz);
}

unsigned char* HarnessGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
  return OpenAndDecodeImage(*this, path, width, height, depth);
}

GameHarness::~GameHarness() {
  std::erase(LiveFolders(), dir.Path());
  delete app;  // unregisters the application and releases its sounds before the device
  // Cleared only if still ours, and before the reset, so the global never points at a destroyed
  // device.
  if (audio && GetAudioDevice() == audio.get()) SetAudioDevice(nullptr);
  audio.reset();
  SetInputDevice(nullptr);
  if (_game == &game) _game = nullptr;
}

void GameHarness::StartAudio() {
  audio = std::make_unique<gxtkAudio>();
  SetAudioDevice(audio.get());
}

void GameHarness::Start() {
  ValidateDeviceWindow(false);
  EnumDisplayModes();
  Render();
  app->OnCreate();
}

void GameHarness::Render() {
  app->draw.UpdateScale(_devWidth, _devHeight);
}

void GameHarness::Frame(int n) {
  for (int i = 0; i < n; ++i) {
    ++frames;
    // Computed from the running count, so rounding does not build up: 16, 33, 50 ms, and exactly
    // 1000 at frame 60.
    game.millis = static_cast<int>(frames * 1000 / 60);
    ValidateDeviceWindow(true);
    input->BeginUpdate();
    app->OnUpdate();
    input->EndUpdate();
  }
}

void GameHarness::HoldKey(int code, int holdFrames) {
  KeyDown(code);
  Frame(holdFrames);
  // The release follows the last update, so the game can notice it only in a later Frame.
  KeyUp(code);
}

void GameHarness::PointerMove(float vx, float vy) {
  // Virtual to window pixels: at scale 2, (100, 50) is sent as (200, 100).
  input->MouseEvent(BBGameEvent::MouseMove, -1, vx * app->draw.screenScaleX, vy * app->draw.screenScaleY);
}

void GameHarness::PointerDown(float vx, float vy) {
  input->MouseEvent(BBGameEvent::MouseDown, 0, vx * app->draw.screenScaleX, vy * app->draw.screenScaleY);
}

void GameHarness::PointerUp() {
  input->MouseEvent(BBGameEvent::MouseUp, 0, 0, 0);
}
