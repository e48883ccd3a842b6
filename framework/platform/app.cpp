// The application base and the delegate: devices made when the game starts, every event
// of the platform game handed to the input device or to the application's hooks.
#include "framework/platform/app.h"

#include "framework/app/errors.h"
#include "framework/audio/audio_module.h"
#include "framework/audio/gxtk_audio.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "framework/input/input_device.h"

#include <cstdlib>

namespace {

// The game ends through exit() from wherever it stands (a quit key, the close button);
// the audio device is closed on the way out so OpenAL ends cleanly (and a capture file
// gets its header).
void CloseAudioAtExit() {
  auto* delegate = dynamic_cast<GameDelegate*>(_delegate);
  if (!delegate || !delegate->audio) return;
  if (GetAudioDevice() == delegate->audio.get()) SetAudioDevice(nullptr);
  delegate->audio.reset();
}

}  // namespace

App::App() {
  if (_app) Error("App has already been created");
  _app = this;
  auto* delegate = new GameDelegate();
  _delegate = delegate;
  if (_game) _game->SetDelegate(delegate);
}

App::~App() {
  if (_app != this) return;
  _app = nullptr;
  if (_game && _game->Delegate() == _delegate) _game->SetDelegate(nullptr);
  delete _delegate;
  _delegate = nullptr;
}

int App::OnClose() {
  EndApp();
}

int App::OnBack() {
  EndApp();
}

void ValidateDeviceWindow(bool notifyApp) {
  int w = _game->GetDeviceWidth();
  int h = _game->GetDeviceHeight();
  if (w == _devWidth && h == _devHeight) return;
  _devWidth = w;
  _devHeight = h;
  if (notifyApp && _app) _app->OnResize();
}

GameDelegate::GameDelegate() = default;

GameDelegate::~GameDelegate() {
  if (GetInputDevice() == input.get()) SetInputDevice(nullptr);
  if (GetAudioDevice() == audio.get()) SetAudioDevice(nullptr);
  if (graphics && GetGraphicsDevice() == graphics.get()) SetGraphicsDevice(nullptr);
}

void GameDelegate::StartGame() {
  graphics = std::make_unique<gxtkGraphics>();
  SetGraphicsDevice(graphics.get());
  SetFont(nullptr, 32);
  audio = std::make_unique<gxtkAudio>();
  SetAudioDevice(audio.get());
  static const bool closeRegistered = std::atexit(CloseAudioAtExit) == 0;
  (void)closeRegistered;
  input = std::make_unique<InputDevice>();
  SetInputDevice(input.get());
  ValidateDeviceWindow(false);
  EnumDisplayModes();
  _app->OnCreate();
}

void GameDelegate::SuspendGame() {
  _app->OnSuspend();
  audio->Suspend();
}

void GameDelegate::ResumeGame() {
  audio->Resume();
  _app->OnResume();
}

void GameDelegate::UpdateGame() {
  ValidateDeviceWindow(true);
  // Streamed music is refilled here, on whichever device the game plays through.
  if (gxtkAudio* device = GetAudioDevice()) device->Update();
  input->BeginUpdate();
  _app->OnUpdate();
  input->EndUpdate();
}

void GameDelegate::RenderGame() {
  ValidateDeviceWindow(true);
  const int mode = graphics ? graphics->BeginRender() : 0;
  if (mode != 0) BeginRender();
  if (mode == 2) {
    _app->OnLoading();
  } else {
    _app->OnRender();
  }
  if (mode != 0) EndRender();
  if (graphics) graphics->EndRender();
}

void GameDelegate::KeyEvent(int event, int data) {
  input->KeyEvent(event, data);
  if (event != BBGameEvent::KeyDown) return;
  if (data == KEY_CLOSE) {
    _app->OnClose();
  } else if (data == KEY_BACK) {
    _app->OnBack();
  }
}

void GameDelegate::MouseEvent(int event, int data, float x, float y) {
  input->MouseEvent(event, data, x, y);
}

void GameDelegate::TouchEvent(int event, int data, float x, float y) {
  input->TouchEvent(event, data, x, y);
}

void GameDelegate::MotionEvent(int event, int data, float x, float y, float z) {
  input->MotionEvent(event, data, x, y, z);
}

void GameDelegate::DiscardGraphics() {
  if (graphics) graphics->DiscardGraphics();
}
