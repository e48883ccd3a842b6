// The window as the game sees it: windowed or full screen, and the update and render
// rates that the credits and the debug line show.
#pragma once

class GameWindow {
 public:
  // Switches between the desktop's full screen and a design-size window.
  void FullscreenFlip();
  // Each smoothed over about ten frames, so one late frame barely moves it.
  void MeasureUpdate();
  void MeasureRender();

  bool fullscreen = false;
  int lastUpdateMillis = 0, updateFpsRaw = 0, updateFps = 0;
  int lastRenderMillis = 0, renderFps = 0, renderFpsSmooth = 0;
};
