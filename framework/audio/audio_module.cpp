// The audio module's functions over the current device. Game paths are relative to the
// data folder; without a device every call is silent.
#include "framework/audio/audio_module.h"

#include "framework/app/data_path.h"
#include "framework/audio/gxtk_audio.h"

namespace {

// Passes the game's sound calls on to the one device held here, mapping paths first. The pointer
// is not owned: nothing here deletes it, so whoever calls SetAudioDevice must keep the device
// alive until another, or null, takes its place.
gxtkAudio* device = nullptr;

}  // namespace

int SetAudioDevice(gxtkAudio* audio) {
  device = audio;
  return 0;
}

gxtkAudio* GetAudioDevice() {
  return device;
}

std::shared_ptr<Sound> LoadSound(const String& path) {
  if (!device) return nullptr;
  std::shared_ptr<gxtkSample> sample = device->LoadSample(FixDataPath(path));
  // A failed load gives null rather than a Sound with no sample, so callers can test the pointer
  // alone.
  if (!sample) return nullptr;
  return std::make_shared<Sound>(std::move(sample));
}

int PlaySound(const std::shared_ptr<Sound>& sound, int channel, int flags) {
  // Null sounds and sounds without a sample are skipped, and the result is 0 either way.
  if (device && sound && sound->sample) device->PlaySample(sound->sample, channel, flags);
  return 0;
}

int StopChannel(int channel) {
  return device ? device->StopChannel(channel) : 0;
}

int SetChannelVolume(int channel, float volume) {
  return device ? device->SetVolume(channel, volume) : 0;
}

int SetChannelPan(int channel, float pan) {
  return device ? device->SetPan(channel, pan) : 0;
}

int SetChannelRate(int channel, float rate) {
  return device ? device->SetRate(channel, rate) : 0;
}

int PlayMusic(const String& path, int flags) {
  // Without a device this reports -1, as for a failed load, where the other calls give 0.
  return device ? device->PlayMusic(FixDataPath(path), flags) : -1;
}

int StopMusic() {
  return device ? device->StopMusic() : 0;
}

int PauseMusic() {
  return device ? device->PauseMusic() : 0;
}

int ResumeMusic() {
  return device ? device->ResumeMusic() : 0;
}

int SetMusicVolume(float volume) {
  return device ? device->SetMusicVolume(volume) : 0;
}
