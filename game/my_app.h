// MyApp is the game: the one object that owns all game state, whose hooks the framework
// calls. It holds that state as typed parts, each declared in the folder of its concern:
// game/app/ (the draw list, image banks, input, audio, background effects, window and
// loader), game/save/ (the save data), game/rules/ (play) and game/screens/ (menu,
// options box, pause screen, game-over overlay, credits). The update hands each step the
// shared services and runs the mode machine; nothing here draws itself: the update
// appends records to the draw list and OnRender replays them.
#pragma once

#include "framework/platform/app.h"
#include "game/app/draw_list.h"
#include "game/app/effects.h"
#include "game/app/game_audio.h"
#include "game/app/game_mode.h"
#include "game/app/game_window.h"
#include "game/app/image_banks.h"
#include "game/app/input.h"
#include "game/app/loader.h"
#include "game/app/services.h"
#include "game/rules/play.h"
#include "game/save/save_data.h"
#include "game/screens/credits.h"
#include "game/screens/game_over.h"
#include "game/screens/menu.h"
#include "game/screens/options.h"
#include "game/screens/pause.h"

class MyApp : public App {
 public:
  MyApp();
  ~MyApp() override;

  int OnCreate() override;
  int OnUpdate() override;
  int OnRender() override;
  int OnSuspend() override;
  int OnResume() override;

  GameMode gameMode = GameMode::kNone;

  // The parts. The first ones serve every screen (Services); the order is the order of
  // construction, each built on those before it.
  SaveData save;
  ImageBanks banks;
  DrawList draw{banks};
  Input input{save.settings};
  GameAudio audio{save.settings};
  Effects effects;
  GameWindow window;
  Loader loader;
  Play play;
  MenuScreen menu;
  OptionsBox options;
  PauseScreen pause;
  GameOverOverlay gameOver;
  Credits credits;

 private:
  void RunMode();
  void UpdateLatches();
  void HandleHotKeys();

  Services services_{draw, banks, input, audio, effects, save, window};
};
