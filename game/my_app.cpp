// The game object's hooks: start-up, the per-frame update order with the hot keys, the
// input latches and the mode machine, suspend and resume, and the full-screen switch.
#include "game/my_app.h"

#include <cmath>

#include "framework/app/errors.h"
#include "framework/app/frame_stats.h"
#include "framework/audio/audio_module.h"
#include "framework/input/input_device.h"
#include "framework/input/key_codes.h"
#include "game/app/actions.h"
#include "game/app/sounds.h"
#include "game/save/settings_slots.h"

namespace {

// Window pixels to virtual-screen pixels. Before the first render has set the scale
// there is nothing to divide by; the position is then taken as it is.
int ToVirtual(float v, float scale) {
  return static_cast<int>(scale > 0 ? v / scale : v);
}

// The screen the player sees, told to FROBBLE_STATS when it changes: end-to-end tests wait
// for it before they send the keys meant for that screen.
const char* ScreenName(const MyApp& app) {
  if (app.loadStep > 0) return "screen_loading";
  if (app.optionsOpen == 1) return "screen_options";
  if (app.gameMode == 1) return app.creditsOpen == 1 ? "screen_credits" : "screen_menu";
  if (app.gameMode == 10) return app.paused != 0 ? "screen_pause" : "screen_play";
  return nullptr;  // a one-frame mode on the way to another
}

void ReportScreen(const MyApp& app) {
  static const char* reported = nullptr;
  const char* screen = ScreenName(app);
  if (screen == nullptr || screen == reported) return;
  reported = screen;
  FrameStatsEvent(screen);
}

// Game paused by the framework on a loss of focus: shown fully open on return.
void PauseForSuspend(MyApp& app) {
  if (app.gameMode > 9) {
    app.paused = 1;
    app.pauseDir = 1;
    app.pauseSlide = static_cast<int>(jscrh * 0.5f);
  } else {
    app.paused = 0;
    app.pauseDir = 0;
    app.pauseSlide = 0;
  }
}

}  // namespace

MyApp::MyApp() {
  for (std::size_t i = 0; i < sfxChannels.size(); ++i) sfxChannels[i] = static_cast<int>(i);
}

MyApp::~MyApp() = default;

int MyApp::OnCreate() {
  menuSelection = 1;
  dialTarget = -32.0f;
  gameMode = 1;
  _updateRate = 60;
  _game->SetUpdateRate(60);
  knownDeviceWidth = _devWidth;
  knownDeviceHeight = _devHeight;
  Reload();
  difficulty = 2;
  menuSlide = -32;
  paused = 0;
  pauseDir = -1;
  pauseSlide = -64;
  settings.fill(0);
  settings[Setting::kSoundMode] = SoundMode::kAll;
  badges.fill(false);
  scoreTable.fill(0);
  Load();
  for (std::size_t i = 0; i < sfxChannels.size(); ++i) sfxChannels[i] = static_cast<int>(i);
  return 0;
}

int MyApp::OnUpdate() {
  backHit[19] = KeyHit(KEY_BACK);

  // Hot keys, each on a hit of this frame.
  if (KeyHit(Key::kF1) > 0) DebugMode = 1 - DebugMode;
  if (KeyHit(Key::kF2) > 0) hudHidden = 1 - hudHidden;
  if (KeyHit(Key::kF11) > 0) FullscreenFlip();
  if (KeyHit(Key::kF4) > 0 || KeyHit(KEY_CLOSE) > 0) Error("");  // quits at once, nothing saved

  // Music follows the pause state; the device ignores requests that change nothing.
  if (HasMusicStream == 1 && musicPlaying == 1) {
    if (paused != 0) {
      PauseMusic();
    } else {
      ResumeMusic();
    }
  }

  // Update-rate measurement.
  int now = Millisecs();
  if (now - lastUpdateMillis >= 1) updateFpsRaw = static_cast<int>(1000.0 / (now - lastUpdateMillis));
  updateFps = static_cast<int>((updateFpsRaw + 9.0 * updateFps) / 10.0);
  lastUpdateMillis = Millisecs();

  // Pointer sampling: window pixels to virtual-screen pixels.
  pointerX = ToVirtual(MouseX(), screenScaleX);
  pointerY = ToVirtual(MouseY(), screenScaleY);
  pointerDown = KeyDown(kMouseLeftCode) ? 1 : 0;
  for (int i = 0; i < kTouchPoints; ++i) {
    auto k = static_cast<std::size_t>(i);
    touchDown[k] = 0;
    touchX[k] = kNoValue;
    touchY[k] = kNoValue;
    if (KeyDown(kTouchBaseCode + i)) {
      touchDown[k] = 1;
      touchX[k] = ToVirtual(TouchX(i), screenScaleX);
      touchY[k] = ToVirtual(TouchY(i), screenScaleY);
      pointerDown = 1;
    }
  }
  if (pointerDown == 0) pointerLatch = 0;

  // Input latches.
  bool held = false;
  for (int action : Action::kLatching) {
    if (PlayKeyAll(action, 1) != 0) {
      held = true;
      break;
    }
  }
  if (!held) keyLatch = 0;
  if (keyLatch == 0 && pointerLatch == 0 && PlayKeyAll(Action::kBack, 1) != 0 && gameMode == 1 &&
      (optionsOpen == 1 || creditsOpen == 1)) {
    creditsOpen = 0;
    keyLatch = 1;
    pointerLatch = 1;
  }
  if (optionsOpen == 1) {
    keyLatch = 1;
    pointerLatch = 1;
  }

  if (loadStep == 0) {
    switch (gameMode) {
      case 1:
        Menu();
        if (gameMode == 1 || gameMode == 2) GameOver();
        break;
      case 2:
        LoadMenu();
        PlaySFX(Sfx::kJingle, 1.0f);
        gameMode = 1;
        GameOver();
        break;
      case 10:
        if (paused == 0) Game();
        InGame();
        // Once per frame: on the frame the overlay hands over (mode 2) the next frame
        // draws it over the menu.
        if (gameMode == 10 && gameEnded > 0) GameOver();
        break;
      case 11:
        LoadGame();
        break;
      default:
        break;
    }

    if (optionsOpen == 1 || optionsSlide > 0) {
      OptionBox();
      if (optionsOpen == 0 && optionsSlide > 0) --optionsSlide;
      if (optionsOpen == 1 && optionsSlide <= 29) ++optionsSlide;
    }

    if (creditsOpen == 1) {
      float target = jscrw - 140;
      if (target > creditsWidth) {
        creditsWidth += (target - creditsWidth) * 0.125f;
        if (std::fabs(creditsWidth - target) < 8) creditsWidth = target;
      }
    } else if (creditsWidth > 0) {
      creditsWidth -= creditsWidth * 0.125f;
      if (creditsWidth < 8) creditsWidth = 0;
    }
  }

  ReportScreen(*this);  // before the loader's last step: the screen shows from the next frame
  if (loadStep > 0) Loader();

  if (DebugMode == 1) {
    ResetDraw();
    Text(16, jscrh - 16,
         String::FromInt(renderFpsSmooth) + ":" + String::FromFloat(screenScaleX) + "," +
             String::FromFloat(screenScaleY) + " - " + String::FromInt(drawCount / kDrawRecordFloats),
         0, 0, 0);
  }
  return 0;
}

int MyApp::OnSuspend() {
  FrameStatsEvent("suspend");
  PauseForSuspend(*this);
  _updateRate = 5;
  _game->SetUpdateRate(5);
  Save();
  return 0;
}

int MyApp::OnResume() {
  FrameStatsEvent("resume");
  PauseForSuspend(*this);
  _updateRate = 60;
  _game->SetUpdateRate(60);
  return 0;
}

void MyApp::FullscreenFlip() {
  BBVideoMode desktop = _game->DesktopVideoMode();
  fullscreen = 1 - fullscreen;
  if (fullscreen == 1) {
    _game->OpenWindow(desktop.width, desktop.height, desktop.red, desktop.green, desktop.blue, 0, 0, 0, true);
  } else {
    _game->OpenWindow(640, 480, desktop.red, desktop.green, desktop.blue, 0, 0, 0, false);
  }
}
