// The whole-game driver: reads the script a byte at a time into inputs (keys, pad, stick,
// pointer, focus, window size) and short key sequences that reach the pause menu's Quit
// and Options, the credits and a new game, and checks the game after every frame.
#include "tests/support/driver/game_driver.h"
#include "framework/input/key_codes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "framework/app/app_module.h"
#include "framework/input/input_device.h"
#include "game/app/random.h"
#include "game/globals.h"
#include "game/my_app.h"
#include "tests/support/test_game.h"

namespace {

// Keys the script can hold: directions, the action keys of every action, the back keys,
// and the debug and HUD hot keys. F4 and F11's neighbours that end the program are left
// out: quitting is not a fault.
constexpr int kKeys[] = {37, 38, 39, 40, 87, 65, 83, 68, 90, 74,  32, 13, 88,  75,  17, 67,
                         76, 16, 86, 73, 66, 85, 78, 79, 27, 192, 46, 8,  112, 113, 122};
constexpr int kBackKeys[] = {27, 192, 46, 8};
constexpr int kBackButtons[] = {6, 7, 14};
constexpr int kPadButtons = 16;

constexpr int kKeyTurn = Key::kZ;  // the first turn

// Window sizes a resize picks from: landscape, portrait, tiny and huge.
constexpr std::array<std::array<int, 2>, 8> kSizes = {
    {{640, 480}, {1280, 1024}, {1920, 1080}, {720, 1280}, {1366, 768}, {1, 1}, {320, 2000}, {4000, 300}}};

constexpr int kModes[] = {1, 2, 10, 11};

class DriverGame : public TestGame {
 public:
  String stored;
  bool padPresent = false;
  JoyState pad;
  String LoadState() override { return stored; }
  int SaveState(const String& state) override {
    stored = state;
    return 0;
  }
  bool PollJoystick(int unit, float* joyx, float* joyy, float* joyz, bool* buttons) override {
    if (unit != 0 || !padPresent) return false;
    std::copy(pad.joyx.begin(), pad.joyx.end(), joyx);
    std::copy(pad.joyy.begin(), pad.joyy.end(), joyy);
    std::copy(pad.joyz.begin(), pad.joyz.end(), joyz);
    std::copy(pad.buttons.begin(), pad.buttons.end(), buttons);
    return true;
  }
};

// What a new game must start from, whatever came before it. The pieces are random and
// left out; everything else equals what a fresh program's first game starts with.
struct GameStart {
  int score, shownScore, paused, pauseDir, pauseSlide, gameEnded, gameOverTimer, gameQuit;
  int tapSpin, swipeDrop, swipeState, swipeSteps, swipeStartX, swipeStartY, lastUpFrame;
  int optionsOpen, creditsOpen, particleCount;
  std::array<float, 13> player;  // record 0 without its pieces
  std::array<BoardCell, kBoardColumns * kBoardRows> board;
  std::array<PlayerRecord, kPlayerRecords - 1> others;

  static GameStart Of(const MyApp& a) {
    const PlayerRecord& p = a.players[0];
    GameStart s{a.score,
                a.shownScore,
                a.paused,
                a.pauseDir,
                a.pauseSlide,
                a.gameEnded,
                a.gameOverTimer,
                a.gameQuit,
                a.tapSpin,
                a.swipeDrop,
                a.swipeState,
                a.swipeSteps,
                a.swipeStartX,
                a.swipeStartY,
                a.lastUpFrame,
                a.optionsOpen,
                a.creditsOpen,
                a.particleCount,
                {p.pieceX, p.pieceY, p.slideX, p.fallFraction, p.moveTimer, p.moveDelay, p.dropLatch,
                 p.spinLatch, p.fallSpeed, p.spunThisFrame, p.frameCount, p.clearTimer, p.clearNow},
                a.board,
                {}};
    std::copy(a.players.begin() + 1, a.players.end(), s.others.begin());
    return s;
  }
  // The names of the fields that differ from `want`.
  std::string Differences(const GameStart& want) const {
    std::ostringstream out;
    const int mine[] = {score,         shownScore,  paused,      pauseDir,    pauseSlide,  gameEnded,
                        gameOverTimer, gameQuit,    tapSpin,     swipeDrop,   swipeState,  swipeSteps,
                        swipeStartX,   swipeStartY, lastUpFrame, optionsOpen, creditsOpen, particleCount};
    const int theirs[] = {want.score,       want.shownScore,   want.paused,        want.pauseDir,
                          want.pauseSlide,  want.gameEnded,    want.gameOverTimer, want.gameQuit,
                          want.tapSpin,     want.swipeDrop,    want.swipeState,    want.swipeSteps,
                          want.swipeStartX, want.swipeStartY,  want.lastUpFrame,   want.optionsOpen,
                          want.creditsOpen, want.particleCount};
    const char* names[] = {"score",       "shownScore",    "paused",       "pauseDir",    "pauseSlide",
                           "gameEnded",   "gameOverTimer", "gameQuit",     "tapSpin",     "swipeDrop",
                           "swipeState",  "swipeSteps",    "swipeStartX",  "swipeStartY", "lastUpFrame",
                           "optionsOpen", "creditsOpen",   "particleCount"};
    for (std::size_t i = 0; i < std::size(mine); ++i) {
      if (mine[i] != theirs[i]) out << names[i] << "=" << mine[i] << " (fresh " << theirs[i] << ") ";
    }
    for (std::size_t i = 0; i < player.size(); ++i) {
      if (player[i] != want.player[i]) out << "player field " << i << "=" << player[i] << " ";
    }
    for (std::size_t i = 0; i < board.size(); ++i) {
      const BoardCell &c = board[i], &w = want.board[i];
      if (c.value != w.value || c.offsetX != w.offsetX || c.offsetY != w.offsetY || c.marked != w.marked)
        out << "board cell " << i << " ";
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
      if (std::memcmp(&others[i], &want.others[i], sizeof(PlayerRecord)) != 0)
        out << "player record " << i + 1 << " ";
    }
    return out.str();
  }
};

bool Finite(float v) {
  return std::isfinite(v);
}

// The fall speed each difficulty starts with.
float StartSpeed(int difficulty) {
  return difficulty == 1 ? 0.015f : difficulty == 3 ? 0.06f : 0.03f;
}

}  // namespace

struct GameDriver::World {
  DriverGame game;
  std::unique_ptr<InputDevice> input;
  MyApp* app = nullptr;
  DriverFigures* figures = nullptr;
  std::string fault;
  int frameLimit = 0;
  long long frames = 0;
  std::vector<int> heldKeys;
  bool pointerHeld = false;
  float pointerX = 320, pointerY = 240;  // virtual-screen pixels
  int lastMode = 0;
  int lastScore = 0;
  std::array<GameStart, 3> fresh{};  // by difficulty

  // ---- Platform steps ----
  void Boot() {
    _game = &game;
    _app = nullptr;
    _delegate = nullptr;
    _devWidth = _devHeight = 0;
    _updateRate = 0;
    Seed = kInitialSeed;
    game.deviceWidth = 640;
    game.deviceHeight = 480;
    game.padPresent = false;
    game.pad = JoyState{};
    game.stored = String();
    bbInit();
    input = std::make_unique<InputDevice>();
    SetInputDevice(input.get());
    ValidateDeviceWindow(false);
    EnumDisplayModes();
    app = new MyApp();
    app->UpdateScale(_devWidth, _devHeight);
    app->OnCreate();
    heldKeys.clear();
    pointerHeld = false;
    for (int i = 0; i < 600 && app->loadStep != 0; ++i) Step();
    lastMode = app->gameMode;
  }

  void Shutdown() {
    delete app;
    app = nullptr;
    SetInputDevice(nullptr);
    input.reset();
    _game = nullptr;
  }

  // What a render does that the update depends on: a new window size reloads the banks
  // and sets the scale.
  void Render() {
    const int w = _devWidth, h = _devHeight;
    if (w != app->knownDeviceWidth || h != app->knownDeviceHeight) {
      app->loadStep = 1;
      app->knownDeviceWidth = w;
      app->knownDeviceHeight = h;
    }
    app->UpdateScale(w, h);
  }

  void Step() {
    ++frames;
    game.millis = static_cast<int>(frames * 1000 / 60);
    ValidateDeviceWindow(true);
    input->BeginUpdate();
    app->OnUpdate();
    input->EndUpdate();
    Render();
  }

  bool Done() const { return !fault.empty() || figures->frames >= frameLimit; }

  void Fail(const std::string& what) {
    if (fault.empty()) fault = "frame " + std::to_string(figures->frames) + ": " + what;
  }

  // ---- Input ----
  bool MenuWouldQuit() const {
    return (app->gameMode == 1 || app->gameMode == 2) && app->optionsOpen == 0 && app->creditsOpen == 0;
  }
  void KeyDown(int code) {
    // A fresh back press on the menu ends the program, by design; the script may hold
    // a back key into the menu, never press one there.
    if (MenuWouldQuit() && std::ranges::find(kBackKeys, code) != std::end(kBackKeys)) return;
    if (std::ranges::find(heldKeys, code) != heldKeys.end()) return;
    heldKeys.push_back(code);
    input->KeyEvent(BBGameEvent::KeyDown, code);
  }
  void KeyUp(int code) {
    if (std::erase(heldKeys, code) > 0) input->KeyEvent(BBGameEvent::KeyUp, code);
  }
  void PadButton(int button, bool down) {
    if (down && MenuWouldQuit() && std::ranges::find(kBackButtons, button) != std::end(kBackButtons)) return;
    game.padPresent = true;
    game.pad.buttons[static_cast<std::size_t>(button)] = down;
  }
  void PointerTo(float x, float y) {
    pointerX = x;
    pointerY = y;
    input->MouseEvent(BBGameEvent::MouseMove, -1, x * app->screenScaleX, y * app->screenScaleY);
  }
  void PointerDown() {
    pointerHeld = true;
    input->MouseEvent(BBGameEvent::MouseDown, 0, pointerX * app->screenScaleX, pointerY * app->screenScaleY);
  }
  void PointerUp() {
    if (!pointerHeld) return;
    pointerHeld = false;
    input->MouseEvent(BBGameEvent::MouseUp, 0, 0, 0);
  }
  void ReleaseAll() {
    while (!heldKeys.empty()) KeyUp(heldKeys.back());
    PointerUp();
    game.pad = JoyState{};
  }

  // ---- Frames and checks ----
  void Frame(int n = 1) {
    for (int i = 0; i < n && !Done(); ++i) {
      Step();
      ++figures->frames;
      CheckFrame();
      Track();
    }
  }

  void CheckFrame() {
    const MyApp& a = *app;
    if (std::ranges::find(kModes, a.gameMode) == std::end(kModes))
      Fail("gameMode " + std::to_string(a.gameMode));
    if (a.score < 0) Fail("negative score");
    if (a.gameMode == 10 && lastMode == 10 && a.score < lastScore) Fail("score fell within a game");
    const PlayerRecord& p = a.players[0];
    for (float v : {p.pieceX, p.pieceY, p.slideX, p.fallFraction, p.fallSpeed}) {
      if (!Finite(v)) Fail("piece position not finite");
    }
    for (int i = 0; i < kPieceCells; ++i) {
      if (!(p.piece[static_cast<std::size_t>(i)] > 0)) continue;
      const float gx = static_cast<float>(i / 4) + p.pieceX;
      if (gx < 0 || gx > kBoardColumns - 1) Fail("piece cell outside the columns");
    }
    for (const BoardCell& c : a.board) {
      if (c.value != 0 && c.value != 1 && c.value != 2) Fail("board value " + std::to_string(c.value));
      if (!Finite(c.offsetX) || !Finite(c.offsetY)) Fail("board offset not finite");
    }
    for (float v : a.stars) {
      if (!Finite(v)) Fail("star not finite");
    }
    for (float v : a.particles) {
      if (!Finite(v)) Fail("particle not finite");
    }
    for (int i = 0; i < a.drawCount && i < kDrawListFloats; ++i) {
      if (!Finite(a.drawList[static_cast<std::size_t>(i)])) Fail("draw record not finite");
    }
    for (float v : {a.dialAngle, a.dialTarget, a.panelWidth, a.creditsWidth, a.creditsScroll, jscrw, jscrh}) {
      if (!Finite(v)) Fail("screen position not finite");
    }
  }

  // Counts games and their ends; probes every new game once it is set up.
  void Track() {
    const int mode = app->gameMode;
    if (mode == 10 && lastMode == 11) {
      lastMode = mode;
      lastScore = 0;
      ++figures->games;
      ProbeNewGame();
      return;
    }
    if (lastMode == 10 && mode == 2) {
      if (app->gameQuit == -1) {
        ++figures->quits;
      } else {
        ++figures->gameOvers;
      }
    }
    if (mode == 10) lastScore = app->score;
    lastMode = mode;
  }

  // The first frame of a game: the fields equal a fresh start's; without input the
  // piece falls at its difficulty's speed; a held turn key turns it, and so does a tap.
  void ProbeNewGame() {
    const MyApp& a = *app;
    const int d = std::clamp(a.difficulty, 1, 3);
    const std::string diff = GameStart::Of(a).Differences(fresh[static_cast<std::size_t>(d - 1)]);
    if (!diff.empty()) Fail("new game differs from a fresh start: " + diff);
    if (a.players[0].fallSpeed != StartSpeed(d)) Fail("start speed");
    ReleaseAll();
    CheckFall(d);
    CheckTurn(
        "a held turn key", [this] { KeyDown(kKeyTurn); }, [this] { KeyUp(kKeyTurn); });
    CheckTurn(
        "a tap",
        [this] {
          PointerTo(jscrw / 2, jscrh / 2);
          PointerDown();
          Frame(10);
          PointerUp();
        },
        [] {});
  }

  // Frames from the piece's first row step to its second: one row per 1 / fallSpeed.
  void CheckFall(int difficulty) {
    const float rowsPerFrame = StartSpeed(difficulty);
    const int limit = static_cast<int>(3 / rowsPerFrame);
    float y = app->players[0].pieceY;
    int firstStep = -1;
    for (int i = 0; i < limit && !Done(); ++i) {
      Frame();
      if (app->gameMode != 10 || app->paused != 0) return Fail("the game left play without input");
      if (app->players[0].pieceY == y) continue;
      if (app->players[0].pieceY != y + 1) return Fail("the piece jumped rows without input");
      y = app->players[0].pieceY;
      if (firstStep < 0) {
        firstStep = i;
        continue;
      }
      const float perRow = 1 / rowsPerFrame;
      if (std::fabs(static_cast<float>(i - firstStep) - perRow) > 1.5f) {
        return Fail("falls a row in " + std::to_string(i - firstStep) + " frames, not " +
                    std::to_string(perRow));
      }
      return;
    }
    if (!Done()) Fail("the first piece did not fall");
  }

  template <typename Press, typename Release>
  void CheckTurn(const char* how, Press press, Release release) {
    if (Done()) return;
    Frame(2);
    press();
    bool turned = false;
    for (int i = 0; i < 6 && !turned && !Done(); ++i) {
      Frame();
      turned = app->players[0].spunThisFrame == 1;
    }
    release();
    Frame(2);
    if (!turned && !Done()) Fail(std::string(how) + " did not turn the first piece");
  }

  // ---- Script ----
  void Tap(int code, int frames) {
    KeyDown(code);
    Frame(frames);
    KeyUp(code);
    Frame(2);
  }
  void Pause() { Tap(Key::kEscape, 2); }
  void QuitFromPause() {
    Pause();
    Frame(12);
    Tap(Key::kUp, 2);
    Tap(kKeyTurn, 2);
  }
  void OptionsFromPause() {
    Pause();
    Frame(12);
    Tap(Key::kDown, 2);
    Tap(Key::kEnter, 2);
  }
  // From any menu focus: to the dial, or one further right to the credits panel.
  void MenuPick(bool credits) {
    ReleaseAll();
    Frame(2);
    Tap(Key::kLeft, 2);
    Tap(Key::kLeft, 2);
    Tap(Key::kRight, 2);
    if (credits) Tap(Key::kRight, 2);
    Tap(Key::kEnter, 2);
  }
  void Resize(int which) {
    const auto& size = kSizes[static_cast<std::size_t>(which) % kSizes.size()];
    game.deviceWidth = size[0];
    game.deviceHeight = size[1];
  }

  void Run(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : 0; };
    while (at < size && !Done()) {
      const int op = next() % 20;
      switch (op) {
        case 0:
          KeyDown(kKeys[next() % std::size(kKeys)]);
          break;
        case 1:
          KeyUp(kKeys[next() % std::size(kKeys)]);
          break;
        case 2: {
          const int k = kKeys[next() % std::size(kKeys)];
          Tap(k, 1 + next() % 8);
          break;
        }
        case 3: {
          const int b = next();
          PadButton(b % kPadButtons, b >= 128);
          break;
        }
        case 4: {
          const int axis = next() % 4;
          const float v = static_cast<float>(next() - 128) / 127.0f;
          game.padPresent = true;
          (axis < 2 ? game.pad.joyx : game.pad.joyy)[static_cast<std::size_t>(axis % 2)] = v;
          break;
        }
        case 5: {
          const int x = next(), y = next();
          PointerTo(x * jscrw / 255, y * jscrh / 255);
          break;
        }
        case 6:
          PointerDown();
          break;
        case 7:
          PointerUp();
          break;
        case 8:
          Frame(1 + next() % 32);
          break;
        case 9:
          Frame(4 * next());
          break;
        case 10:
          Pause();
          break;
        case 11:
          QuitFromPause();
          break;
        case 12:
          OptionsFromPause();
          break;
        case 13:
          MenuPick(false);
          break;
        case 14:
          MenuPick(true);
          break;
        case 15:
          app->OnSuspend();
          Frame(next() % 8);
          app->OnResume();
          break;
        case 16:
          Resize(next());
          break;
        case 17: {  // the drop, pressed again for every piece, as a player hurries
          const int frames = 4 * next();
          for (int f = 0; f < frames && !Done(); f += 21) {
            KeyDown(Key::kDown);
            Frame(20);
            KeyUp(Key::kDown);
            Frame(1);
          }
          break;
        }
        case 18: {  // a drag: press, move in steps, release or keep holding
          PointerDown();
          const int dx = next() - 128, dy = next() - 128;
          for (int i = 1; i <= 8; ++i) {
            PointerTo(pointerX + static_cast<float>(dx) / 8, pointerY + static_cast<float>(dy) / 8);
            Frame();
          }
          if (next() % 2 == 0) PointerUp();
          break;
        }
        default:
          ReleaseAll();
          break;
      }
    }
  }
};

GameDriver::GameDriver() : world_(std::make_unique<World>()) {
  // What each difficulty's first game starts with in a program that has done nothing else.
  World& w = *world_;
  w.figures = &figures_;
  w.frameLimit = 1 << 30;
  for (int d = 1; d <= 3; ++d) {
    w.Boot();
    w.app->difficulty = d;
    w.app->gameMode = 11;
    w.Step();
    w.fresh[static_cast<std::size_t>(d - 1)] = GameStart::Of(*w.app);
    w.Shutdown();
  }
}

GameDriver::~GameDriver() = default;

std::string GameDriver::Play(const std::uint8_t* script, std::size_t size, int frameLimit) {
  World& w = *world_;
  figures_ = DriverFigures{};
  w.fault.clear();
  w.frames = 0;
  w.frameLimit = frameLimit;
  w.lastScore = 0;
  w.Boot();
  w.Run(script, size);
  std::string fault = w.fault;
  w.Shutdown();
  return fault;
}
