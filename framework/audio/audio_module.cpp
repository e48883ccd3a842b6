// The audio module's functions. Until the OpenAL device exists there is nothing to play
// on: every call is silent.
#include "framework/audio/audio_module.h"

int SetAudioDevice(gxtkAudio* /*device*/) { return 0; }
std::shared_ptr<Sound> LoadSound(const String& /*path*/) { return nullptr; }
int PlaySound(const std::shared_ptr<Sound>& /*sound*/, int /*channel*/, int /*flags*/) { return 0; }
int StopChannel(int /*channel*/) { return 0; }
int SetChannelVolume(int /*channel*/, float /*volume*/) { return 0; }
int SetChannelPan(int /*channel*/, float /*pan*/) { return 0; }
int SetChannelRate(int /*channel*/, float /*rate*/) { return 0; }
int PlayMusic(const String& /*path*/, int /*flags*/) { return -1; }
int StopMusic() { return 0; }
int PauseMusic() { return 0; }
int ResumeMusic() { return 0; }
