// Numbered sound effects on a ring of 24 channels, and one tune at a time on the music
// channel, both obeying the player's sound mode.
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
};
