/*
 * Switches the window between the desktop's size and the design size, and keeps separate update
 * and render rates, each from the milliseconds since its own previous call.
 */
#include "game/app/game_window.h"

#include "framework/app/app_module.h"
#include "game/globals.h"

void GameWindow::FullscreenFlip() {
  BBVideoMode desktop = _game->DesktopVideoMode();
  fullscreen = !fullscreen;
  if (fullscreen) {
    _game->OpenWindow(desktop.width, desktop.height, desktop.red, desktop.green, desktop.blue, 0, 0, 0, true);
  } else {
    _game->OpenWindow(kDesignWidth, kDesignHeight, desktop.red, desktop.green, desktop.blue, 0, 0, 0, false);
  }
}

void GameWindow::MeasureUpdate() {
  int now = Millisecs();
  // Calls within the same millisecond keep the previous raw rate, as the gap is the divisor.
  if (now - lastUpdateMillis >= 1) updateFpsRaw = static_cast<int>(1000.0 / (now - lastUpdateMillis));
  updateFps = static_cast<int>((updateFpsRaw + 9.0 * updateFps) / 10.0);
  lastUpdateMillis = Millisecs();
}

void GameWindow::MeasureRender() {
  // The clock is read again for the division, as the update does.
  if (Millisecs() - lastRenderMillis > 0) renderFps = 1000 / (Millisecs() - lastRenderMillis);
  // One reading of 20 after a steady 60 gives (20 + 540) / 10 = 56.
  renderFpsSmooth = (renderFps + 9 * renderFpsSmooth) / 10;
  lastRenderMillis = Millisecs();
}
