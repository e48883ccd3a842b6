// An audio device that plays nothing and writes down every call the game makes on it,
// with its arguments, one line per call: the sound half of the behaviour fingerprint.
// The game reaches it through the framework's audio module as it would the real
// device, so every effect, tune, pause, resume and channel setting passes here. Floats
// are written as their bit patterns, so the lines are the same in every build.
//
// Its base still opens an OpenAL device (tests run OpenAL Soft's null backend); nothing
// is ever played on it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "framework/audio/gxtk_audio.h"

class RecordingAudio : public gxtkAudio {
 public:
  // The calls recorded since the last Take, oldest first; empty when there were none.
  std::string Take();

  // A sound "loads" whenever it is asked for (its path is recorded and kept with it),
  // as the game's data folder would load it; no file is read.
  std::shared_ptr<gxtkSample> LoadSample(const String& path) override;
  bool LoadSample__UNSAFE__(gxtkSample& sample, const String& path) override;
  int PlaySample(const std::shared_ptr<gxtkSample>& sample, int channel, int flags) override;
  int StopChannel(int channel) override;
  int PauseChannel(int channel) override;
  int ResumeChannel(int channel) override;
  int ChannelState(int channel) override;
  int SetVolume(int channel, float volume) override;
  int SetPan(int channel, float pan) override;
  int SetRate(int channel, float rate) override;
  int PlayMusic(const String& path, int flags) override;
  int StopMusic() override;
  int PauseMusic() override;
  int ResumeMusic() override;
  int MusicState() override;
  int SetMusicVolume(float volume) override;
  int Suspend() override;
  int Resume() override;

 private:
  void Note(const std::string& line);
  // A channel's state as a device that never reaches a sound's end would report it:
  // 0 stopped, 1 playing, 2 paused.
  int& State(int channel);

  std::string calls_;
  std::array<int, kChannels + 1> states_{};
  int outside_ = 0;  // the state of any channel number outside 0-32
};
