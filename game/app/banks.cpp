// Image and font banks and the loading screen. Every picture is addressed by a bank
// number; pictures come in three resolution levels chosen from the window size, and the
// loader spreads the work over 18 frames behind a screen of spinning dots, the maker's
// logo and "Loading...". It runs at start-up and again whenever the window size changes.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/app/app_module.h"
#include "framework/graphics/graphics_module.h"
#include "framework/graphics/image.h"
#include "framework/graphics/surface.h"
#include "game/app/bank_files.h"
#include "game/app/banks.h"
#include "game/app/sounds.h"
#include "game/my_app.h"

namespace {

constexpr int kFontAdvance = 7;
constexpr int kFontLineHeight = 10;

constexpr int kReserveSize = 2048;
constexpr int kLastStep = 18;

// Effects loaded in steps 10 to 16, one per step.
constexpr int kLateEffects[] = {Sfx::kTurn1,   Sfx::kTurn2,      Sfx::kMove,   Sfx::kLock,
                                Sfx::kGameEnd, Sfx::kClearFound, Sfx::kLanding};

// The pictures of the menu's first frame, one per step from step 10 on. Their textures
// are made in these light steps; left to that frame, decoding them all again would hold
// the menu back by tens of milliseconds.
constexpr int kMenuBanks[] = {Bank::kTitle, Bank::kIcons, Bank::kCircle, Bank::kButtons, Bank::kBlocks};

}  // namespace

namespace {

void SetInfo(MyApp& app, int bank, int a, int b, int c) {
  auto i = static_cast<std::size_t>(bank) * 3;
  app.imageInfo[i] = a;
  app.imageInfo[i + 1] = b;
  app.imageInfo[i + 2] = c;
}

// The picture's file for the current level: N.png, N-hd.png or N-hd2.png.
String LevelFile(const String& name, int detail) {
  if (detail == 4) return name + "-hd2.png";
  if (detail == 2) return name + "-hd.png";
  return name + ".png";
}

// The resolution level from the recorded window size.
void ChooseDetail(MyApp& app) {
  const int w = DeviceWidth(), h = DeviceHeight();
  if (w > 1230 || h > 1230) {
    app.imageDetail = 4;
    app.imageScale = 0.25f;
  } else if (w > 630 || h > 630) {
    app.imageDetail = 2;
    app.imageScale = 0.5f;
  } else {
    app.imageDetail = 1;
    app.imageScale = 1;
  }
}

void LoadBank(MyApp& app, const BankFile& f) {
  app.LoadImg(f.bank, f.name, f.width, f.height, f.frames, Image::CenterHandle);
}

void MakeMenuTexture(MyApp& app, std::size_t index) {
  if (index >= std::size(kMenuBanks)) return;
  const auto& image = app.imageBank[static_cast<std::size_t>(kMenuBanks[index])];
  if (image && image->surface && !image->surface->TextureCurrent()) image->surface->Bind();
}

}  // namespace

void MyApp::LoadImg(int bank, const String& name, int width, int height, int frames, int flags) {
  auto b = static_cast<std::size_t>(bank);
  imageBank[b] = nullptr;  // the old picture goes before the new one is decoded
  imageBank[b] =
      LoadImage2(LevelFile(name, imageDetail), width * imageDetail, height * imageDetail, frames, flags);
  SetInfo(*this, bank, width * imageDetail, height * imageDetail, frames);
}

void MyApp::LoadFont(int bank, const String& name, int advance, int lineHeight) {
  auto b = static_cast<std::size_t>(bank);
  imageBank[b] = nullptr;
  imageBank[b] =
      LoadImage2(LevelFile(name, imageDetail), BankFiles::kFont.width * imageDetail,
                 BankFiles::kFont.height * imageDetail, BankFiles::kFont.frames, Image::CenterHandle);
  SetInfo(*this, bank, advance, lineHeight, BankFiles::kFont.frames);  // virtual units, whatever the level
  fontBank = bank;
}

void MyApp::ReserveImg(int bank, int width, int height) {
  imageBank[static_cast<std::size_t>(bank)] = CreateImage(width, height, 1, Image::CenterHandle);
  SetInfo(*this, bank, width, height, 1);
}

void MyApp::Reload() {
  backgroundRed = backgroundGreen = backgroundBlue = 0;
  backgroundAlpha = 1;
  ChooseDetail(*this);
  LoadBank(*this, BankFiles::kMakerLogo);
  LoadFont(Bank::kFont, BankFiles::kFont.name, kFontAdvance, kFontLineHeight);
  loadStep = 1;
}

void MyApp::Loader() {
  ChooseDetail(*this);
  switch (loadStep) {
    case 1:
      LoadBank(*this, BankFiles::kIcons);
      ReserveImg(Bank::kReserve, kReserveSize, kReserveSize);
      LoadSFX(Sfx::kJingle);
      break;
    case 2:
      LoadBank(*this, BankFiles::kButtons);
      LoadSFX(Sfx::kPop);
      break;
    case 3:
      LoadBank(*this, BankFiles::kDpad);
      LoadSFX(Sfx::kConfirm);
      break;
    case 4:
      LoadBank(*this, BankFiles::kMakerLogo);
      if (jinglePlayed == 0) {
        PlaySFX(Sfx::kJingle, 1);
        jinglePlayed = 1;
      }
      break;
    case 5:
      LoadFont(Bank::kFont, BankFiles::kFont.name, kFontAdvance, kFontLineHeight);
      LoadSFX(Sfx::kClick);
      break;
    case 6:
      LoadBank(*this, BankFiles::kMenu);
      LoadBank(*this, BankFiles::kTitle);
      LoadSFX(Sfx::kWhoosh);
      break;
    case 7:
      LoadBank(*this, BankFiles::kBadges);
      LoadBank(*this, BankFiles::kParts);
      break;
    case 8:
      LoadBank(*this, BankFiles::kCircle);
      LoadBank(*this, BankFiles::kLight);
      break;
    case 9:
      LoadBank(*this, BankFiles::kBlocks);
      break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
      LoadSFX(kLateEffects[loadStep - 10]);
      MakeMenuTexture(*this, static_cast<std::size_t>(loadStep - 10));
      break;
    case 17:
      LoadBank(*this, BankFiles::kFlowers);
      break;
    default:
      break;
  }
  if (loadStep >= kLastStep) {
    loadStep = 0;
  } else if (loadStep > 0) {
    ++loadStep;
  }
  WaitStart(1);
}

void MyApp::WaitStart(int /*mode*/) {
  DoBG(0, 0, 0, -123);
  const auto m = static_cast<float>(static_cast<int>(std::min(jscrw, jscrh)));
  const float cx = jscrw * 0.5f, cy = jscrh * 0.5f;
  loadSpinAngle += 3;

  // A ring of eleven dots fading in behind its head.
  auto ring = [&](float offset, float radius, float dot) {
    for (int k = 0; k <= 10; ++k) {
      const float a = (static_cast<float>(loadSpinAngle) + offset + 4.0f * static_cast<float>(k)) * kD2R;
      Alpha(static_cast<float>(k) / 10.0f);
      Oval(cx + std::sin(a) * m * radius, cy - std::cos(a) * m * radius, dot, dot);
    }
  };

  SetCol(0, 125, 255);
  ring(0, 0.45f, 16);

  SetSize(2);
  SetCol(255, 255, 255, 1);
  DrawImg(Bank::kMakerLogo, cx, jscrh * 0.48f, 0);
  SetSize(1);

  SetCol(255, 125, 0);
  ring(120, 0.4f, 12);
  ring(240, 0.35f, 8);

  SetCol(255, 255, 255, 1);
  Text(cx, jscrh - 32, "Loading...", 1, 1, 0);
}
