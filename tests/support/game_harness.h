// Drives the real MyApp frame by frame without a window: a TestGame for the platform,
// the real input device fed with events, a fresh working directory for the state file.
// Frame() runs one update the way the delegate does (size check, joystick poll,
// OnUpdate, end of update) after moving the clock on by one 60 Hz period.
#pragma once

#include <memory>
#include <vector>

#include "framework/audio/gxtk_audio.h"
#include "framework/input/input_device.h"
#include "game/my_app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

// The test platform game, reading sounds and pictures as the desktop platform does, with
// the data folder at "data/" in the harness's working directory.
class HarnessGame : public TestGame {
 public:
  String PathToFilePath(const String& path) override;
  unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                               int* hertz) override;
  unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
  // The state store as the base has it; the game drops each save's result, so it is
  // kept here for tests to read.
  int SaveState(const String& state) override {
    saveResults.push_back(TestGame::SaveState(state));
    if (failAfterWriting && saveResults.back() == 0) saveResults.back() = -2;
    return saveResults.back();
  }
  bool StateSavesFailing() override { return failAfterWriting || TestGame::StateSavesFailing(); }
  std::vector<int> saveResults;
  // Set by a test: each save still reaches the disk but reports failure (-2), as a rewrite
  // in place does whose last flush or close fails.
  bool failAfterWriting = false;
};

class GameHarness {
 public:
  // Creates the platform game, the globals and the MyApp; Start() runs OnCreate.
  GameHarness();
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // The start-up the delegate does, without the graphics device (audio: StartAudio).
  void Start();
  // Opens a real audio device (OpenAL; the null backend under the tests) and makes it
  // the audio module's device, as StartGame does. Call before Start().
  void StartAudio();
  // Runs n updates, the clock moving on by 1000/60 ms each (rounded per frame).
  void Frame(int n = 1);
  // The scale a render would compute for the current device size.
  void Render();

  // Input through the real device's event operations.
  void KeyDown(int code) { input->KeyEvent(BBGameEvent::KeyDown, code); }
  void KeyUp(int code) { input->KeyEvent(BBGameEvent::KeyUp, code); }
  // Holds a key for `frames` updates, then releases it.
  void HoldKey(int code, int frames);
  // Pointer in virtual-screen units (converted with the current scale).
  void PointerMove(float vx, float vy);
  void PointerDown(float vx, float vy);
  void PointerUp();

  HarnessGame game;
  TempDir dir;
  std::unique_ptr<ScopedChdir> cwd;
  std::unique_ptr<InputDevice> input;
  std::unique_ptr<gxtkAudio> audio;  // null unless StartAudio was called
  MyApp* app = nullptr;
  long long frames = 0;
};
