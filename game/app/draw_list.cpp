// The draw list's records are 15-float records (draw_record.h) in virtual-screen units: a
// rectangle, oval, line, triangle or an image frame of a bank.
#include "game/app/draw_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "framework/app/app_module.h"
#include "framework/graphics/backbuffer.h"
#include "framework/graphics/graphics_device.h"
#include "framework/graphics/graphics_module.h"
#include "game/globals.h"

namespace {

// Multipliers of the Ink palette (kinds 1-9; anything else is grey).
struct InkColour {
  float r, g, b;
};
constexpr InkColour kInk[10] = {{0.3f, 0.3f, 0.3f}, {1, 0.1f, 0.1f}, {1, 0.5f, 0.1f}, {1, 1, 0.1f},
                                {0.1f, 1, 0.1f},    {0.1f, 1, 1},    {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1},
                                {1, 0.1f, 0.5f},    {1, 1, 1}};

}  // namespace

void DrawList::ResetDraw() {
  DrawState& d = drawState;
  d.sizeX = d.sizeY = 1;
  d.rotation = 0;
  d.red = d.green = d.blue = 255;
  d.alpha = 1;
  d.blend = 1;
}

void DrawList::SetBackground(float r, float g, float b, float a) {
  backgroundRed = r;
  backgroundGreen = g;
  backgroundBlue = b;
  backgroundAlpha = a;
}

void DrawList::CLS2D(float r, float g, float b, float a) {
  if (r > kNoValue) SetBackground(r, g, b, a);
  ResetDraw();
  recordCount = 0;
}

void DrawList::SetSize(float sx, float sy) {
  drawState.sizeX = sx;
  drawState.sizeY = sy > kNoValue ? sy : sx;
}

void DrawList::SetRot(float angle) {
  drawState.rotation = -angle;
}

void DrawList::SetCol(float r, float g, float b, float a) {
  drawState.red = r;
  drawState.green = g;
  drawState.blue = b;
  if (a > kNoValue) drawState.alpha = a;
}

void DrawList::Alpha(float a) {
  drawState.alpha = a;
}

void DrawList::Ink(int kind, float brightness) {
  const InkColour& c = kInk[kind >= 1 && kind <= 9 ? kind : 0];
  drawState.red = std::clamp(c.r * brightness * 255.0f, 0.0f, 255.0f);
  drawState.green = std::clamp(c.g * brightness * 255.0f, 0.0f, 255.0f);
  drawState.blue = std::clamp(c.b * brightness * 255.0f, 0.0f, 255.0f);
}

void DrawList::AppendRecord(float kind, float f1, float f2, float f3, float f4, float f5, float f6) {
  if (recordCount >= kDrawListLimit) return;  // full: dropped without a report
  // Fields 8, 9 and 14 are left as they are.
  DrawRecord& rec = drawList[static_cast<std::size_t>(recordCount)];
  rec.kind = kind;
  rec.x = f1;
  rec.y = f2;
  rec.rotation = f3;
  rec.sizeX = f4;
  rec.sizeY = f5;
  rec.frame = f6;
  rec.alpha = drawState.alpha;
  rec.red = drawState.red;
  rec.green = drawState.green;
  rec.blue = drawState.blue;
  rec.blend = static_cast<float>(drawState.blend);
  ++recordCount;
}

void DrawList::DrawImg(int bank, float x, float y, int frame) {
  AppendRecord(static_cast<float>(bank), x, y, drawState.rotation, drawState.sizeX, drawState.sizeY,
               static_cast<float>(frame));
}

void DrawList::Rect(float x, float y, float w, float h) {
  AppendRecord(kRecordRect, x, y, drawState.rotation, w, h, 0);
}

void DrawList::Oval(float x, float y, float rx, float ry) {
  AppendRecord(kRecordOval, x, y, drawState.rotation, rx, ry, 0);
}

void DrawList::Line(float x1, float y1, float x2, float y2) {
  AppendRecord(kRecordLine, x1, y1, drawState.rotation, x2, y2, 0);
}

void DrawList::Tri(float x1, float y1, float x2, float y2, float x3, float y3) {
  AppendRecord(kRecordTriangle, x1, y1, x2, y2, x3, y3);
}

void DrawList::UpdateScale(int deviceWidth, int deviceHeight) {
  // A window with no area (minimised on some desktops) keeps the last layout rather than
  // dividing by zero.
  if (deviceWidth <= 0 || deviceHeight <= 0) return;
  // In double, rounded once: in single precision a size such as 1280 x 1024 comes out a
  // hair under 480 lines, and layouts that truncate (the score lists' rows) lose a row.
  auto W = static_cast<double>(deviceWidth), H = static_cast<double>(deviceHeight);
  const double f = deviceWidth >= deviceHeight ? 1.0 : 1.5;
  const double s = std::max(W / (rawscrw * f), H / (rawscrh * f));
  screenScaleX = screenScaleY = static_cast<float>(s);
  jscrw = static_cast<float>(W / s);
  jscrh = static_cast<float>(H / s);
  landscape = jscrh <= jscrw;
}

namespace {

// A record's frame number, or -1 when the float is no usable index.
int FrameIndex(float f) {
  return f >= 0 && f < 1e9f ? static_cast<int>(f) : -1;
}

}  // namespace

void DrawList::Render(int W, int H) {
  UpdateScale(W, H);
  const Damage redraw = PlanRedraw(W, H);
  if (redraw.full) {
    DrawFrame(W, H);
    SetRepaintedWhole();
  } else {
    // Pixels outside the damage already show this frame; inside it every pixel is drawn
    // exactly as a whole redraw would draw it.
    const std::vector<DamageRect> rects = Disjoint(redraw.rects);
    std::vector<BackbufferRect> repainted;
    for (const DamageRect& r : rects) repainted.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    if (!rects.empty()) DrawDamage(W, H, rects);
    SetRepainted(std::move(repainted));
  }
  RememberDrawnFrame(W, H);
}

void DrawList::DrawFrame(int W, int H) {
  // The background covers the window one pixel beyond each edge. Nothing else clears the
  // screen, so a background alpha below 1 lets the previous picture show through.
  SetColor(backgroundRed, backgroundGreen, backgroundBlue);
  SetAlpha(backgroundAlpha);
  DrawRect(-1, -1, static_cast<float>(W + 2), static_cast<float>(H + 2));
  SetColor(255, 255, 255);
  SetAlpha(1);
  for (const DrawRecord& rec : DrawnRecords()) ReplayRecord(rec);
}

void DrawList::DrawDamage(int W, int H, std::span<const DamageRect> rects) {
  const auto scissorTo = [](const DamageRect& r) {
    SetScissor(static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0),
               static_cast<float>(r.y1 - r.y0));
  };
  const DamageRect window{0, 0, W, H};
  // The background of each rectangle: its pixels exactly, the same bytes as the whole
  // window's background there. An opaque one replaces what is there without blending
  // (the same bytes, without reading the old pixels).
  SetColor(backgroundRed, backgroundGreen, backgroundBlue);
  SetAlpha(backgroundAlpha);
  const bool opaque = backgroundAlpha >= 1;
  if (opaque) SetOpaque(true);
  for (const DamageRect& r : rects) {
    DrawRect(static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1 - r.x0),
             static_cast<float>(r.y1 - r.y0));
  }
  if (opaque) SetOpaque(false);
  SetColor(255, 255, 255);
  SetAlpha(1);
  // Then the records in list order: one that lies inside a rectangle is drawn once with
  // no scissor (its pixels are all damage); one that crosses an edge is drawn under the
  // scissor of each rectangle it reaches. The rectangles do not overlap, so each damaged
  // pixel is drawn by the records that reach it, once each and in list order, as in a
  // whole redraw, and runs of records on one texture stay one draw across rectangles.
  const DamageRect* scissor = nullptr;  // none
  const std::span<const DrawRecord> records = DrawnRecords();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const DamageRect& bounds = recordBounds[i];
    const DamageRect* inside = nullptr;
    bool reaches = false;
    for (const DamageRect& r : rects) {
      if (!bounds.Intersects(r)) continue;
      reaches = true;
      if (Contains(r, bounds)) inside = &r;
    }
    if (!reaches) continue;
    if (inside) {
      // No scissor, or the rectangle it lies in: either leaves all of it drawn.
      if (scissor && scissor != inside) {
        scissor = nullptr;
        scissorTo(window);
      }
      ReplayRecord(records[i]);
      continue;
    }
    for (const DamageRect& r : rects) {
      if (!bounds.Intersects(r)) continue;
      if (scissor != &r) {
        scissor = &r;
        scissorTo(r);
      }
      ReplayRecord(records[i]);
    }
  }
  if (scissor) scissorTo(window);
}

void DrawList::ReplayRecord(const DrawRecord& rec) {
  // Each record is drawn with alpha blending, whatever its blend selector says; the
  // matrix stays identity outside DrawImage2.
  const float sx = screenScaleX, sy = screenScaleY;
  SetAlpha(rec.alpha);
  SetColor(rec.red, rec.green, rec.blue);
  SetBlend(0);
  const float kind = rec.kind;
  if (kind == kRecordRect) {
    DrawRect(sx * rec.x, sy * rec.y, rec.sizeX * sx, rec.sizeY * sy);
  } else if (kind == kRecordOval) {
    DrawEllipse(sx * rec.x, sy * rec.y, rec.sizeX * sx, rec.sizeY * sy);
  } else if (kind == kRecordLine) {
    DrawLine(sx * rec.x, sy * rec.y, sx * rec.LineX2(), sy * rec.LineY2());
  } else if (kind == kRecordTriangle) {
    const std::array<float, 6> points = {sx * rec.x,
                                         sy * rec.y,
                                         sx * rec.TriangleX2(),
                                         sy * rec.TriangleY2(),
                                         sx * rec.TriangleX3(),
                                         sy * rec.TriangleY3()};
    DrawPoly(points);
  } else if (kind >= 0 && kind < static_cast<float>(kImageBanks)) {
    const std::shared_ptr<Image>& image = banks_.imageBank[static_cast<std::size_t>(kind)];
    if (image) {
      DrawImage2(image, sx * rec.x, sy * rec.y, rec.rotation, rec.sizeX * sx * banks_.imageScale,
                 rec.sizeY * sy * banks_.imageScale, FrameIndex(rec.frame));
    }
  }
  // Any other code draws nothing; its colour and alpha are set all the same.
}

Damage DrawList::PlanRedraw(int W, int H) {
  const DamageView view{W, H, screenScaleX, screenScaleY, banks_.imageScale, banks_.imageBank};
  const std::span<const DrawRecord> now = DrawnRecords();
  recordBounds.resize(now.size());
  for (std::size_t i = 0; i < now.size(); ++i) recordBounds[i] = RecordBounds(now[i], view);
  DrawnFrame& f = drawnFrame;
  // Everything a record's pixels follow from besides its floats must be as it was, or
  // the records that did not change may look different all the same.
  const bool sameView = SameViewAsDrawnFrame(W, H) && f.bounds.size() == f.list.size() &&
                        f.scaleX == screenScaleX && f.scaleY == screenScaleY &&
                        f.contextGeneration == gxtkGraphics::ContextGeneration();
  Damage frame;
  if (sameView) {
    frame = MergeDamage(ListDamage(f.list, f.bounds, now, recordBounds), W, H);
  }
  f.history.Push(std::move(frame));
  return f.history.Since(BackbufferAge(), W, H);
}

int DrawList::WholeRecords() const {
  return std::clamp(recordCount, 0, kDrawListRecords);
}

std::span<const DrawRecord> DrawList::DrawnRecords() const {
  return {drawList.data(), static_cast<std::size_t>(WholeRecords())};
}

bool DrawList::SameAsDrawnFrame(int deviceWidth, int deviceHeight) const {
  if (!SameViewAsDrawnFrame(deviceWidth, deviceHeight)) return false;
  const DrawnFrame& f = drawnFrame;
  const std::span<const DrawRecord> now = DrawnRecords();
  return now.size() == f.list.size() &&
         (now.empty() || std::memcmp(f.list.data(), now.data(), now.size_bytes()) == 0);
}

bool DrawList::SameViewAsDrawnFrame(int deviceWidth, int deviceHeight) const {
  const DrawnFrame& f = drawnFrame;
  // A background below full alpha lets the previous picture through: such frames
  // differ even when drawn from the same list.
  if (!f.valid || !(backgroundAlpha >= 1) || f.width != deviceWidth || f.height != deviceHeight) return false;
  // The background as the device packs it: easing colours creep by fractions that
  // change no pixel for many frames.
  if (f.background !=
          gxtkGraphics::PackColor(backgroundRed, backgroundGreen, backgroundBlue, backgroundAlpha) ||
      f.imageScale != banks_.imageScale) {
    return false;
  }
  // A bank is the same picture only while the very image drawn then is still alive (a
  // new image could have been given the old one's address).
  const auto& images = banks_.imageBank;
  for (std::size_t b = 0; b < images.size(); ++b) {
    if (images[b].get() != f.banks[b] || (f.banks[b] && f.bankRefs[b].expired())) return false;
  }
  return true;
}

void DrawList::RememberDrawnFrame(int deviceWidth, int deviceHeight) {
  DrawnFrame& f = drawnFrame;
  f.valid = true;
  f.width = deviceWidth;
  f.height = deviceHeight;
  f.background = gxtkGraphics::PackColor(backgroundRed, backgroundGreen, backgroundBlue, backgroundAlpha);
  f.imageScale = banks_.imageScale;
  f.scaleX = screenScaleX;
  f.scaleY = screenScaleY;
  f.contextGeneration = gxtkGraphics::ContextGeneration();
  // Whole records only, as the bounds and the replay see them.
  const std::span<const DrawRecord> now = DrawnRecords();
  f.list.assign(now.begin(), now.end());
  f.bounds.swap(recordBounds);
  const auto& images = banks_.imageBank;
  for (std::size_t b = 0; b < images.size(); ++b) {
    f.banks[b] = images[b].get();
    f.bankRefs[b] = images[b];
  }
}
