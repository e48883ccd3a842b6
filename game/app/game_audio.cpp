// Numbered sound effects on a ring of 24 channels, and one tune at a time on the music
// channel, both obeying the sound mode (settings[Setting::kSoundMode]: 0 silent, 1 effects and music,
// 2 effects only, 3 music only).
#include "framework/audio/audio_module.h"
#include "game/my_app.h"
#include "game/save/settings_slots.h"

namespace {

// Effects take channels 0-23; 24-31 stay free.
constexpr int kEffectSlots = 24;

}  // namespace

void MyApp::LoadSFX(int n) {
  if (n < 0 || n >= kSoundSlots) return;
  auto& slot = sounds[static_cast<std::size_t>(n)];
  slot = nullptr;
  String number = String::FromInt(n);
  while (number.Length() < 3) number = "0" + number;
  slot = LoadSound("sfx/" + number + ".wav");
}

void MyApp::PlaySFX(int n, float rate, float volume, float pan) {
  int mode = settings[Setting::kSoundMode];
  if (mode != SoundMode::kAll && mode != SoundMode::kEffectsOnly) return;
  if (n < 0 || n >= kSoundSlots || !sounds[static_cast<std::size_t>(n)]) return;
  sfxSlot = (sfxSlot + 1) % kEffectSlots;
  if (sfxSlot < 0) sfxSlot = 0;
  int channel = sfxChannels[static_cast<std::size_t>(sfxSlot)];
  // The oldest effect on this channel is cut off; the settings follow the start, as a
  // channel keeps the values last set on it.
  StopChannel(channel);
  PlaySound(sounds[static_cast<std::size_t>(n)], channel, 0);
  SetChannelRate(channel, rate);
  SetChannelVolume(channel, volume);
  SetChannelPan(channel, pan);
}

void MyApp::PlayTune(const String& name, int loop) {
  // "-1" replays the tune last chosen, which is remembered even while music is off;
  // before any tune was chosen it names nothing.
  String tune = name == "-1" ? currentTune : name;
  if (tune.Empty()) return;
  currentTune = tune;
  if (musicPlaying != 0) {
    StopMusic();
    musicPlaying = 0;
  }
  int mode = settings[Setting::kSoundMode];
  if (mode == SoundMode::kAll || mode == SoundMode::kMusicOnly) {
    PlayMusic("sfx/" + tune + ".ogg", loop);
    musicPlaying = 1;  // also for a file that could not be opened
  }
}

void MyApp::StopTune() {
  StopMusic();
  musicPlaying = 0;
}
