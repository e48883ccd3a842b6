// Plays the whole game from a script, as the whole-game fuzzer, the property test and
// the behaviour fingerprint do: the real MyApp on a windowless platform, keys, pad and
// pointer through the real input device, focus changes through the suspend hooks, and
// the checks that must hold on every frame and at the start of every game.
//
// Two script forms: the byte script of the fuzzer and the property test (Play), and
// readable steps (PlaySteps), each "name: op, op, ..." with ops such as "left x3",
// "turn", "drop", "wait 60", "pause", "expect play" (the list is at PlaySteps).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MyApp;
class String;
class TestGame;
class gxtkAudio;

struct DriverFigures {
  int frames = 0;
  int games = 0;      // games set up (each one checked at its start)
  int gameOvers = 0;  // games ended by the play loop and handed back to the menu
  int quits = 0;      // games ended by Quit and handed back to the menu
};

// Sees every update of a played script, the loading frames of its boot included.
class DriverObserver {
 public:
  virtual ~DriverObserver() = default;
  // `frame` counts the script's updates from 1; `step` is the readable step being played
  // ("boot" while the game loads, "" for a byte script); `stored` is the state text the
  // game last saved (or was started with).
  virtual void OnFrame(long long frame, const std::string& step, const MyApp& app, const TestGame& game,
                       const String& stored) = 0;
};

class GameDriver {
 public:
  GameDriver();
  ~GameDriver();
  GameDriver(const GameDriver&) = delete;
  GameDriver& operator=(const GameDriver&) = delete;

  // Boots a fresh game object and plays `script` on it, at most `frameLimit` frames.
  // Returns the first property found broken (with the frame it broke on), or "".
  std::string Play(const std::uint8_t* script, std::size_t size, int frameLimit = 20000);

  // Boots a fresh game object and plays the readable steps on it, at most `frameLimit`
  // frames. Each step is "name: op, op, ..."; an op followed by "xN" is done N times.
  //   left right up down return escape space z x c backspace f1 f2 f11
  //                      a key pressed for 2 frames, then 2 frames released
  //   hold KEY N         a key pressed for N frames, then 2 frames released
  //   press KEY, release KEY, release (everything held)
  //   wait N             N frames with the inputs as they are
  //   turn               the first turn key tapped
  //   drop               the drop key held 20 frames, 1 frame released
  //   land               the drop key held until the piece joins the board (or the
  //                      game ends), 1 frame released
  //   pause, quit, options   the pause key; Quit or Options through the pause menu
  //   start, credits     from any menu focus to the dial (or the panel), then return
  //   point X Y, touch, lift   the pointer moved (virtual pixels), pressed, released
  //   tap X Y            point, touch for 3 frames, lift, 2 frames
  //   drag DX DY         touch, 8 frames moving DX, DY in all, lift
  //   pad B              pad button B pressed 2 frames, released 2 frames
  //   stick X Y          the pad's left stick held at X, Y (-1..1)
  //   suspend, resume    the focus lost and back, through the game's hooks
  //   resize W H         the window becomes W x H pixels
  //   expect SCREEN      loading, menu, credits, options, play, pause or gameover must
  //                      be showing
  // Returns the first broken property, unknown op or failed expectation, or "". New
  // games are not probed here: the steps alone decide the input.
  std::string PlaySteps(const std::vector<std::string>& steps, int frameLimit = 20000);

  // For the fingerprint: the audio device the game plays on from the next boot (null,
  // the default, plays on none, as the fuzzer does), and an observer of every frame.
  void SetAudio(gxtkAudio* device);
  void SetObserver(DriverObserver* observer);

  const DriverFigures& Figures() const { return figures_; }

 private:
  struct World;
  void Begin(int frameLimit, bool probeNewGames);  // fresh figures, then a fresh boot
  std::string End();                               // the fault found, then shut down
  std::unique_ptr<World> world_;
  DriverFigures figures_;
};
