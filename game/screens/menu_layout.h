// Where the main menu puts its dial hub and its start icon, computed from the virtual
// screen size and the slide-in offset. The menu, its tests, the end-to-end tests and
// the asset generator's contact sheet all ask here, so moving the dial is one edit.
#pragma once

namespace MenuLayout {

// The side panel's width while the credits are closed; they widen it by their own width.
inline constexpr float kPanelWidth = 140;

struct Point {
  float x = 0, y = 0;
};

// The dial's hub, bottom left. menuSlide runs from -32 up to 0 as the menu slides in;
// the hub sits on whole pixels throughout (the vertical position is truncated).
constexpr Point DialHub(float screenHeight, int menuSlide) {
  return {static_cast<float>(38 + 12 * menuSlide),
          static_cast<float>(static_cast<int>(screenHeight - 64 - 8.0f * static_cast<float>(menuSlide)))};
}

// The start icon, centred under the side panel at the bottom edge; it does not slide.
constexpr Point StartIcon(float screenWidth, float screenHeight, float panelWidth = kPanelWidth) {
  return {screenWidth - panelWidth / 2, screenHeight - 48};
}

}  // namespace MenuLayout
