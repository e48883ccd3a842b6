// The draw list: the game describes each frame as records (draw_record.h) in
// virtual-screen units, appended through the pen calls below, and the render replays
// them through the graphics module, scaled to the window, repainting only what changed
// since the frame the back buffer holds (damage.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "framework/runtime/string.h"
#include "game/app/damage.h"
#include "game/app/draw_record.h"
#include "game/app/image_banks.h"

// Marks an argument not given, or a pointer position while it is up.
inline constexpr int kNoValue = -3717;

class DrawList {
 public:
  // The list draws pictures and text from these banks.
  explicit DrawList(const ImageBanks& banks) : banks_(banks) {}

  // ---- The pen: what the next records take ----
  void ResetDraw();
  // The colour the window is cleared to before the records are drawn.
  void SetBackground(float r, float g, float b, float a);
  // Empties the list; with colours given, sets the background too.
  void CLS2D(float r = kNoValue, float g = kNoValue, float b = kNoValue, float a = kNoValue);
  void SetSize(float sx, float sy = kNoValue);
  void SetRot(float angle);
  void SetCol(float r, float g, float b, float a = kNoValue);
  void Alpha(float a);
  void Ink(int kind, float brightness);

  // ---- Records ----
  void DrawImg(int bank, float x, float y, int frame);
  void Rect(float x, float y, float w, float h);
  void Oval(float x, float y, float rx, float ry);
  void Line(float x1, float y1, float x2, float y2);
  void Tri(float x1, float y1, float x2, float y2, float x3, float y3);
  // One image record per glyph of the font bank (+ bankOffset), aligned by alignX and
  // alignY (0 left/top, 1 centre, 2 right/bottom); "\n" (backslash, n) breaks the line.
  void Text(float x, float y, const String& text, float alignX, float alignY, int bankOffset = 0);
  // Appends a record with the current alpha, colour and blend; the unused fields keep
  // what an earlier record left there.
  void AppendRecord(float kind, float f1, float f2, float f3, float f4, float f5, float f6);

  // ---- Scaling and replay ----
  // The virtual screen and scale for a window of W x H pixels: the larger of the two
  // axis scales is used, portrait windows get 1.5 times the design size.
  void UpdateScale(int deviceWidth, int deviceHeight);
  // Whether a render now would draw the same picture as the frame drawn last: the same
  // window size, opaque background, list, banks and image scale. The render then keeps
  // the presented frame instead of drawing it again.
  bool SameAsDrawnFrame(int deviceWidth, int deviceHeight) const;
  // The same, but for the list: every record is then drawn as it was in that frame.
  bool SameViewAsDrawnFrame(int deviceWidth, int deviceHeight) const;
  void RememberDrawnFrame(int deviceWidth, int deviceHeight);
  // What this render repaints: the damage since the frame the back buffer shows (its
  // age, as the platform reported it), or the whole window. Records this frame's damage.
  Damage PlanRedraw(int deviceWidth, int deviceHeight);
  // Draws the frame: the whole window, or only the damage.
  void Render(int deviceWidth, int deviceHeight);
  // The records in the list that the replay draws: every whole one that fits.
  int WholeRecords() const;
  std::span<const DrawRecord> DrawnRecords() const;
  // The background and every record, over the whole window.
  void DrawFrame(int deviceWidth, int deviceHeight);
  // The background and the records that reach the damage, within `rects` (which must not
  // overlap), in one pass over the list.
  void DrawDamage(int deviceWidth, int deviceHeight, std::span<const DamageRect> rects);
  // One record through the graphics module, scaled to the window.
  void ReplayRecord(const DrawRecord& record);

  std::array<DrawRecord, kDrawListRecords> drawList{};
  int recordCount = 0;  // records in use
  DrawState drawState;
  float backgroundRed = 0, backgroundGreen = 0, backgroundBlue = 0, backgroundAlpha = 0;
  float screenScaleX = 0, screenScaleY = 0;
  bool landscape = false;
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

 private:
  const ImageBanks& banks_;
};

// `value` right-aligned in `width` characters, padded with `pad`.
String rstr(int value, int width, const String& pad);
