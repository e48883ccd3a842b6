// What the screens and the play rules share: each step is handed these, works on its
// own part and changes another part only through that part's operations.
#pragma once

#include "game/app/draw_list.h"
#include "game/app/effects.h"
#include "game/app/game_audio.h"
#include "game/app/game_window.h"
#include "game/app/image_banks.h"
#include "game/app/input.h"
#include "game/save/save_data.h"

struct Services {
  DrawList& draw;
  const ImageBanks& banks;
  Input& input;
  GameAudio& audio;
  Effects& effects;
  SaveData& save;
  GameWindow& window;
};

// Controls that are drawn and tested in one call (buttons.cpp). Touch draws its box and
// tests it grown a little; Button draws a bank's frame and tests it for any touch point
// (setting input.buttonHit), Button0 for the mouse alone.
int Touch(Services& s, float x, float y, float w, float h);
int Touch(Services& s, float y, float w);  // the options box's rows: Touch(84, y, w, 24)
int Button(Services& s, int bank, float x, float y, int frame);
int Button0(Services& s, int bank, float x, float y, int frame);
