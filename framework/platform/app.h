// The application base and its delegate. App holds the game's hooks; GameDelegate owns
// the devices, receives every event of the platform game and calls the hooks.
#pragma once

#include <memory>

#include "framework/app/app_module.h"
#include "framework/app/bb_game.h"

class InputDevice;
class gxtkGraphics;
class gxtkAudio;

class App {
 public:
  // Registers this as the one application (a second one is a runtime error) and hands a
  // new GameDelegate to the platform game.
  App();
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  virtual int OnCreate() { return 0; }
  virtual int OnSuspend() { return 0; }
  virtual int OnResume() { return 0; }
  virtual int OnUpdate() { return 0; }
  virtual int OnRender() { return 0; }
  virtual int OnLoading() { return 0; }
  virtual int OnResize() { return 0; }
  virtual int OnClose();
  virtual int OnBack();
};

class GameDelegate : public BBGameDelegate {
 public:
  GameDelegate();
  ~GameDelegate() override;

  void StartGame() override;
  void SuspendGame() override;
  void ResumeGame() override;
  void UpdateGame() override;
  void RenderGame() override;
  void KeyEvent(int event, int data) override;
  void MouseEvent(int event, int data, float x, float y) override;
  void TouchEvent(int event, int data, float x, float y) override;
  void MotionEvent(int event, int data, float x, float y, float z) override;
  void DiscardGraphics() override;

  // The devices, created by StartGame (tests may install their own before OnCreate).
  std::unique_ptr<gxtkGraphics> graphics;
  std::unique_ptr<gxtkAudio> audio;
  std::unique_ptr<InputDevice> input;
};

// Reads the platform's window size; when it changed, records it (and with notifyApp
// calls the application's OnResize).
void ValidateDeviceWindow(bool notifyApp);
