// Keys, characters and the mouse through a real GLFW window under the test's X display:
// xdotool sends X events to the input echo program (input_echo.cpp), which prints what
// its updates saw; the test compares that with what each key and click must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

// What one update printed.
struct Update {
  long number = 0;
  std::vector<int> hits;  // each code once per hit, in code order
  std::vector<int> chars;
  bool downChanged = false;
  std::vector<int> down;
  bool mouseChanged = false;
  float mouseX = 0, mouseY = 0;
};

std::vector<int> ParseList(const std::string& s) {
  std::vector<int> out;
  if (s == "-") return out;
  std::istringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::stoi(item));
  return out;
}

std::vector<Update> ParseUpdates(const std::string& output) {
  std::vector<Update> updates;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "update") continue;
    Update u;
    in >> u.number;
    while (in >> word) {
      if (word == "hit") {
        int code = 0, count = 0;
        in >> code >> count;
        u.hits.insert(u.hits.end(), static_cast<std::size_t>(count), code);
      } else if (word == "char") {
        int ch = 0;
        in >> ch;
        u.chars.push_back(ch);
      } else if (word == "down") {
        std::string list;
        in >> list;
        u.downChanged = true;
        u.down = ParseList(list);
      } else if (word == "mouse") {
        in >> u.mouseX >> u.mouseY;
        u.mouseChanged = true;
      }
    }
    updates.push_back(u);
  }
  return updates;
}

// Checks that the updates saw exactly the expected hits, in order: each update's hits
// must be the next expected ones (in any order within that update, since several
// presses can fall between two updates).
void ExpectHitSequence(const std::vector<Update>& updates, const std::vector<int>& expected) {
  std::size_t pos = 0;
  for (const Update& u : updates) {
    if (u.hits.empty()) continue;
    ASSERT_LE(pos + u.hits.size(), expected.size()) << "unexpected hits in update " << u.number;
    std::vector<int> want(expected.begin() + static_cast<long>(pos),
                          expected.begin() + static_cast<long>(pos + u.hits.size()));
    std::sort(want.begin(), want.end());
    std::vector<int> got = u.hits;
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << "update " << u.number << ", after " << pos << " expected hits";
    pos += u.hits.size();
  }
  EXPECT_EQ(pos, expected.size()) << "hits missing from code " << (pos < expected.size() ? expected[pos] : 0);
}

std::vector<int> AllChars(const std::vector<Update>& updates) {
  std::vector<int> out;
  for (const Update& u : updates) out.insert(out.end(), u.chars.begin(), u.chars.end());
  return out;
}

// The echo program in a working directory of the test's, its output in a file.
class EchoProcess {
 public:
  explicit EchoProcess(const std::string& dir) : process_(dir, {}, INPUT_ECHO_EXE) {}

  // Finds the window, notes its position and gives it the focus; false if it never came.
  bool Ready() {
    window = process_.WaitForWindow(20);
    if (window.empty()) return false;
    int w = 0, h = 0;
    process_.Geometry(x, y, w, h);
    process_.Focus();
    // A stats line comes after a second of updates: the window's initial pointer report
    // is out of the way by then.
    return WaitUntil([this] { return !process_.StatsLines().empty() || !process_.Running(); }, 30) &&
           process_.Running();
  }

  // Waits until the updates have reported every key up again (the last "down" is empty),
  // so that F4 comes in an update of its own.
  bool WaitForAllKeysUp() {
    return WaitUntil(
        [this] {
          const std::string out = Output();
          const auto at = out.rfind(" down ");
          return at != std::string::npos && out.compare(at, 7, " down -") == 0;
        },
        30);
  }

  // Runs an xdotool command line (everything after "xdotool").
  static void Xdotool(const std::string& args) { RunCommand("xdotool " + args); }

  // Sends F4 and waits for the exit; the status (128 + signal after a signal), or -1 if it
  // did not end within 20 s.
  int Quit() {
    Xdotool("keydown F4 sleep 0.1 keyup F4");
    int status = 0;
    if (!process_.Wait(20, status)) return -1;
    return status >= 0 ? status : 128 - status;
  }

  std::string Output() { return process_.Output(); }

  std::string window;
  int x = 0, y = 0;

 private:
  GameProcess process_;
};

class InputWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
  TempDir dir;
};

// One key as xdotool names it, the code it must give (0: none) and the characters it
// must type.
struct KeyCase {
  std::string keysym;
  int code;
  std::vector<int> chars;
};

std::vector<KeyCase> KeyTable() {
  std::vector<KeyCase> keys;
  for (char c = 'a'; c <= 'z'; ++c) keys.push_back({std::string(1, c), c - 'a' + 'A', {c}});
  for (char c = '0'; c <= '9'; ++c) keys.push_back({std::string(1, c), c, {c}});
  const std::vector<KeyCase> rest = {
      {"space", 32, {' '}},
      {"apostrophe", 222, {'\''}},
      {"comma", 188, {','}},
      {"minus", 189, {'-'}},
      {"period", 190, {'.'}},
      {"slash", 191, {'/'}},
      {"semicolon", 186, {';'}},
      {"equal", 187, {'='}},
      {"bracketleft", 219, {'['}},
      {"backslash", 220, {'\\'}},
      {"bracketright", 221, {']'}},
      {"grave", 192, {'`'}},
      // Editing keys type their control characters from the key itself.
      {"Escape", 27, {27}},
      {"Tab", 9, {9}},
      {"Return", 13, {13}},
      {"BackSpace", 8, {8}},
      {"Insert", 45, {45 + 65536}},
      {"Delete", 46, {127}},
      {"Prior", 33, {33 + 65536}},
      {"Next", 34, {34 + 65536}},
      {"End", 35, {35 + 65536}},
      {"Home", 36, {36 + 65536}},
      {"Left", 37, {37 + 65536}},
      {"Up", 38, {38 + 65536}},
      {"Right", 39, {39 + 65536}},
      {"Down", 40, {40 + 65536}},
      // The right-hand modifiers go by key number (evdev keymap): by name, xdotool would
      // press the left-hand one first.
      {"Shift_L", 16, {}},
      {"62", 16, {}},  // Shift_R
      {"Control_L", 17, {}},
      {"105", 17, {}},  // Control_R
      {"F1", 112, {}},
      {"F2", 113, {}},
      {"F3", 114, {}},
      {"F5", 116, {}},
      {"F6", 117, {}},
      {"F7", 118, {}},
      {"F8", 119, {}},
      {"F9", 120, {}},
      {"F10", 121, {}},
      {"F11", 122, {}},
      {"F12", 123, {}},
      // The keypad with Num Lock off: the digit keys give their codes but type nothing;
      // the operators type their characters.
      {"KP_Insert", 96, {}},
      {"KP_End", 97, {}},
      {"KP_Down", 98, {}},
      {"KP_Next", 99, {}},
      {"KP_Left", 100, {}},
      {"KP_Begin", 101, {}},
      {"KP_Right", 102, {}},
      {"KP_Home", 103, {}},
      {"KP_Up", 104, {}},
      {"KP_Prior", 105, {}},
      {"KP_Multiply", 106, {'*'}},
      {"KP_Add", 107, {'+'}},
      {"KP_Subtract", 109, {'-'}},
      {"KP_Delete", 110, {}},
      {"KP_Divide", 111, {'/'}},
      // Keys without a code: nothing reaches the game but what they type.
      {"Alt_L", 0, {}},
      {"108", 0, {}},  // Alt_R
      {"Super_L", 0, {}},
      {"Menu", 0, {}},
      {"Pause", 0, {}},
      {"Scroll_Lock", 0, {}},
      {"F13", 0, {}},
      {"KP_Enter", 0, {}},
      {"KP_Equal", 0, {'='}},
  };
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

TEST_F(InputWindow, EveryKeyGivesItsCodeAndCharacters) {
  EchoProcess echo(dir.Path());
  ASSERT_TRUE(echo.Ready()) << echo.Output();

  std::vector<int> hits, chars;
  std::string script;
  for (const KeyCase& k : KeyTable()) {
    // Held past one 60 Hz update, so a frame sees it down.
    script += " keydown " + k.keysym + " sleep 0.04 keyup " + k.keysym + " sleep 0.04";
    if (k.code != 0) hits.push_back(k.code);
    chars.insert(chars.end(), k.chars.begin(), k.chars.end());
  }
  // Shifted keys type the shifted characters on the same codes.
  for (auto [keysym, code, ch] : {std::tuple{"h", 72, 'H'},
                                  {"1", 49, '!'},
                                  {"apostrophe", 222, '"'},
                                  {"grave", 192, '~'},
                                  {"semicolon", 186, ':'}}) {
    script += std::string(" keydown Shift_L sleep 0.03 keydown ") + keysym + " sleep 0.04 keyup " + keysym +
              " sleep 0.03 keyup Shift_L sleep 0.04";
    hits.push_back(16);
    hits.push_back(code);
    chars.push_back(ch);
  }
  EchoProcess::Xdotool(script);
  ASSERT_TRUE(echo.WaitForAllKeysUp()) << echo.Output();
  ASSERT_EQ(echo.Quit(), 0) << echo.Output();
  hits.push_back(115);  // F4

  std::vector<Update> updates = ParseUpdates(echo.Output());
  ASSERT_FALSE(updates.empty());
  ExpectHitSequence(updates, hits);
  EXPECT_EQ(AllChars(updates), chars);

  // Every key came up again before F4.
  std::vector<int> lastDown;
  for (const Update& u : updates) {
    if (u.hits == std::vector<int>{115}) break;
    if (u.downChanged) lastDown = u.down;
  }
  EXPECT_TRUE(lastDown.empty()) << "still down: " << (lastDown.empty() ? 0 : lastDown[0]);
}

TEST_F(InputWindow, AHeldKeyHitsOnceButTypesOncePerRepeat) {
  EchoProcess echo(dir.Path());
  ASSERT_TRUE(echo.Ready()) << echo.Output();
  // Longer than the display's auto-repeat delay.
  EchoProcess::Xdotool(
      "keydown BackSpace sleep 1.5 keyup BackSpace sleep 0.1 keydown Left sleep 1.5 keyup Left");
  ASSERT_TRUE(echo.WaitForAllKeysUp()) << echo.Output();
  ASSERT_EQ(echo.Quit(), 0) << echo.Output();

  std::vector<Update> updates = ParseUpdates(echo.Output());
  ExpectHitSequence(updates, {8, 37, 115});
  std::vector<int> chars = AllChars(updates);
  auto backspaces = std::count(chars.begin(), chars.end(), 8);
  auto lefts = std::count(chars.begin(), chars.end(), 37 + 65536);
  EXPECT_GE(backspaces, 3) << "no auto-repeat reached the character stream";
  EXPECT_GE(lefts, 3);
  EXPECT_EQ(static_cast<std::size_t>(backspaces + lefts), chars.size());
  // All the Backspaces come before the first Left.
  auto firstLeft = std::find(chars.begin(), chars.end(), 37 + 65536);
  EXPECT_EQ(std::count(firstLeft, chars.end(), 8), 0);
}

TEST_F(InputWindow, MouseMovesAndButtonsArriveInWindowPixels) {
  EchoProcess echo(dir.Path());
  ASSERT_TRUE(echo.Ready()) << echo.Output();
  auto at = [&echo](int x, int y) { return std::to_string(echo.x + x) + " " + std::to_string(echo.y + y); };
  EchoProcess::Xdotool(
      "mousemove " + at(100, 50) + " sleep 0.1" +  //
      " mousemove " + at(200, 150) + " sleep 0.05 mousedown 1 sleep 0.1 mouseup 1 sleep 0.05" +
      " mousemove " + at(20, 400) + " sleep 0.05 mousedown 3 sleep 0.1 mouseup 3 sleep 0.05" +
      " mousedown 2 sleep 0.1 mouseup 2 sleep 0.05" +
      " click 8 sleep 0.05 click 4 sleep 0.05" +  // a side button and the wheel: no codes
      " mousemove " + at(300, 200) + " sleep 0.05 mousedown 1 sleep 0.05" +  //
      " mousemove " + at(310, 220) + " sleep 0.1 mouseup 1 sleep 0.05" + " mousemove " + at(639, 479));
  ASSERT_TRUE(WaitUntil([&echo] { return echo.Output().find(" mouse 639 479") != std::string::npos; }, 30))
      << echo.Output();
  ASSERT_EQ(echo.Quit(), 0) << echo.Output();

  std::vector<Update> updates = ParseUpdates(echo.Output());
  // The left button comes with touch slot 0; right is 2, middle 3; others nothing.
  ExpectHitSequence(updates, {1, 384, 2, 3, 1, 384, 115});

  // Where the pointer was at each left press, and the positions seen in order.
  std::vector<std::pair<float, float>> pressedAt, positions;
  std::vector<int> down, downAtDragEnd = {-1};
  float mx = 0, my = 0;
  for (const Update& u : updates) {
    if (u.downChanged) down = u.down;
    if (u.mouseChanged) {
      mx = u.mouseX;
      my = u.mouseY;
      positions.emplace_back(mx, my);
      if (mx == 310 && my == 220) downAtDragEnd = down;
    }
    if (std::find(u.hits.begin(), u.hits.end(), 1) != u.hits.end()) pressedAt.emplace_back(mx, my);
  }
  using P = std::pair<float, float>;
  EXPECT_EQ(pressedAt, (std::vector<P>{{200, 150}, {300, 200}}));
  // Every target position was seen, in the order it was visited.
  std::vector<P> targets = {{100, 50}, {200, 150}, {20, 400}, {300, 200}, {310, 220}, {639, 479}};
  auto it = positions.begin();
  for (const P& t : targets) {
    it = std::find(it, positions.end(), t);
    EXPECT_NE(it, positions.end()) << "pointer never seen at " << t.first << "," << t.second;
    if (it == positions.end()) break;
  }
  // Dragged with the left button held: button and touch slot 0 both down.
  EXPECT_EQ(downAtDragEnd, (std::vector<int>{1, 384}));
  EXPECT_TRUE(AllChars(updates).empty());
}

}  // namespace
