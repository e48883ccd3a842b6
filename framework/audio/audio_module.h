// The audio module: the game's interface to sound. Paths are relative to the data folder
// (mapped with FixDataPath); channels are 0-31, flags != 0 loop, pan is an angle in
// radians (0 centre), volume a gain and rate a pitch factor (1 unchanged).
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

// The device the functions play on; null (before start-up) makes them silent.
int SetAudioDevice(gxtkAudio* device);
gxtkAudio* GetAudioDevice();
// Null when the file cannot be loaded.
std::shared_ptr<Sound> LoadSound(const String& path);
int PlaySound(const std::shared_ptr<Sound>& sound, int channel, int flags);
int StopChannel(int channel);
int SetChannelVolume(int channel, float volume);
int SetChannelPan(int channel, float pan);
int SetChannelRate(int channel, float rate);
// Stops the current music; -1 when the new file cannot be loaded.
int PlayMusic(const String& path, int flags);
int StopMusic();
int PauseMusic();
int ResumeMusic();
// The music channel's volume, 0 to 1.
int SetMusicVolume(float volume);
