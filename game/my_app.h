// MyApp is the game: one object that holds all game state, whose hooks the framework
// calls. Its methods live in the folder that owns each concern: game/app/ (drawing,
// text, banks, input, audio, effects, random numbers, buttons), game/rules/ (pieces,
// board, play loop, rotation, score display, controls), game/screens/ (menu, options,
// pause, game over, credits) and game/save/ (the save string). Nothing here draws: the
// update appends records to the draw list and OnRender replays them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/platform/app.h"
#include "framework/runtime/angles.h"
#include "framework/runtime/string.h"
#include "game/app/damage.h"
#include "game/app/draw_record.h"
#include "game/globals.h"

class Image;
class Sound;

// Marks an argument not given, or a pointer position while it is up.
inline constexpr int kNoValue = -3717;
inline constexpr int kImageBanks = 100;
inline constexpr int kSoundSlots = 100;
inline constexpr int kSfxRing = 24;  // effects play round-robin on channels 0..23
inline constexpr int kTouchPoints = 10;
inline constexpr int kSettings = 25;
inline constexpr int kBadges = 256;
inline constexpr int kScoreTableSize = kMaxGames * 50;

inline constexpr int kBoardColumns = 9;
inline constexpr int kBoardRows = 13;
inline constexpr int kPlayerRecords = 4;
inline constexpr int kPieceCells = 16;  // 4 x 4, index = column x 4 + row

inline constexpr int kEffectFloats = 10;  // floats per star or particle
inline constexpr int kEffectPool = 5100;  // 510 stars or particles

// One cell of the board. A cell is at rest when both offsets are 0.
struct BoardCell {
  float value = 0;    // 0 empty, else the colour 1 or 2
  float offsetX = 0;  // display offsets in cells, easing to 0
  float offsetY = 0;
  float marked = 0;  // part of a clear found this frame
  bool AtRest() const { return offsetX == 0 && offsetY == 0; }
};

// The record of the player whose piece falls. Whole-number positions are kept as floats.
struct PlayerRecord {
  float pieceX = 0;  // board column of the left of the falling piece's 4 x 4 box
  float pieceY = 0;  // board row of its top; negative while above the board
  float slideX = 0;  // display offset after a sideways move, easing to 0
  float fallFraction = 0;
  float moveTimer = 0;
  float moveDelay = 0;
  float dropLatch = 0;
  float spinLatch = 0;
  float fallSpeed = 0;  // rows per frame
  float spunThisFrame = 0;
  float frameCount = 0;
  std::array<float, kPieceCells> piece{};
  std::array<float, kPieceCells> nextPiece{};
  float clearTimer = 0;
  float clearNow = 0;
};

class MyApp : public App {
 public:
  MyApp();
  ~MyApp() override;

  // ---- Hooks and the mode machine (game/my_app.cpp; OnRender in game/app/draw_list.cpp) ----
  int OnCreate() override;
  int OnUpdate() override;
  int OnRender() override;  // replays the draw list: game/app/draw_list.cpp
  int OnSuspend() override;
  int OnResume() override;
  void FullscreenFlip();

  int gameMode = 0;      // 1 menu, 2 back to the menu, 10 playing, 11 new game wanted
  int difficulty = 0;    // 1 Slow, 2 Medium, 3 Fast
  int controlStyle = 0;  // 0 keyboard, 1 joypad, 2 pointer
  int paused = 0;
  int pauseDir = 0;
  int pauseSlide = 0;
  int hudHidden = 0;
  int fullscreen = 0;
  int score = 0;
  int gameEnded = 0;

  // Input latches: a screen acts on a key only while keyLatch is 0 and on the pointer
  // only while pointerLatch is 0; OnUpdate clears them once everything is released.
  int keyLatch = 0;
  int pointerLatch = 0;
  int pointerX = 0, pointerY = 0;  // virtual-screen pixels
  int pointerDown = 0;
  std::array<int, kTouchPoints> touchDown{};
  std::array<int, kTouchPoints> touchX{};
  std::array<int, kTouchPoints> touchY{};
  std::array<int, 20> backHit{};  // entry 19: KeyHit(KEY_BACK) of this frame

  int lastUpdateMillis = 0, updateFpsRaw = 0, updateFps = 0;
  int lastRenderMillis = 0, renderFps = 0, renderFpsSmooth = 0;

  // ---- Draw list and screen scaling (game/app/draw_list.cpp) ----
  void ResetDraw();
  void CLS2D(float r = kNoValue, float g = kNoValue, float b = kNoValue, float a = kNoValue);
  void DoBG(int r, int g, int b, float a);
  void SetSize(float sx, float sy = kNoValue);
  void SetRot(float angle);
  void SetCol(float r, float g, float b, float a = kNoValue);
  void Alpha(float a);
  void Ink(int kind, float brightness);
  void DrawImg(int bank, float x, float y, int frame);
  void Rect(float x, float y, float w, float h);
  void Oval(float x, float y, float rx, float ry);
  void Line(float x1, float y1, float x2, float y2);
  void Tri(float x1, float y1, float x2, float y2, float x3, float y3);
  // Appends a record with the current alpha, colour and blend (floats 7, 10-13); floats
  // 8, 9 and 14 keep what an earlier record left there.
  void AppendRecord(float kind, float f1, float f2, float f3, float f4, float f5, float f6);
  // The virtual screen and scale for a window of W x H pixels: the larger of the two
  // axis scales is used, portrait windows get 1.5 times the design size.
  void UpdateScale(int deviceWidth, int deviceHeight);
  // Whether a render now would draw the same picture as the frame drawn last: the same
  // window size, opaque background, list, banks and image scale. OnRender then keeps
  // the presented frame instead of drawing it again.
  bool SameAsDrawnFrame(int deviceWidth, int deviceHeight) const;
  // The same, but for the list: every record is then drawn as it was in that frame.
  bool SameViewAsDrawnFrame(int deviceWidth, int deviceHeight) const;
  void RememberDrawnFrame(int deviceWidth, int deviceHeight);
  // What this render repaints: the damage since the frame the back buffer shows (its
  // age, as the platform reported it), or the whole window. Records this frame's damage.
  Damage PlanRedraw(int deviceWidth, int deviceHeight);
  // The records in the draw list that the replay draws: every whole one that fits.
  int WholeRecords() const;
  // Those records.
  std::span<const DrawRecord> DrawnRecords() const;
  // The background and the records, within `clip` (only the records that reach it)
  // or everywhere when it is null.
  void DrawFrame(int deviceWidth, int deviceHeight, const DamageRect* clip);

  std::array<DrawRecord, kDrawListRecords> drawList{};
  int recordCount = 0;  // records in use
  DrawState drawState;
  float backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0, backgroundAlpha = 0;
  float bgTargetRed = 0, bgTargetGreen = 0, bgTargetBlue = 0;
  float bgEasedRed = 0, bgEasedGreen = 0, bgEasedBlue = 0;
  float screenScaleX = 0, screenScaleY = 0;
  int landscape = 0;
  int knownDeviceWidth = 0, knownDeviceHeight = 0;
  // What the frame drawn last was drawn from (SameAsDrawnFrame).
  struct DrawnFrame {
    bool valid = false;
    int width = 0, height = 0;
    std::uint32_t background = 0;  // packed as the device draws it
    float imageScale = 0;
    std::vector<DrawRecord> list;
    std::array<const Image*, kImageBanks> banks{};  // identity, alive while the weak_ptr is
    std::array<std::weak_ptr<Image>, kImageBanks> bankRefs;
    float scaleX = 0, scaleY = 0;
    int contextGeneration = 0;
    std::vector<DamageRect> bounds;  // each record's RecordBounds
    DamageHistory history;
  };
  DrawnFrame drawnFrame;
  std::vector<DamageRect> recordBounds;  // this frame's, kept as drawnFrame.bounds once drawn

  // ---- Text (game/app/text.cpp) ----
  int Text(float x, float y, const String& text, float alignX, float alignY, int bankOffset = 0);
  String rstr(int value, int width, const String& pad);

  // ---- Image and font banks, loading screen (game/app/banks.cpp) ----
  void LoadImg(int bank, const String& name, int width, int height, int frames, int flags);
  void LoadFont(int bank, const String& name, int advance, int lineHeight);
  void ReserveImg(int bank, int width, int height);
  void Reload();
  void Loader();
  void WaitStart(int mode);

  std::array<std::shared_ptr<Image>, kImageBanks> imageBank{};
  std::array<int, kImageBanks * 3> imageInfo{};  // per bank: frame width, height, frame count
  int imageDetail = 1;                           // resolution level 1, 2 or 4
  float imageScale = 1;                          // 1 / imageDetail
  int fontBank = 0;
  int loadStep = 0;  // loader step; 0 = idle, and only then do the screens run
  int jinglePlayed = 0;
  int loadSpinAngle = 0;

  // ---- Input mapping (game/app/input_map.cpp) ----
  int PlayKey(int action, int stickFlag, int player);
  int PlayKeyAll(int action, int stickFlag);
  float StickY(int index, int unit);
  float StickX(int index, int unit);

  // ---- Game audio (game/app/game_audio.cpp) ----
  void LoadSFX(int n);
  void PlaySFX(int n, float rate, float volume = 1, float pan = 0);
  void PlayTune(const String& name, int loop);
  void StopTune();

  std::array<std::shared_ptr<Sound>, kSoundSlots> sounds{};
  int sfxSlot = 0;
  std::array<int, 33> sfxChannels{};  // audio channel of each slot
  String currentTune;
  int musicPlaying = 0;

  // ---- Stars and particles (game/app/effects.cpp) ----
  void ResetStars(int n);
  void DoStars(float dx, float dy);
  void ResetParticles(int n);
  int FreeParticle();
  void ThrowParticle(float x, float y, int kind, int colour, float angle = kNoValue, float speed = kNoValue);
  void AddParticle(int kind, float x, float y, float vx, float vy, float value, int colour, float life);
  void Gimme(int points, float x, float y);
  void DoParticles(float size);

  std::array<float, kEffectPool> stars{};
  int starCount = 100;  // highest star index in use
  std::array<float, kEffectPool> particles{};
  int particleCount = 250;

  // ---- Random numbers (game/app/random.cpp) ----
  void SeedRnd(int seed);
  int Rand(int low, int high);
  int Rand(int high) { return Rand(0, high); }

  // ---- Buttons and pointer hit tests (game/app/buttons.cpp) ----
  int MouseIn(float x, float y, float w, float h);
  int MouseIn_Centered(float cx, float cy, float w, float h);
  int MouseIn_Radius(float cx, float cy, float w, float h);
  int Touch(float x, float y, float w, float h);
  int Touch(float y, float w);  // the options box's rows: Touch(84, y, w, 24)
  int Button(int bank, float x, float y, int frame);
  int Button0(int bank, float x, float y, int frame);

  int buttonHit = 0;

  // ---- Pieces, board and game set-up (game/rules/pieces.cpp, game/rules/board.cpp) ----
  int NextBlock(int player);
  int LoadGame();
  BoardCell& Cell(int column, int row);
  // Positions outside the 9 x 13 board read as an empty cell at rest.
  const BoardCell& CellOrEmpty(int column, int row) const;

  std::array<BoardCell, kBoardColumns * kBoardRows> board{};
  std::array<PlayerRecord, kPlayerRecords> players{};

  // ---- Play loop, rotation, score display, controls (game/rules/) ----
  int Game();
  int Spin(int player, int direction);
  int ScoreDisplay();
  String Nth(int n);
  // The falling piece's steps of one play frame (game/rules/controls.cpp), in this order.
  void PieceContact();     // draws the piece; sets pieceLanded, pieceCanLeft/Right, pieceLowestRow
  void PieceControl();     // sideways moves, turns, fall and fast drop
  void PieceStepOrLock();  // one row down, or into the board
  void PointerGestures();  // tap, sideways drag, downward drag; counts the frame

  int shownScore = 0;
  // Values of the current play frame, shared by its steps and by Spin.
  float cellSize = 0;  // pixels per board cell
  float boardLeft = 0, boardTop = 0;
  int boardMoving = 0;  // something on the board moved, or a clear is shown
  int pieceLanded = 0, pieceCanLeft = 0, pieceCanRight = 0;
  int pieceLowestRow = -10;  // lowest board row of the piece as drawn this frame
  int pieceControlled = 0;   // the control step ran in this play frame
  // Pointer gestures of the falling piece.
  int swipeSteps = 0;
  int swipeStartX = -1, swipeStartY = -1;
  int swipeState = 0;
  int swipeDrop = 0;
  int tapSpin = 0;
  int lastUpFrame = 0;

  // ---- Main menu (game/screens/menu.cpp) ----
  int Menu();

  int menuSelection = 0;
  float dialTarget = 0;
  float dialAngle = 0;
  float dialSpin = 0;
  int dialTapped = 0;
  int dragX = 0, dragY = 0;
  int menuFocus = 1;  // 0 options gear, 1 dial, 2 side panel
  int menuSlide = 0;
  float panelWidth = 0;
  float creditsWidth = 0;
  int optionsOpen = 0;
  int creditsOpen = 0;
  float gearAngle = 0;
  float repeatCountdown = 0;
  float repeatInterval = 0;

  // ---- Options box (game/screens/options.cpp) ----
  int OptionBox();

  int optionsSlide = 0;  // 0..30
  int optionsCursor = 0;
  int optionsKeyLatch = 0;
  int optionsPointerLatch = 0;

  // ---- Pause menu (game/screens/pause.cpp) ----
  int InGame();
  int PauseMenu();

  int pauseCursor = 0;  // -1 Quit, 0 Resume, 1 Options
  float spiroAngleA = 0, spiroAngleB = 0;
  float spiroSpeed = 25;
  float spiroHue = 0;
  float spiroRadius = 25;
  std::array<float, 512> spiroTrail{};

  // ---- Game over and score table (game/screens/game_over.cpp) ----
  int GameOver();
  int LoadMenu();
  String MyNth();
  int MyNthRank();

  std::array<int, kScoreTableSize> scoreTable{};
  int gameOverTimer = 0;
  int gameQuit = 0;

  // ---- Credits (game/screens/credits.cpp) ----
  void Credits();

  float creditsScroll = 0;
  int creditsLine = 0;

  // ---- Save data (game/save/save_data.cpp) ----
  int Save();
  int Load();
  // The state text as this copy last loaded or saved it: a save happens only when the
  // values differ from it, and other copies' games are merged in relative to it.
  String storedState;
  // The text of the last save when it reported failure (empty otherwise): it may be on
  // disk all the same, and then it is not another copy's state.
  String unconfirmedState;
  // The states this copy read or wrote before storedState, oldest first (a bounded
  // number): a file that holds their score lists again went back, not ahead.
  std::vector<String> earlierStates;

  std::array<int, kSettings> settings{};
  std::array<bool, kBadges> badges{};
};

// The piece shapes: sixteen 16-character patterns, index = column x 4 + row.
String GetShape(int n);
