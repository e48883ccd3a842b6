// The in-game pause button and the pause screen: a darkened background with a curve the
// player can shape with the direction keys, the word "PAUSED" and the Quit, Resume and
// Options buttons. The options box opens over it.
#pragma once

#include <array>

#include "game/app/services.h"

class Play;
class OptionsBox;

enum class PauseCursor { kQuit = -1, kResume = 0, kOptions = 1 };

class PauseScreen {
 public:
  // The pause button and back key during play, and the pause screen while paused.
  void InGame(Services& s, Play& play, OptionsBox& options);
  // Paused by a loss of focus in play: shown fully open when the player returns.
  void ShowOpen();
  // Out of sight, ready to slide in from there.
  void Hide();
  // Not paused; the screen slides in from out of sight when next paused.
  void Reset();

  bool paused = false;
  int pauseDir = -1;     // 1 opening, -1 closing
  int pauseSlide = -64;  // pixels shown
  PauseCursor pauseCursor = PauseCursor::kResume;
  float spiroAngleA = 0, spiroAngleB = 0;
  float spiroSpeed = 25;
  float spiroHue = 0;
  float spiroRadius = 25;
  std::array<float, 512> spiroTrail{};

 private:
  void PauseMenu(Services& s, Play& play, OptionsBox& options);
  void PauseNow(Services& s);
  void Slide();
  void Curve(Services& s);
  void DrawTrail(DrawList& d, float px, float py);
  void QuitGame(Services& s, Play& play);
  void MoveCursor(Services& s, PauseCursor to, float rate);
  void Resume(Services& s);
  void ResumeButton(Services& s, float x, float y);
  void QuitButton(Services& s, Play& play, float x, float y);
  void OptionsButton(Services& s, OptionsBox& options, float x, float y);
};
