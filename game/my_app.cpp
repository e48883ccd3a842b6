// The game object's hooks: start-up, the per-frame update order with the hot keys, the
// input latches and the mode machine, suspend and resume, and the full-screen switch.
#include "game/my_app.h"

#include <array>
#include <cmath>

#include "framework/app/app_module.h"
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

// The control that the keys act on, told to FROBBLE_STATS when it changes: after a key
// that moves the focus (the menu's dial, gear and panel, the pause menu's buttons) a test
// waits for it before it sends the next key. Null where no such focus is shown.
const char* FocusName(const MyApp& app) {
  static constexpr std::array<const char*, 3> kDial{"focus_slow", "focus_medium", "focus_fast"};
  static constexpr std::array<const char*, 3> kPause{"focus_quit", "focus_resume", "focus_options"};
  const auto at = [](const auto& names, int i) {
    return i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : nullptr;
  };
  if (app.loadStep > 0 || app.optionsOpen == 1) return nullptr;
  if (app.gameMode == 1 && app.creditsOpen == 0) {
    if (app.menuFocus == 0) return "focus_gear";
    if (app.menuFocus == 2) return "focus_panel";
    return at(kDial, app.menuSelection);
  }
  if (app.gameMode == 10 && app.paused != 0) return at(kPause, app.pauseCursor + 1);
  return nullptr;
}

void ReportScreen(const MyApp& app) {
  if (FrameStats::Active() == nullptr) return;  // statistics off: nothing to do per frame
  static const char* reportedScreen = nullptr;
  static const char* reportedFocus = nullptr;
  const char* screen = ScreenName(app);
  if (screen != nullptr && screen != reportedScreen) {
    reportedScreen = screen;
    FrameStatsEvent(screen);
  }
  const char* focus = FocusName(app);
  if (focus != nullptr && focus != reportedFocus) {
    reportedFocus = focus;
    FrameStatsEvent(focus);
  }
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

// Hot keys, each on a hit of this frame.
void HandleHotKeys(MyApp& app) {
  if (KeyHit(Key::kF1) > 0) DebugMode = 1 - DebugMode;
  if (KeyHit(Key::kF2) > 0) app.hudHidden = 1 - app.hudHidden;
  if (KeyHit(Key::kF11) > 0) app.FullscreenFlip();
  if (KeyHit(Key::kF4) > 0 || KeyHit(KEY_CLOSE) > 0) Error("");  // quits at once, nothing saved
}

// Music follows the pause state; the device ignores requests that change nothing.
void MusicFollowsPause(const MyApp& app) {
  if (HasMusicStream == 1 && app.musicPlaying == 1) {
    if (app.paused != 0) {
      PauseMusic();
    } else {
      ResumeMusic();
    }
  }
}

// Smoothed over about ten updates, so one late frame barely moves it.
void MeasureUpdateRate(MyApp& app) {
  int now = Millisecs();
  if (now - app.lastUpdateMillis >= 1)
    app.updateFpsRaw = static_cast<int>(1000.0 / (now - app.lastUpdateMillis));
  app.updateFps = static_cast<int>((app.updateFpsRaw + 9.0 * app.updateFps) / 10.0);
  app.lastUpdateMillis = Millisecs();
}

// The mouse and every touch point in virtual-screen pixels; any touch counts as the
// pointer held down, and so does a press that came and went since the last update.
void SamplePointer(MyApp& app) {
  app.pointerX = ToVirtual(MouseX(), app.screenScaleX);
  app.pointerY = ToVirtual(MouseY(), app.screenScaleY);
  app.pointerDown = KeyDownOrHit(kMouseLeftCode) ? 1 : 0;
  for (int i = 0; i < kTouchPoints; ++i) {
    auto k = static_cast<std::size_t>(i);
    app.touchDown[k] = 0;
    app.touchX[k] = kNoValue;
    app.touchY[k] = kNoValue;
    if (KeyDownOrHit(kTouchBaseCode + i)) {
      app.touchDown[k] = 1;
      app.touchX[k] = ToVirtual(TouchX(i), app.screenScaleX);
      app.touchY[k] = ToVirtual(TouchY(i), app.screenScaleY);
      app.pointerDown = 1;
    }
  }
  if (app.pointerDown == 0) app.pointerLatch = 0;
}

// The key latch falls once no latching key is held. A fresh back press on the menu
// closes the credits. While the options box is open both latches stay set, so the
// screen below it takes no input.
void UpdateLatches(MyApp& app) {
  bool held = false;
  for (int action : Action::kLatching) {
    if (app.PlayKeyAll(action, 1) != 0) {
      held = true;
      break;
    }
  }
  if (!held) app.keyLatch = 0;
  if (app.keyLatch == 0 && app.pointerLatch == 0 && app.PlayKeyAll(Action::kBack, 1) != 0 &&
      app.gameMode == 1 && (app.optionsOpen == 1 || app.creditsOpen == 1)) {
    app.creditsOpen = 0;
    app.keyLatch = 1;
    app.pointerLatch = 1;
  }
  if (app.optionsOpen == 1) {
    app.keyLatch = 1;
    app.pointerLatch = 1;
  }
}

// The screen of the current mode.
void RunMode(MyApp& app) {
  switch (app.gameMode) {
    case 1:
      app.Menu();
      if (app.gameMode == 1 || app.gameMode == 2) app.GameOver();
      break;
    case 2:
      app.LoadMenu();
      app.PlaySFX(Sfx::kJingle, 1.0f);
      app.gameMode = 1;
      app.GameOver();
      break;
    case 10:
      if (app.paused == 0) app.Game();
      app.InGame();
      // Once per frame: on the frame the overlay hands over (mode 2) the next frame
      // draws it over the menu.
      if (app.gameMode == 10 && app.gameEnded > 0) app.GameOver();
      break;
    case 11:
      app.LoadGame();
      break;
    default:
      break;
  }
}

// The options box is drawn while open and while it slides out again.
void SlideOptionBox(MyApp& app) {
  if (app.optionsOpen == 1 || app.optionsSlide > 0) {
    app.OptionBox();
    if (app.optionsOpen == 0 && app.optionsSlide > 0) --app.optionsSlide;
    if (app.optionsOpen == 1 && app.optionsSlide <= 29) ++app.optionsSlide;
  }
}

// The credits widen the menu's side panel an eighth of the remaining way per frame,
// snapping within 8 pixels; closed, they shrink it back the same way.
void SlideCredits(MyApp& app) {
  if (app.creditsOpen == 1) {
    float target = jscrw - 140;
    if (target > app.creditsWidth) {
      app.creditsWidth += (target - app.creditsWidth) * 0.125f;
      if (std::fabs(app.creditsWidth - target) < 8) app.creditsWidth = target;
    }
  } else if (app.creditsWidth > 0) {
    app.creditsWidth -= app.creditsWidth * 0.125f;
    if (app.creditsWidth < 8) app.creditsWidth = 0;
  }
}

void DrawDebugLine(MyApp& app) {
  app.ResetDraw();
  app.Text(16, jscrh - 16,
           String::FromInt(app.renderFpsSmooth) + ":" + String::FromFloat(app.screenScaleX) + "," +
               String::FromFloat(app.screenScaleY) + " - " + String::FromInt(app.recordCount),
           0, 0, 0);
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
  HandleHotKeys(*this);
  MusicFollowsPause(*this);
  MeasureUpdateRate(*this);
  SamplePointer(*this);
  UpdateLatches(*this);

  if (loadStep == 0) {
    RunMode(*this);
    SlideOptionBox(*this);
    SlideCredits(*this);
  }

  ReportScreen(*this);  // before the loader's last step: the screen shows from the next frame
  // Every loading step's frame is shown, the last one's too, however late the steps run.
  ShowEveryUpdate(loadStep > 0);
  if (loadStep > 0) Loader();
  if (DebugMode == 1) DrawDebugLine(*this);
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
