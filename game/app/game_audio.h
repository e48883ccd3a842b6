// Numbered sound effects on a ring of 24 channels, and one tune at a time on the music
// channel, both obeying the player's sound mode and scaled by the player's volumes.
#pragma once

#include <array>
#include <memory>

#include "framework/runtime/string.h"
#include "game/save/save_data.h"

class Sound;

inline constexpr int kSoundSlots = 100;

class GameAudio {
 public:
  // The sound mode is read from the player's settings at every call.
  explicit GameAudio(const SaveSettings& settings) : settings_(settings) {}

  // The player's volumes in percent (player_settings.h), a gain on every volume the game
  // asks for; the sound mode still decides what plays at all.
  void SetVolumes(int musicPercent, int effectsPercent);

  // Loads effect n from sfx/00n.wav.
  void LoadSFX(int n);
  // Plays effect n on the next channel of the ring, cutting off what played there.
  void PlaySFX(int n, float rate, float volume = 1, float pan = 0);
  // Starts a tune from sfx/NAME.ogg when the mode has music; "-1" is the tune last chosen.
  void PlayTune(const String& name, int loop);
  void StopTune();
  // The tune pauses while the game is paused and plays on when it resumes.
  void FollowPause(bool paused) const;

  std::array<std::shared_ptr<Sound>, kSoundSlots> sounds{};
  int sfxSlot = 0;  // the ring's channel last used
  String currentTune;
  bool musicPlaying = false;

 private:
  const SaveSettings& settings_;
  float musicGain_ = 1;
  float effectsGain_ = 1;
};
