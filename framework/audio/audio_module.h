// The audio module: the game's interface to sound. Paths are relative to the data folder.
#pragma once

#include <memory>

#include "framework/runtime/string.h"

class gxtkAudio;
class gxtkSample;

// A loaded sound: holds its sample (null for an empty sound).
class Sound {
 public:
  Sound() = default;
  explicit Sound(std::shared_ptr<gxtkSample> sample) : sample(std::move(sample)) {}
  std::shared_ptr<gxtkSample> sample;
};

int SetAudioDevice(gxtkAudio* device);
std::shared_ptr<Sound> LoadSound(const String& path);
int PlaySound(const std::shared_ptr<Sound>& sound, int channel, int flags);
int StopChannel(int channel);
int SetChannelVolume(int channel, float volume);
int SetChannelPan(int channel, float pan);
int SetChannelRate(int channel, float rate);
int PlayMusic(const String& path, int flags);
int StopMusic();
int PauseMusic();
int ResumeMusic();
