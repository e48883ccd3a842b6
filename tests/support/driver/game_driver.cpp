// The whole-game driver: reads the script a byte at a time, or as readable steps, into
// inputs (keys, pad, stick, pointer, focus, window size) and short key sequences that
// reach the pause menu's Quit and Options, the credits and a new game, and checks the
// game after every frame.
#include "tests/support/driver/game_driver.h"
#include "framework/input/key_codes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/app/app_module.h"
#include "framework/audio/audio_module.h"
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

// The modes a frame may end in; CheckFrame reports any other, kNone included.
constexpr GameMode kModes[] = {GameMode::kMenu, GameMode::kBackToMenu, GameMode::kPlaying,
                               GameMode::kNewGame};

// Stands in for the platform: saved state stays in memory, where a later load within the same boot
// finds it, and the pad is whatever the script last set.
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
    // A pad counts as absent until a script first uses one. The copies below fill whole JoyState
    // arrays, so the caller's arrays have to be at least that long.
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
  PlayerRecord player;  // record 0 without its pieces
  std::array<BoardCell, kBoardColumns * kBoardRows> board;
  std::array<PlayerRecord, kPlayerRecords - 1> others;

  // The braces fill the members by position, so this list must keep the order in which GameStart
  // declares them; two swapped ints would still compile.
  static GameStart Of(const MyApp& a) {
    const PlayerRecord& p = a.play.players[0];
    GameStart s{a.play.score,
                a.play.shownScore,
                a.pause.paused,
                a.pause.pauseDir,
                a.pause.pauseSlide,
                a.play.gameEnded,
                a.gameOver.gameOverTimer,
                a.play.gameQuit,
                a.play.gestures.tapSpin,
                a.play.gestures.swipeDrop,
                a.play.gestures.swipeState,
                a.play.gestures.swipeSteps,
                a.play.gestures.swipeStartX,
                a.play.gestures.swipeStartY,
                a.play.gestures.lastUpFrame,
                a.options.optionsOpen,
                a.credits.creditsOpen,
                a.effects.particleCount,
                p,
                a.play.board.cells,
                {}};
    // Pieces are drawn at random, so they are blanked on both sides of a comparison and compare
    // equal.
    s.player.piece = s.player.nextPiece = {};
    std::copy(a.play.players.begin() + 1, a.play.players.end(), s.others.begin());
    return s;
  }
  // The names of the fields that differ from `want`.
  std::string Differences(const GameStart& want) const {
    // Empty text means equal, which is what ProbeNewGame tests for.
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
    // One index reads the values, the wanted values and the names, so a new int field has to be
    // added at the same place in the three lists. A score of 5 against 0 gives "score=5 (fresh 0)
    // ".
    for (std::size_t i = 0; i < std::size(mine); ++i) {
      if (mine[i] != theirs[i]) out << names[i] << "=" << mine[i] << " (fresh " << theirs[i] << ") ";
    }
    if (!(player == want.player)) out << "player record 0 ";
    for (std::size_t i = 0; i < board.size(); ++i) {
      const BoardCell &c = board[i], &w = want.board[i];
      if (!(c == w)) out << "board cell " << i << " ";
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
      // others leaves out record 0, so its element 0 is reported as player record 1.
      if (!(others[i] == want.others[i])) out << "player record " << i + 1 << " ";
    }
    return out.str();
  }
};

bool Finite(float v) {
  return std::isfinite(v);
}

// The fall speed each difficulty starts with.
float StartSpeed(int difficulty) {
  // Any difficulty other than 1 or 3 gets the middle speed. At 0.03 rows a frame, a row takes
  // about 33 frames.
  return difficulty == 1 ? 0.015f : difficulty == 3 ? 0.06f : 0.03f;
}

}  // namespace

// One running game with its platform, input device and checks. Boot builds it and Shutdown takes
// it down; the rest needs a booted app. Scripts, as bytes or as readable steps, end up in the same
// input methods and in Frame, which plays a frame through Step and then checks it. A fault or a
// spent frame limit makes Done true, and the loops that play the script stop on it.
struct GameDriver::World {
  DriverGame game;
  std::unique_ptr<InputDevice> input;
  MyApp* app = nullptr;
  DriverFigures* figures = nullptr;
  // The first failure of the run, or empty; it also serves as the stop flag.
  std::string fault;
  int frameLimit = 0;
  // Counts loading frames too and drives the game's clock, while figures->frames counts the frames
  // played by Frame and is what the limit applies to.
  long long frames = 0;
  // Keys that are down as far as the input device was told, in order of pressing.
  std::vector<int> heldKeys;
  bool pointerHeld = false;
  float pointerX = 320, pointerY = 240;  // virtual-screen pixels
  // Mode and score at the end of the frame before, which CheckFrame and Track compare with the
  // present ones.
  GameMode lastMode = GameMode::kNone;
  int lastScore = 0;
  std::array<GameStart, 3> fresh{};  // by difficulty
  bool probeNewGames = true;         // off for readable steps: they alone decide the input
  gxtkAudio* audio = nullptr;        // the device the next boot plays on, or none
  DriverObserver* observer = nullptr;
  std::string step;  // the readable step being played, for the observer

  // ---- Platform steps ----
  void Boot() {
    step = "boot";
    // These globals outlive a game within one process, so they are put back by hand; otherwise a
    // second boot would begin with what the first one left.
    _game = &game;
    _app = nullptr;
    _delegate = nullptr;
    _devWidth = _devHeight = 0;
    _updateRate = 0;
    // The same seed at each boot lets a script meet the same random draws when it is played again.
    Seed = kInitialSeed;
    game.deviceWidth = 640;
    game.deviceHeight = 480;
    game.padPresent = false;
    game.pad = JoyState{};
    game.stored = String();
    game.windowRequests.clear();
    bbInit();
    if (audio != nullptr) SetAudioDevice(audio);
    input = std::make_unique<InputDevice>();
    SetInputDevice(input.get());
    ValidateDeviceWindow(false);
    EnumDisplayModes();
    app = new MyApp();
    app->draw.UpdateScale(_devWidth, _devHeight);
    app->OnCreate();
    heldKeys.clear();
    pointerHeld = false;
    // Loading gets at most 600 frames, ten seconds of game time. They go through Step, not Frame,
    // so they are neither checked nor charged to the frame limit, though an observer sees them.
    for (int i = 0; i < 600 && app->loader.loadStep != 0; ++i) Step();
    // Without this, Track would compare the first played frame with the mode of an earlier run.
    lastMode = app->gameMode;
  }

  void Shutdown() {
    delete app;  // releases its sounds before the device goes
    app = nullptr;
    // Taken away just when it is still the current device, so a device set by someone else stays
    // in place.
    if (audio != nullptr && GetAudioDevice() == audio) SetAudioDevice(nullptr);
    SetInputDevice(nullptr);
    input.reset();
    _game = nullptr;
  }

  // What a render does that the update depends on: a new window size reloads the banks
  // and sets the scale.
  void Render() {
    const int w = _devWidth, h = _devHeight;
    // Runs after the update, so a reload asked for here begins with the next frame's update.
    if (app->loader.Resized(w, h)) app->loader.loadStep = 1;
    app->draw.UpdateScale(w, h);
  }

  void Step() {
    ++frames;
    // The time is computed from the frame count, not summed, so rounding does not build up: frames
    // 1, 2 and 3 fall at 16, 33 and 50 ms, and frame 60 at exactly 1000 ms.
    game.millis = static_cast<int>(frames * 1000 / 60);
    ValidateDeviceWindow(true);
    // Input sent since the last frame is seen by the update between these two calls, so events
    // have to be sent before Step.
    input->BeginUpdate();
    app->OnUpdate();
    input->EndUpdate();
    Render();
    if (observer != nullptr) observer->OnFrame(frames, step, *app, game, game.stored);
  }

  bool Done() const { return !fault.empty() || figures->frames >= frameLimit; }

  void Fail(const std::string& what) {
    // Later failures are dropped, since they may merely follow from the first. The number counts
    // played frames, without the loading ones.
    if (fault.empty()) fault = "frame " + std::to_string(figures->frames) + ": " + what;
  }

  // ---- Input ----
  bool MenuWouldQuit() const {
    // With the options or the credits open over the menu, back keys are let through.
    return (app->gameMode == GameMode::kMenu || app->gameMode == GameMode::kBackToMenu) &&
           !app->options.optionsOpen && !app->credits.creditsOpen;
  }
  void KeyDown(int code) {
    // A fresh back press on the menu ends the program, by design; the script may hold
    // a back key into the menu, never press one there.
    if (MenuWouldQuit() && std::ranges::find(kBackKeys, code) != std::end(kBackKeys)) return;
    // A key that is already down sends no second event, so each press the device gets is matched
    // by one release.
    if (std::ranges::find(heldKeys, code) != heldKeys.end()) return;
    heldKeys.push_back(code);
    input->KeyEvent(BBGameEvent::KeyDown, code);
  }
  void KeyUp(int code) {
    // A key that is not held, perhaps because KeyDown refused it on the menu, sends no release
    // either.
    if (std::erase(heldKeys, code) > 0) input->KeyEvent(BBGameEvent::KeyUp, code);
  }
  void PadButton(int button, bool down) {
    // Just the press is refused; letting go of a button goes through on any screen.
    if (down && MenuWouldQuit() && std::ranges::find(kBackButtons, button) != std::end(kBackButtons)) return;
    game.padPresent = true;
    game.pad.buttons[static_cast<std::size_t>(button)] = down;
  }
  void PointerTo(float x, float y) {
    pointerX = x;
    pointerY = y;
    // The device expects window pixels, so the virtual position is scaled here. The unscaled one
    // is kept, and a press after a resize uses the new scale.
    input->MouseEvent(BBGameEvent::MouseMove, -1, x * app->draw.screenScaleX, y * app->draw.screenScaleY);
  }
  void PointerDown() {
    pointerHeld = true;
    input->MouseEvent(BBGameEvent::MouseDown, 0, pointerX * app->draw.screenScaleX,
                      pointerY * app->draw.screenScaleY);
  }
  void PointerUp() {
    // Sends nothing without a press before it, so ReleaseAll can call it at any time.
    if (!pointerHeld) return;
    pointerHeld = false;
    input->MouseEvent(BBGameEvent::MouseUp, 0, 0, 0);
  }
  // The loop ends because KeyUp removes the key it is given. The pad stays connected but goes back
  // to its neutral state.
  void ReleaseAll() {
    while (!heldKeys.empty()) KeyUp(heldKeys.back());
    PointerUp();
    game.pad = JoyState{};
  }

  // ---- Frames and checks ----
  void Frame(int n = 1) {
    // The order matters: CheckFrame needs the mode and score of the previous frame, which Track
    // then overwrites. Track may start a probe that plays more frames through this same method,
    // and those count against the limit too.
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
      Fail("gameMode " + std::to_string(static_cast<int>(a.gameMode)));
    if (a.play.score < 0) Fail("negative score");
    // Compared just when both frames were in play, because the score may drop when another game
    // starts.
    if (a.gameMode == GameMode::kPlaying && lastMode == GameMode::kPlaying && a.play.score < lastScore)
      Fail("score fell within a game");
    const PlayerRecord& p = a.play.players[0];
    for (float v : {p.slideX, p.fallFraction, p.fallSpeed}) {
      if (!Finite(v)) Fail("piece position not finite");
    }
    for (int i = 0; i < kPieceCells; ++i) {
      // Empty cells may hang over the edge, so pieceX itself can be negative while the filled
      // cells are still on the board.
      if (!(p.piece[static_cast<std::size_t>(i)] > 0)) continue;
      // Cells are stored column by column, four to a column: cell 9 with pieceX 3 lies in column 9
      // / 4 + 3 = 5.
      const int gx = i / 4 + p.pieceX;
      if (gx < 0 || gx > kBoardColumns - 1) Fail("piece cell outside the columns");
    }
    for (const BoardCell& c : a.play.board.cells) {
      if (c.value != 0 && c.value != 1 && c.value != 2) Fail("board value " + std::to_string(c.value));
      if (!Finite(c.offsetX) || !Finite(c.offsetY)) Fail("board offset not finite");
    }
    for (float v : a.effects.stars) {
      if (!Finite(v)) Fail("star not finite");
    }
    for (float v : a.effects.particles) {
      if (!Finite(v)) Fail("particle not finite");
    }
    // One value that is not finite would spoil a drawn shape without stopping the game, so the
    // recorded draw calls are checked as well.
    for (const DrawRecord& rec : a.draw.DrawnRecords()) {
      for (const float v : rec.Floats()) {
        if (!Finite(v)) Fail("draw record not finite");
      }
    }
    for (float v : {a.menu.dialAngle, a.menu.dialTarget, a.menu.panelWidth, a.credits.creditsWidth,
                    a.credits.creditsScroll, jscrw, jscrh}) {
      if (!Finite(v)) Fail("screen position not finite");
    }
  }

  // Counts games and their ends; probes every new game once it is set up.
  void Track() {
    const GameMode mode = app->gameMode;
    // A game counts as started when a frame that ended in kNewGame is followed by one that ends in
    // kPlaying.
    if (mode == GameMode::kPlaying && lastMode == GameMode::kNewGame) {
      // Set before the probe, whose frames call Track again; with the old mode still here they
      // would count the same game again and start another probe.
      lastMode = mode;
      lastScore = 0;
      ++figures->games;
      if (probeNewGames) ProbeNewGame();
      // The probe's frames have already brought lastMode and lastScore up to date; going on would
      // put the older mode back.
      return;
    }
    if (lastMode == GameMode::kPlaying && mode == GameMode::kBackToMenu) {
      // Both ways out of a game lead to kBackToMenu, and gameQuit tells a player's quit from a
      // lost game.
      if (app->play.gameQuit) {
        ++figures->quits;
      } else {
        ++figures->gameOvers;
      }
    }
    if (mode == GameMode::kPlaying) lastScore = app->play.score;
    lastMode = mode;
  }

  // The first frame of a game: the fields equal a fresh start's; without input the
  // piece falls at its difficulty's speed; a held turn key turns it, and so does a tap.
  void ProbeNewGame() {
    const MyApp& a = *app;
    // Turns the difficulty into an index from 0 to 2, even when the game holds a value out of
    // range.
    const int d = std::clamp(a.play.difficulty, 1, 3);
    const std::string diff = GameStart::Of(a).Differences(fresh[static_cast<std::size_t>(d - 1)]);
    if (!diff.empty()) Fail("new game differs from a fresh start: " + diff);
    // An exact comparison of floats: before any fall, the speed has to be this very constant.
    if (a.play.players[0].fallSpeed != StartSpeed(d)) Fail("start speed");
    // Keys, pad or pointer still held by the script would disturb the fall that is measured next.
    // The script does not get them back after the probe.
    ReleaseAll();
    CheckFall(d);
    CheckTurn(
        "a held turn key", [this] { KeyDown(kKeyTurn); }, [this] { KeyUp(kKeyTurn); });
    CheckTurn(
        "a tap",
        [this] {
          PointerTo(jscrw / 2, jscrh / 2);
          PointerDown();
          // CheckTurn starts looking when this returns, so the turn it accepts is one that comes
          // after the finger lifts, not one during these ten frames.
          Frame(10);
          PointerUp();
        },
        [] {});
  }

  // Frames from the piece's first row step to its second: one row per 1 / fallSpeed.
  void CheckFall(int difficulty) {
    const float rowsPerFrame = StartSpeed(difficulty);
    // Room for three rows, enough for the two steps that are needed: 200, 100 or 50 frames for
    // difficulties 1, 2 and 3.
    const int limit = static_cast<int>(3 / rowsPerFrame);
    float y = app->play.players[0].pieceY;
    int firstStep = -1;
    for (int i = 0; i < limit && !Done(); ++i) {
      Frame();
      if (app->gameMode != GameMode::kPlaying || app->pause.paused)
        return Fail("the game left play without input");
      if (app->play.players[0].pieceY == y) continue;
      if (app->play.players[0].pieceY != y + 1) return Fail("the piece jumped rows without input");
      y = app->play.players[0].pieceY;
      // The piece may begin partway through a row, so the time up to the first step proves
      // nothing; measuring starts there.
      if (firstStep < 0) {
        firstStep = i;
        continue;
      }
      const float perRow = 1 / rowsPerFrame;
      // Steps fall on whole frames, so the count may be off by a little: at 0.03 a row takes 33.3
      // frames, and 32 to 34 pass.
      if (std::fabs(static_cast<float>(i - firstStep) - perRow) > 1.5f) {
        return Fail("falls a row in " + std::to_string(i - firstStep) + " frames, not " +
                    std::to_string(perRow));
      }
      return;
    }
    // Running out of frames is no fault of the game, so a run that is already done gives no
    // verdict.
    if (!Done()) Fail("the first piece did not fall");
  }

  // Presses, then watches up to six frames for spunThisFrame, which has to be read after each
  // frame because it speaks of that frame alone. The release is done whether or not a turn came,
  // so no key stays down for the script that follows.
  template <typename Press, typename Release>
  void CheckTurn(const char* how, Press press, Release release) {
    if (Done()) return;
    Frame(2);
    press();
    bool turned = false;
    for (int i = 0; i < 6 && !turned && !Done(); ++i) {
      Frame();
      turned = app->play.players[0].spunThisFrame;
    }
    release();
    Frame(2);
    if (!turned && !Done()) Fail(std::string(how) + " did not turn the first piece");
  }

  // ---- Script ----
  void Tap(int code, int frames) {
    // The two frames at the end let the game see the key up, so that a following tap of the same
    // key is a new press. If KeyDown refuses the key, the frames pass all the same.
    KeyDown(code);
    Frame(frames);
    KeyUp(code);
    Frame(2);
  }
  // Goes through KeyDown, so on the menu, where Escape would end the program, it sends nothing.
  void Pause() { Tap(Key::kEscape, 2); }
  // Keys are sent without looking at the screen: outside a game they do whatever they mean there,
  // which suits a random script. A readable script can confirm the result with expect.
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
    // A key still held could keep the menu from taking new presses, so the script's keys are let
    // go first.
    ReleaseAll();
    Frame(2);
    // Two steps left reach the leftmost entry from wherever the focus was, which gives the steps
    // to the right a known start.
    Tap(Key::kLeft, 2);
    Tap(Key::kLeft, 2);
    Tap(Key::kRight, 2);
    if (credits) Tap(Key::kRight, 2);
    Tap(Key::kEnter, 2);
  }
  void Resize(int which) {
    // The index wraps round the eight sizes: 13 picks entry 5, a window of 1 by 1. The game meets
    // the new size in the next Step.
    const auto& size = kSizes[static_cast<std::size_t>(which) % kSizes.size()];
    game.deviceWidth = size[0];
    game.deviceHeight = size[1];
  }

  // The drop, pressed again for every piece, as a player hurries: 21 frames a press.
  void HurriedDrops(int frames) {
    // Whole presses are played, so the count is rounded up: 21 frames give one press, 22 give two
    // and take 42.
    for (int f = 0; f < frames && !Done(); f += 21) {
      KeyDown(Key::kDown);
      Frame(20);
      KeyUp(Key::kDown);
      Frame(1);
    }
  }
  // The drop held until the falling piece joins the board (the next one appears above
  // it) or the game ends, then released for a frame.
  void Land() {
    KeyDown(Key::kDown);
    float y = app->play.players[0].pieceY;
    for (int i = 0; i < 600 && !Done(); ++i) {
      Frame();
      const float now = app->play.players[0].pieceY;
      // The row number grows as a piece falls, so a smaller one means the next piece has appeared
      // at the top.
      if (now < y || app->gameMode != GameMode::kPlaying || app->play.gameEnded) break;
      y = now;
    }
    KeyUp(Key::kDown);
    Frame(1);
  }
  // Press, move by (dx, dy) in 8 frame steps, release or keep holding.
  void Drag(float dx, float dy, bool release) {
    PointerDown();
    for (int i = 1; i <= 8; ++i) {
      // Each step adds an eighth to the present position: a dx of 80 moves 10 pixels a frame and
      // ends 80 from the start.
      PointerTo(pointerX + dx / 8, pointerY + dy / 8);
      Frame();
    }
    if (release) PointerUp();
  }

  // ---- Readable steps ----
  void RunSteps(const std::vector<std::string>& steps) {
    for (const std::string& s : steps) {
      step = s;
      const std::size_t colon = s.find(':');
      std::string_view ops(s);
      // Text up to the first colon is a label for the reader. It stays in step, so faults and the
      // observer show the whole line.
      if (colon != std::string::npos) ops.remove_prefix(colon + 1);
      while (!ops.empty() && !Done()) {
        // Without another comma, find gives npos and min turns that into the rest of the text.
        // "go: left x2, wait 5" yields " left x2" and " wait 5". A comma at the very end is
        // accepted, but an empty op between two commas fails.
        const std::size_t comma = std::min(ops.find(','), ops.size());
        RunRepeated(ops.substr(0, comma));
        ops.remove_prefix(std::min(comma + 1, ops.size()));
      }
      if (Done()) return;
    }
  }

  // One op, done as often as a last word "xN" says.
  void RunRepeated(std::string_view op) {
    std::vector<std::string> words;
    std::istringstream in{std::string(op)};
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return Fail("step '" + step + "': an empty op");
    int times = 1;
    const std::string& last = words.back();
    // Both size tests protect the key named x: in "x" and "press x" it is the key, while in "left
    // x3" the last word is a count.
    if (words.size() > 1 && last.size() > 1 && last[0] == 'x') {
      if (!Number(last.substr(1), times)) return Fail("step '" + step + "': bad repeat '" + last + "'");
      words.pop_back();
    }
    for (int i = 0; i < times && !Done(); ++i) {
      // The first handler that knows the op plays it and returns true. Wrong arguments may also
      // return true, after Fail has given a more exact reason than an unknown op.
      if (!KeyOp(words) && !PlayOp(words) && !PointerOp(words) && !PlatformOp(words))
        return Fail("step '" + step + "': unknown op '" + std::string(op) + "'");
    }
  }

  // The whole word has to be a number that fits the type: "5a", "+5" and an overflowing value are
  // refused.
  template <typename T>
  static bool Number(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
  }

  // Parses the op's arguments after its name, or fails the step.
  template <typename T, std::size_t N>
  bool Args(const std::vector<std::string>& words, std::array<T, N>& out) {
    // The count has to match exactly, so "tap 10" fails with a message that two numbers are
    // wanted.
    bool ok = words.size() == N + 1;
    for (std::size_t i = 0; ok && i < N; ++i) ok = Number(words[i + 1], out[i]);
    if (!ok) Fail("step '" + step + "': '" + words[0] + "' wants " + std::to_string(N) + " numbers");
    return ok;
  }

  static int KeyNamed(const std::string& name) {
    static constexpr std::pair<const char*, int> kNames[] = {{"left", Key::kLeft},
                                                             {"right", Key::kRight},
                                                             {"up", Key::kUp},
                                                             {"down", Key::kDown},
                                                             {"return", Key::kEnter},
                                                             {"escape", Key::kEscape},
                                                             {"space", Key::kSpace},
                                                             {"z", Key::kZ},
                                                             {"x", Key::kX},
                                                             {"c", Key::kC},
                                                             {"backspace", Key::kBackspace},
                                                             {"f1", Key::kF1},
                                                             {"f2", Key::kF2},
                                                             {"f11", Key::kF11}};
    for (const auto& [n, code] : kNames) {
      if (name == n) return code;
    }
    // No key in the table has code 0, so callers take 0 to mean that the word is not a key.
    return 0;
  }

  bool KeyOp(const std::vector<std::string>& w) {
    if (w.size() == 1 && KeyNamed(w[0]) != 0) {
      Tap(KeyNamed(w[0]), 2);
    } else if (w.size() == 3 && w[0] == "hold" && KeyNamed(w[1]) != 0) {
      int frames = 0;
      if (!Number(w[2], frames)) return false;
      Tap(KeyNamed(w[1]), frames);
    } else if (w.size() == 2 && w[0] == "press" && KeyNamed(w[1]) != 0) {
      // The key stays down through the ops and steps that follow, until a release names it or lets
      // go of everything.
      KeyDown(KeyNamed(w[1]));
    } else if (w.size() == 2 && w[0] == "release" && KeyNamed(w[1]) != 0) {
      KeyUp(KeyNamed(w[1]));
    } else if (w.size() == 1 && w[0] == "release") {
      ReleaseAll();
    } else {
      return false;
    }
    return true;
  }

  bool PlayOp(const std::vector<std::string>& w) {
    if (w.size() != 1) return false;
    const std::string& op = w[0];
    if (op == "turn") {
      Tap(kKeyTurn, 2);
    } else if (op == "drop") {
      // One press: 20 frames down and one up.
      HurriedDrops(21);
    } else if (op == "land") {
      Land();
    } else if (op == "pause") {
      Pause();
    } else if (op == "quit") {
      QuitFromPause();
    } else if (op == "options") {
      OptionsFromPause();
    } else if (op == "start" || op == "credits") {
      MenuPick(op == "credits");
    } else {
      return false;
    }
    return true;
  }

  bool PointerOp(const std::vector<std::string>& w) {
    const std::string& op = w[0];
    std::array<float, 2> xy{};
    if (op == "point" || op == "tap") {
      if (!Args(w, xy)) return true;
      PointerTo(xy[0], xy[1]);
      if (op == "tap") {
        PointerDown();
        Frame(3);
        PointerUp();
        Frame(2);
      }
    } else if (op == "drag") {
      if (Args(w, xy)) Drag(xy[0], xy[1], true);
    } else if (w.size() == 1 && op == "touch") {
      // The pointer stays down across later ops until lift or release, so a script can move it
      // with point in between.
      PointerDown();
    } else if (w.size() == 1 && op == "lift") {
      PointerUp();
    } else {
      return false;
    }
    return true;
  }

  bool PlatformOp(const std::vector<std::string>& w) {
    const std::string& op = w[0];
    std::array<int, 2> two{};
    std::array<int, 1> one{};
    std::array<float, 2> stick{};
    if (op == "wait") {
      if (Args(w, one)) Frame(one[0]);
    } else if (op == "pad") {
      if (!Args(w, one)) return true;
      // Numbers wrap at 16, so "pad 17" works button 1.
      PadButton(one[0] % kPadButtons, true);
      Frame(2);
      PadButton(one[0] % kPadButtons, false);
      Frame(2);
    } else if (op == "stick") {
      if (!Args(w, stick)) return true;
      game.padPresent = true;
      // The stick stays where it is put until another stick op or a release.
      game.pad.joyx[0] = stick[0];
      game.pad.joyy[0] = stick[1];
    } else if (op == "resize") {
      if (!Args(w, two)) return true;
      game.deviceWidth = two[0];
      game.deviceHeight = two[1];
    } else if (w.size() == 1 && (op == "suspend" || op == "resume")) {
      op == "suspend" ? app->OnSuspend() : app->OnResume();
    } else if (w.size() == 2 && op == "expect") {
      // Plays no frame of its own: it judges the screen as the op before it left it.
      if (Showing() != w[1]) Fail("step '" + step + "': expected " + w[1] + ", the game shows " + Showing());
    } else {
      return false;
    }
    return true;
  }

  // The screen the player sees, in the names `expect` takes.
  std::string Showing() const {
    const MyApp& a = *app;
    // Loading is tested first because it can happen in any mode, for example after a resize, and
    // the options next because they open over both the menu and a paused game.
    if (a.loader.loadStep > 0) return "loading";
    if (a.options.optionsOpen) return "options";
    if (a.gameMode == GameMode::kPlaying)
      return a.play.gameEnded ? "gameover" : a.pause.paused ? "pause" : "play";
    if (a.gameMode == GameMode::kMenu || a.gameMode == GameMode::kBackToMenu) {
      // The game-over display can go on after the mode has returned to the menu, so this name is
      // given in two places.
      if (a.gameOver.gameOverTimer > 0) return "gameover";
      return a.credits.creditsOpen ? "credits" : "menu";
    }
    return "mode " + std::to_string(static_cast<int>(a.gameMode));
  }

  // ---- Byte script ----
  // The script's bytes in order; past its end every byte reads as 0.
  struct Bytes {
    // Points into the caller's script, which has to stay in place for the whole run.
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    int Next() { return at < size ? data[at++] : 0; }
  };

  void Run(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    while (in.More() && !Done()) {
      // Byte values wrap, so any input is a valid script: 27 is op 7. Each round takes at least
      // one byte, so the loop ends.
      const int op = in.Next() % 20;
      if (op < 8) {
        InputOp(op, in);
      } else {
        SequenceOp(op, in);
      }
    }
  }

  // Ops 0-7: one key, pad or pointer input each.
  void InputOp(int op, Bytes& in) {
    switch (op) {
      case 0:
        KeyDown(kKeys[in.Next() % std::size(kKeys)]);
        break;
      case 1:
        KeyUp(kKeys[in.Next() % std::size(kKeys)]);
        break;
      case 2: {
        const int k = kKeys[in.Next() % std::size(kKeys)];
        // Held for 1 to 8 frames.
        Tap(k, 1 + in.Next() % 8);
        break;
      }
      case 3: {
        const int b = in.Next();
        // The low four bits name the button and the top bit says down or up: 131 presses button 3,
        // and 3 lets it go.
        PadButton(b % kPadButtons, b >= 128);
        break;
      }
      case 4: {
        const int axis = in.Next() % 4;
        // 128 is the centre and 255 gives 1; 0 gives slightly less than -1. Axes 0 and 1 are
        // joyx[0] and joyx[1], 2 and 3 the same for joyy.
        const float v = static_cast<float>(in.Next() - 128) / 127.0f;
        game.padPresent = true;
        (axis < 2 ? game.pad.joyx : game.pad.joyy)[static_cast<std::size_t>(axis % 2)] = v;
        break;
      }
      case 5: {
        // Read in two declarations because the order of function arguments is not fixed, and x has
        // to take the first byte.
        const int x = in.Next(), y = in.Next();
        PointerTo(x * jscrw / 255, y * jscrh / 255);
        break;
      }
      case 6:
        PointerDown();
        break;
      default:
        PointerUp();
        break;
    }
  }

  // Ops 8-19: frames, key sequences through the menus, focus, window size, drops, drags.
  void SequenceOp(int op, Bytes& in) {
    switch (op) {
      case 8:
        Frame(1 + in.Next() % 32);
        break;
      case 9:
        // Long waits, up to 1020 frames or 17 seconds of game time; a 0 waits for nothing.
        Frame(4 * in.Next());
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
      case 14:
        MenuPick(op == 14);
        break;
      case 15:
        app->OnSuspend();
        // Up to seven frames are played while suspended, to check that updates in that state do no
        // harm.
        Frame(in.Next() % 8);
        app->OnResume();
        break;
      case 16:
        Resize(in.Next());
        break;
      case 17:
        HurriedDrops(4 * in.Next());
        break;
      case 18: {  // a drag: press, move in steps, release or keep holding
        // Offsets run from -128 to 127 virtual pixels. A script that ends here reads zeros, which
        // drag to the far upper left and release.
        const int dx = in.Next() - 128, dy = in.Next() - 128;
        const bool release = in.Next() % 2 == 0;
        Drag(static_cast<float>(dx), static_cast<float>(dy), release);
        break;
      }
      default:
        ReleaseAll();
        break;
    }
  }
};

GameDriver::GameDriver() : world_(std::make_unique<World>()) {
  // What each difficulty's first game starts with in a program that has done nothing else.
  World& w = *world_;
  // Points at the driver's own member. Begin resets that member in place, so the pointer stays
  // good.
  w.figures = &figures_;
  w.frameLimit = 1 << 30;
  for (int d = 1; d <= 3; ++d) {
    w.Boot();
    w.app->menu.difficulty = d;
    w.app->gameMode = GameMode::kNewGame;
    // Plain Step, not Frame: Frame would probe the new game against records that are still being
    // collected here. One step sets up the game, the same moment at which ProbeNewGame compares.
    w.Step();
    w.fresh[static_cast<std::size_t>(d - 1)] = GameStart::Of(*w.app);
    w.Shutdown();
  }
}

// Defined here because unique_ptr needs the complete World to delete it.
GameDriver::~GameDriver() = default;

// Takes effect at the next Boot. The driver does not delete the device, so it has to outlive the
// runs that use it.
void GameDriver::SetAudio(gxtkAudio* device) {
  world_->audio = device;
}

void GameDriver::SetObserver(DriverObserver* observer) {
  // Not owned either; it is called at the end of each Step, loading frames included.
  world_->observer = observer;
}

std::string GameDriver::Play(const std::uint8_t* script, std::size_t size, int frameLimit) {
  World& w = *world_;
  Begin(frameLimit, true);
  // Boot leaves "boot" in step; a byte script has no step names, so the observer gets an empty
  // one.
  w.step.clear();
  w.Run(script, size);
  return End();
}

std::string GameDriver::PlaySteps(const std::vector<std::string>& steps, int frameLimit) {
  World& w = *world_;
  Begin(frameLimit, false);
  w.RunSteps(steps);
  return End();
}

// The counters are cleared before Boot because its loading frames already use the clock, and
// starting from 0 gives each run the same times.
void GameDriver::Begin(int frameLimit, bool probeNewGames) {
  World& w = *world_;
  figures_ = DriverFigures{};
  w.fault.clear();
  w.frames = 0;
  w.frameLimit = frameLimit;
  w.lastScore = 0;
  w.probeNewGames = probeNewGames;
  w.Boot();
}

std::string GameDriver::End() {
  World& w = *world_;
  // Empty when no check failed, also when the frame limit cut the script short. The World itself
  // remains for another run.
  std::string fault = w.fault;
  w.Shutdown();
  return fault;
}
