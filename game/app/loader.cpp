// The loader spreads its work over 18 frames; each frame shows the loading screen.
#include "game/app/loader.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/app/app_module.h"
#include "framework/runtime/angles.h"
#include "game/app/bank_files.h"
#include "game/app/banks.h"
#include "game/app/services.h"
#include "game/app/sounds.h"
#include "game/globals.h"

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

void LoadFont(ImageBanks& banks) {
  banks.LoadFont(Bank::kFont, BankFiles::kFont.name, kFontAdvance, kFontLineHeight);
}

// Steps 1 to 9 and 17: pictures, and the first effects.
void LoadPictures(ImageBanks& banks, GameAudio& audio, int step) {
  switch (step) {
    case 1:
      banks.LoadImg(BankFiles::kIcons);
      banks.ReserveImg(Bank::kReserve, kReserveSize, kReserveSize);
      audio.LoadSFX(Sfx::kJingle);
      break;
    case 2:
      banks.LoadImg(BankFiles::kButtons);
      audio.LoadSFX(Sfx::kPop);
      break;
    case 3:
      banks.LoadImg(BankFiles::kDpad);
      audio.LoadSFX(Sfx::kConfirm);
      break;
    case 4:
      banks.LoadImg(BankFiles::kMakerLogo);
      break;
    case 5:
      LoadFont(banks);
      audio.LoadSFX(Sfx::kClick);
      break;
    case 6:
      banks.LoadImg(BankFiles::kMenu);
      banks.LoadImg(BankFiles::kTitle);
      audio.LoadSFX(Sfx::kWhoosh);
      break;
    case 7:
      banks.LoadImg(BankFiles::kBadges);
      banks.LoadImg(BankFiles::kParts);
      break;
    case 8:
      banks.LoadImg(BankFiles::kCircle);
      banks.LoadImg(BankFiles::kLight);
      break;
    case 9:
      banks.LoadImg(BankFiles::kBlocks);
      break;
    case 17:
      banks.LoadImg(BankFiles::kFlowers);
      break;
    default:
      break;
  }
}

}  // namespace

void Loader::Reload(ImageBanks& banks, Services& s) {
  s.draw.SetBackground(0, 0, 0, 1);
  banks.ChooseDetail();
  banks.LoadImg(BankFiles::kMakerLogo);
  LoadFont(banks);
  loadStep = 1;
}

void Loader::Step(ImageBanks& banks, Services& s) {
  banks.ChooseDetail();
  LoadPictures(banks, s.audio, loadStep);
  if (loadStep == 4 && !jinglePlayed) {
    s.audio.PlaySFX(Sfx::kJingle, 1);
    jinglePlayed = true;
  }
  if (loadStep >= 10 && loadStep <= 16) {
    const auto late = static_cast<std::size_t>(loadStep - 10);
    s.audio.LoadSFX(kLateEffects[late]);
    if (late < std::size(kMenuBanks)) banks.MakeTexture(kMenuBanks[late]);
  }
  if (loadStep >= kLastStep) {
    loadStep = 0;
  } else if (loadStep > 0) {
    ++loadStep;
  }
  DrawScreen(s);
}

bool Loader::Resized(int deviceWidth, int deviceHeight) {
  if (deviceWidth == knownDeviceWidth && deviceHeight == knownDeviceHeight) return false;
  knownDeviceWidth = deviceWidth;
  knownDeviceHeight = deviceHeight;
  return true;
}

void Loader::DrawScreen(Services& s) {
  DrawList& d = s.draw;
  s.effects.DoBG(d, 0, 0, 0, -123);
  const auto m = static_cast<float>(static_cast<int>(std::min(jscrw, jscrh)));
  const float cx = jscrw * 0.5f, cy = jscrh * 0.5f;
  loadSpinAngle += 3;

  // A ring of eleven dots fading in behind its head.
  auto ring = [&](float offset, float radius, float dot) {
    for (int k = 0; k <= 10; ++k) {
      const float a = (static_cast<float>(loadSpinAngle) + offset + 4.0f * static_cast<float>(k)) * kD2R;
      d.Alpha(static_cast<float>(k) / 10.0f);
      d.Oval(cx + std::sin(a) * m * radius, cy - std::cos(a) * m * radius, dot, dot);
    }
  };

  d.SetCol(0, 125, 255);
  ring(0, 0.45f, 16);

  d.SetSize(2);
  d.SetCol(255, 255, 255, 1);
  d.DrawImg(Bank::kMakerLogo, cx, jscrh * 0.48f, 0);
  d.SetSize(1);

  d.SetCol(255, 125, 0);
  ring(120, 0.4f, 12);
  ring(240, 0.35f, 8);

  d.SetCol(255, 255, 255, 1);
  d.Text(cx, jscrh - 32, "Loading...", 1, 1, 0);
}
