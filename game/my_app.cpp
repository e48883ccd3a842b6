// The game object's hooks: start-up, the per-frame update order with the hot keys, the
// input latches and the mode machine, suspend and resume, and the render.
#include "game/my_app.h"

#include <array>
#include <cstdio>

#include "framework/app/app_module.h"
#include "framework/app/errors.h"
#include "framework/app/frame_stats.h"
#include "framework/app/text_codec.h"
#include "framework/audio/audio_module.h"
#include "framework/input/input_device.h"
#include "framework/input/key_codes.h"
#include "game/app/actions.h"
#include "game/app/player_settings.h"
#include "game/app/sounds.h"

namespace {

// The screen the player sees, told to FROBBLE_STATS when it changes: end-to-end tests wait
// for it before they send the keys meant for that screen.
const char* ScreenName(const MyApp& app) {
  if (app.loader.loadStep > 0) return "screen_loading";
  if (app.options.optionsOpen) return "screen_options";
  if (app.gameMode == GameMode::kMenu) return app.credits.creditsOpen ? "screen_credits" : "screen_menu";
  if (app.gameMode == GameMode::kPlaying) return app.pause.paused ? "screen_pause" : "screen_play";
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
  if (app.loader.loadStep > 0 || app.options.optionsOpen) return nullptr;
  if (app.gameMode == GameMode::kMenu && !app.credits.creditsOpen) {
    if (app.menu.menuFocus == MenuFocus::kGear) return "focus_gear";
    if (app.menu.menuFocus == MenuFocus::kPanel) return "focus_panel";
    return at(kDial, app.menu.menuSelection);
  }
  if (app.gameMode == GameMode::kPlaying && app.pause.paused)
    return at(kPause, static_cast<int>(app.pause.pauseCursor) + 1);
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
  if (app.gameMode == GameMode::kPlaying || app.gameMode == GameMode::kNewGame) {
    app.pause.ShowOpen();
  } else {
    app.pause.Hide();
  }
}

void DrawDebugLine(DrawList& draw, const GameWindow& window) {
  draw.ResetDraw();
  draw.Text(16, jscrh - 16,
            String::FromInt(window.renderFpsSmooth) + ":" + String::FromFloat(draw.screenScaleX) + "," +
                String::FromFloat(draw.screenScaleY) + " - " + String::FromInt(draw.recordCount),
            0, 0, 0);
}

// Reads the player's settings file once, reports each problem in one line on standard
// error, and hands the bindings to the input and the volumes to the audio.
void ApplyPlayerSettings(Input& input, GameAudio& audio) {
  if (PlayerSettingsFile.empty()) return;
  std::vector<std::string> problems;
  const PlayerSettings player = ReadPlayerSettings(PlayerSettingsFile, problems);
  for (const std::string& line : problems) {
    // The file's text may hold control characters.
    std::fprintf(stderr, "frobble-blocks: %s\n", ShownOnTerminal(line).c_str());
  }
  std::fflush(stderr);
  input.ApplyBindings(player);
  audio.SetVolumes(player.musicVolume, player.effectsVolume);
}

}  // namespace

void bbMain() {
  new MyApp();
}

MyApp::MyApp() = default;

MyApp::~MyApp() = default;

int MyApp::OnCreate() {
  gameMode = GameMode::kMenu;
  _updateRate = 60;
  _game->SetUpdateRate(60);
  ApplyPlayerSettings(input, audio);
  loader.Resized(_devWidth, _devHeight);
  loader.Reload(banks, services_);
  save.Reset();
  save.Load();
  return 0;
}

// Hot keys, each on a hit of this frame.
void MyApp::HandleHotKeys() {
  if (KeyHit(Key::kF1) > 0) DebugMode = 1 - DebugMode;
  if (KeyHit(Key::kF2) > 0) play.hudHidden = !play.hudHidden;
  if (KeyHit(Key::kF11) > 0) window.FullscreenFlip();
  if (KeyHit(Key::kF4) > 0 || KeyHit(KEY_CLOSE) > 0) Error("");  // quits at once, nothing saved
}

// The key latch falls once no latching key is held. A fresh back press on the menu
// closes the credits. While the options box is open both latches stay set, so the
// screen below it takes no input.
void MyApp::UpdateLatches() {
  input.ReleaseKeyLatch();
  if (input.LatchesClear() && input.PlayKeyAll(Action::kBack, 1) != 0 && gameMode == GameMode::kMenu &&
      (options.optionsOpen || credits.creditsOpen)) {
    credits.Close();
    input.Latch();
  }
  if (options.optionsOpen) input.Latch();
}

// The screen of the current mode.
void MyApp::RunMode() {
  switch (gameMode) {
    case GameMode::kMenu:
      if (menu.Step(services_, options, credits)) {
        gameMode = GameMode::kNewGame;
      } else {
        gameMode = gameOver.Step(services_, play, menu, gameMode);
      }
      break;
    case GameMode::kBackToMenu:
      EnterScore(save.scoreTable, play.difficulty, play.score);
      save.Save();
      audio.PlaySFX(Sfx::kJingle, 1.0f);
      gameMode = gameOver.Step(services_, play, menu, GameMode::kMenu);
      break;
    case GameMode::kPlaying:
      if (!pause.paused) play.Step(services_);
      pause.InGame(services_, play, options);
      // Once per frame: on the frame the overlay hands over (kBackToMenu) the next frame
      // draws it over the menu.
      if (play.gameEnded) gameMode = gameOver.Step(services_, play, menu, gameMode);
      break;
    case GameMode::kNewGame:
      play.StartNewGame(services_, menu.difficulty, menu.controlStyle);
      pause.Reset();
      gameOver.gameOverTimer = 0;
      menu.SlideIn();  // the menu slides in again after the game
      gameMode = GameMode::kPlaying;
      break;
    default:
      break;
  }
}

int MyApp::OnUpdate() {
  HandleHotKeys();
  audio.FollowPause(pause.paused);
  window.MeasureUpdate();
  input.Sample(draw.screenScaleX, draw.screenScaleY);
  UpdateLatches();

  if (loader.loadStep == 0) {
    RunMode();
    options.Step(services_, gameMode == GameMode::kPlaying || gameMode == GameMode::kNewGame);
    credits.Slide();
  }

  ReportScreen(*this);  // before the loader's last step: the screen shows from the next frame
  // Every loading step's frame is shown, the last one's too, however late the steps run.
  ShowEveryUpdate(loader.loadStep > 0);
  if (loader.loadStep > 0) loader.Step(banks, services_);
  if (DebugMode == 1) DrawDebugLine(draw, window);
  return 0;
}

int MyApp::OnSuspend() {
  FrameStatsEvent("suspend");
  PauseForSuspend(*this);
  _updateRate = 5;
  _game->SetUpdateRate(5);
  save.Save();
  return 0;
}

int MyApp::OnResume() {
  FrameStatsEvent("resume");
  PauseForSuspend(*this);
  _updateRate = 60;
  _game->SetUpdateRate(60);
  return 0;
}

int MyApp::OnRender() {
  window.MeasureRender();
  const int W = DeviceWidth(), H = DeviceHeight();
  // Nothing that the picture is drawn from changed since the frame on screen: the
  // platform shows that frame again (when it still can) and nothing is drawn.
  if (draw.SameAsDrawnFrame(W, H) && KeepPresentedFrame()) return 0;
  // A new window size reloads the images at the detail that suits it.
  if (loader.Resized(W, H)) loader.loadStep = 1;
  draw.Render(W, H);
  return 0;
}
