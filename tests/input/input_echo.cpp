// A tiny application on the real GLFW platform that reports, after each update in which
// something changed, what the input device showed it: the key codes hit (with counts),
// the typed characters, the set of codes down and the mouse position. F4 ends it with
// status 0. The end-to-end input test drives it with xdotool and reads its output.
//
// Line format: "update N" followed by any of " hit CODE COUNT", " char C",
// " down C1,C2,..." (or " down -" when nothing is down) and " mouse X Y".
#include <cstdio>
#include <string>
#include <vector>

#include "framework/app/app_module.h"
#include "framework/platform/app.h"
#include "framework/platform/glfw_game.h"
#include "framework/input/input_device.h"

namespace {

class EchoApp : public App {
 public:
  int OnCreate() override {
    SetUpdateRate(60);
    return 0;
  }

  int OnUpdate() override {
    ++updates;
    std::string line;
    for (int code = 1; code < kKeyCodes; ++code) {
      if (int hits = KeyHit(code)) line += " hit " + std::to_string(code) + " " + std::to_string(hits);
    }
    for (int ch = GetChar(); ch != 0; ch = GetChar()) line += " char " + std::to_string(ch);
    std::vector<int> down;
    for (int code = 1; code < kKeyCodes; ++code) {
      if (KeyDown(code)) down.push_back(code);
    }
    if (down != lastDown) {
      std::string list;
      for (int code : down) list += (list.empty() ? "" : ",") + std::to_string(code);
      line += " down " + (list.empty() ? std::string("-") : list);
      lastDown = down;
    }
    if (MouseX() != lastX || MouseY() != lastY) {
      lastX = MouseX();
      lastY = MouseY();
      char buf[64];
      std::snprintf(buf, sizeof buf, " mouse %g %g", static_cast<double>(lastX), static_cast<double>(lastY));
      line += buf;
    }
    if (!line.empty()) {
      std::printf("update %ld%s\n", updates, line.c_str());
      std::fflush(stdout);
    }
    if (KeyHit(115) > 0) EndApp();
    return 0;
  }

 private:
  long updates = 0;
  std::vector<int> lastDown;
  float lastX = 0, lastY = 0;
};

void NoGlobals() {}
void CreateEchoApp() {
  new EchoApp();
}  // owned by the app module until the process ends

}  // namespace

int main(int argc, char** argv) {
  BBZorvexGame::Main(argc, argv, NoGlobals, CreateEchoApp);
  return 0;
}
