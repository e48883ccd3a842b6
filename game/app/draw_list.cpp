// The draw list: the game describes each frame as 15-float records in virtual-screen
// units (rectangle, oval, line, triangle or an image frame of a bank), and OnRender
// replays them scaled to the window.
#include <algorithm>

#include "game/my_app.h"

namespace {

// Multipliers of the Ink palette (kinds 1-9; anything else is grey).
struct InkColour {
  float r, g, b;
};
constexpr InkColour kInk[10] = {{0.3f, 0.3f, 0.3f}, {1, 0.1f, 0.1f},  {1, 0.5f, 0.1f}, {1, 1, 0.1f},
                                {0.1f, 1, 0.1f},    {0.1f, 1, 1},      {0.1f, 0.1f, 1}, {0.5f, 0.1f, 1},
                                {1, 0.1f, 0.5f},    {1, 1, 1}};

}  // namespace

void MyApp::ResetDraw() {
  drawSizeX = drawSizeY = 1;
  drawRotation = 0;
  drawRed = drawGreen = drawBlue = 255;
  drawAlpha = 1;
  drawBlend = 1;
}

void MyApp::CLS2D(float r, float g, float b, float a) {
  if (r > kNoValue) {
    backgroundRed = r;
    backgroundGreen = g;
    backgroundBlue = b;
    backgroundAlpha = a;
  }
  ResetDraw();
  drawCount = 0;
}

void MyApp::DoBG(int r, int g, int b, float a) {
  if (r >= -122) bgTargetRed = static_cast<float>(r);
  if (g >= -122) bgTargetGreen = static_cast<float>(g);
  if (b >= -122) bgTargetBlue = static_cast<float>(b);
  bgEasedRed = bgEasedRed - (bgEasedRed - bgTargetRed) * 0.125f;
  bgEasedGreen = bgEasedGreen - (bgEasedGreen - bgTargetGreen) * 0.125f;
  bgEasedBlue = bgEasedBlue - (bgEasedBlue - bgTargetBlue) * 0.125f;
  float alpha = a == -123 ? 1.0f : std::clamp(a, 0.0f, 1.0f);
  CLS2D(bgEasedRed, bgEasedGreen, bgEasedBlue, alpha);
}

void MyApp::SetSize(float sx, float sy) {
  drawSizeX = sx;
  drawSizeY = sy > kNoValue ? sy : sx;
}

void MyApp::SetRot(float angle) { drawRotation = -angle; }

void MyApp::SetCol(float r, float g, float b, float a) {
  drawRed = r;
  drawGreen = g;
  drawBlue = b;
  if (a > kNoValue) drawAlpha = a;
}

void MyApp::Alpha(float a) { drawAlpha = a; }

void MyApp::Ink(int kind, float brightness) {
  const InkColour& c = kInk[kind >= 1 && kind <= 9 ? kind : 0];
  drawRed = std::clamp(c.r * brightness * 255.0f, 0.0f, 255.0f);
  drawGreen = std::clamp(c.g * brightness * 255.0f, 0.0f, 255.0f);
  drawBlue = std::clamp(c.b * brightness * 255.0f, 0.0f, 255.0f);
}

void MyApp::AppendRecord(float kind, float f1, float f2, float f3, float f4, float f5, float f6) {
  if (drawCount > kDrawListLimit) return;  // full: dropped without a report
  float* rec = drawList.data() + drawCount;
  rec[0] = kind;
  rec[1] = f1;
  rec[2] = f2;
  rec[3] = f3;
  rec[4] = f4;
  rec[5] = f5;
  rec[6] = f6;
  rec[7] = drawAlpha;
  rec[10] = drawRed;
  rec[11] = drawGreen;
  rec[12] = drawBlue;
  rec[13] = static_cast<float>(drawBlend);
  drawCount += kDrawRecordFloats;
}

void MyApp::DrawImg(int bank, float x, float y, int frame) {
  AppendRecord(static_cast<float>(bank), x, y, drawRotation, drawSizeX, drawSizeY, static_cast<float>(frame));
}

void MyApp::Rect(float x, float y, float w, float h) { AppendRecord(kRecordRect, x, y, drawRotation, w, h, 0); }

void MyApp::Oval(float x, float y, float rx, float ry) { AppendRecord(kRecordOval, x, y, drawRotation, rx, ry, 0); }

void MyApp::Line(float x1, float y1, float x2, float y2) {
  AppendRecord(kRecordLine, x1, y1, drawRotation, x2, y2, 0);
}

void MyApp::Tri(float x1, float y1, float x2, float y2, float x3, float y3) {
  AppendRecord(kRecordTriangle, x1, y1, x2, y2, x3, y3);
}

void MyApp::UpdateScale(int deviceWidth, int deviceHeight) {
  auto W = static_cast<float>(deviceWidth), H = static_cast<float>(deviceHeight);
  float f = deviceWidth >= deviceHeight ? 1.0f : 1.5f;
  float sx = W / (rawscrw * f);
  float sy = H / (rawscrh * f);
  if (sy > sx) {
    screenScaleX = screenScaleY = sy;
    jscrw = W / sy;
    jscrh = H / sy;
  } else {
    screenScaleX = screenScaleY = sx;
    jscrw = W / sx;
    jscrh = H / sx;
  }
  landscape = jscrh <= jscrw ? 1 : 0;
}

int MyApp::OnRender() { return 0; }
