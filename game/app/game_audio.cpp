// The sound mode is settings[Setting::kSoundMode]: 0 silent, 1 effects and music, 2
// effects only, 3 music only.
#include "game/app/game_audio.h"

#include "framework/audio/audio_module.h"
#include "game/app/player_settings.h"
#include "game/globals.h"
#include "game/save/settings_slots.h"

namespace {

// Effects take channels 0-23 in turn; 24-31 stay free.
constexpr int kEffectSlots = 24;

}  // namespace

void GameAudio::SetVolumes(int musicPercent, int effectsPercent) {
  musicGain_ = static_cast<float>(musicPercent) / kFullVolume;
  effectsGain_ = static_cast<float>(effectsPercent) / kFullVolume;
}

void GameAudio::LoadSFX(int n) {
  if (n < 0 || n >= kSoundSlots) return;
  auto& slot = sounds[static_cast<std::size_t>(n)];
  slot = nullptr;
  String number = String::FromInt(n);
  while (number.Length() < 3) number = "0" + number;
  slot = LoadSound("sfx/" + number + ".wav");
}

void GameAudio::PlaySFX(int n, float rate, float volume, float pan) {
  int mode = settings_[Setting::kSoundMode];
  if (mode != SoundMode::kAll && mode != SoundMode::kEffectsOnly) return;
  if (n < 0 || n >= kSoundSlots || !sounds[static_cast<std::size_t>(n)]) return;
  sfxSlot = (sfxSlot + 1) % kEffectSlots;
  if (sfxSlot < 0) sfxSlot = 0;
  const int channel = sfxSlot;
  // The oldest effect on this channel is cut off; the settings follow the start, as a
  // channel keeps the values last set on it.
  StopChannel(channel);
  PlaySound(sounds[static_cast<std::size_t>(n)], channel, 0);
  SetChannelRate(channel, rate);
  SetChannelVolume(channel, volume * effectsGain_);
  SetChannelPan(channel, pan);
}

void GameAudio::PlayTune(const String& name, int loop) {
  // "-1" replays the tune last chosen, which is remembered even while music is off;
  // before any tune was chosen it names nothing.
  String tune = name == "-1" ? currentTune : name;
  if (tune.Empty()) return;
  currentTune = tune;
  if (musicPlaying) {
    StopMusic();
    musicPlaying = false;
  }
  int mode = settings_[Setting::kSoundMode];
  if (mode == SoundMode::kAll || mode == SoundMode::kMusicOnly) {
    PlayMusic("sfx/" + tune + ".ogg", loop);
    // At full volume the music channel is left as the device keeps it (gain 1).
    if (musicGain_ != 1) SetMusicVolume(musicGain_);
    musicPlaying = true;  // also for a file that could not be opened
  }
}

void GameAudio::StopTune() {
  StopMusic();
  musicPlaying = false;
}

void GameAudio::FollowPause(bool paused) const {
  // The device ignores requests that change nothing.
  if (HasMusicStream == 1 && musicPlaying) {
    if (paused) {
      PauseMusic();
    } else {
      ResumeMusic();
    }
  }
}
