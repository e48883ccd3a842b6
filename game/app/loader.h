// The loading screen: at start-up and whenever the window size changes, the pictures
// are loaded again at the detail that suits the window, the work spread over 18 frames
// behind a screen of spinning dots, the maker's logo and "Loading...".
#pragma once

struct Services;
class ImageBanks;

class Loader {
 public:
  // Starts loading: the logo and the font first, so the loading screen can show.
  void Reload(ImageBanks& banks, Services& s);
  // One loading step and the loading screen's frame.
  void Step(ImageBanks& banks, Services& s);
  // Whether the window's size changed since the last call; a new size starts loading.
  bool Resized(int deviceWidth, int deviceHeight);

  int loadStep = 0;  // 0 = idle, and only then do the screens run
  bool jinglePlayed = false;
  int loadSpinAngle = 0;
  int knownDeviceWidth = 0, knownDeviceHeight = 0;

 private:
  void DrawScreen(Services& s);  // the loading screen's frame
};
