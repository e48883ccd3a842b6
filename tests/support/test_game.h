// A platform game for tests: no window, a clock the test sets, a device size the test
// chooses, and a record of the window changes the game asked for. Files and the state
// store keep the base behaviour (real files, relative to the working directory).
#pragma once

#include <vector>

#include "framework/app/bb_game.h"

class TestGame : public BBGame {
 public:
  struct WindowRequest {
    int width, height, red, green, blue;
    bool fullscreen;
  };

  int millis = 0;
  int deviceWidth = 640;
  int deviceHeight = 480;
  BBVideoMode desktop{1920, 1080, 8, 8, 8};
  std::vector<WindowRequest> windowRequests;
  std::vector<BBDisplayMode> displayModes;

  int Millisecs() override { return millis; }
  int GetDeviceWidth() override { return deviceWidth; }
  int GetDeviceHeight() override { return deviceHeight; }
  std::vector<BBDisplayMode> GetDisplayModes() override { return displayModes; }
  std::optional<BBDisplayMode> GetDesktopMode() override {
    return BBDisplayMode{desktop.width, desktop.height, 0, 0, 0};
  }
  BBVideoMode DesktopVideoMode() override { return desktop; }
  void OpenWindow(int width, int height, int red, int green, int blue, int /*alpha*/, int /*depth*/,
                  int /*stencil*/, bool fullscreen) override {
    windowRequests.push_back({width, height, red, green, blue, fullscreen});
    deviceWidth = width;
    deviceHeight = height;
  }
};
