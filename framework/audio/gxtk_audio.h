// The audio device: one OpenAL device and context, 32 sound channels and a music
// channel, samples held in OpenAL buffers. OpenAL's own headers stay in gxtk_audio.cpp;
// source and buffer names are OpenAL's unsigned integers.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "framework/audio/music_stream.h"
#include "framework/runtime/string.h"

class gxtkAudio;

// A decoded sound in one OpenAL buffer. Its buffer is never deleted directly, since a
// source may still be playing it: Discard (and destruction) hand it to the discarded
// list, which the device empties once no source holds the buffer.
class gxtkSample {
 public:
  gxtkSample() = default;
  explicit gxtkSample(unsigned int buffer) { SetBuffer(buffer); }
  virtual ~gxtkSample();
  gxtkSample(const gxtkSample&) = delete;
  gxtkSample& operator=(const gxtkSample&) = delete;

  void SetBuffer(unsigned int name);
  virtual int Discard();

  unsigned int buffer = 0;  // 0 = none

 private:
  // The device the buffer belongs to: a buffer outliving its device is only forgotten,
  // never deleted under a later device that may reuse its name.
  int deviceSerial = 0;
};

// What a channel is doing, as the device last knew it (ChannelState's result: 0, 1, 2).
enum class ChannelStatus { kStopped = 0, kPlaying = 1, kPaused = 2 };

class gxtkChannel {
 public:
  // The channel's source, made on first use; when OpenAL has no more, taken from the
  // first stopped channel among 0-31. 0 when none can be had.
  unsigned int AL_Source();

  unsigned int source = 0;             // 0 until first needed
  std::shared_ptr<gxtkSample> sample;  // the sample last started here, kept alive
  int flags = 0;                       // the flags it was started with
  ChannelStatus state = ChannelStatus::kStopped;

 private:
  friend class gxtkAudio;
  gxtkAudio* device = nullptr;
};

class gxtkAudio {
 public:
  static constexpr int kChannels = 32;  // sound channels 0-31
  static constexpr int kMusicChannel = 32;

  // The device of the process, set first thing by the constructor.
  static gxtkAudio* audio;

  // Opens the default device (falling back to the generic hardware and software ones),
  // creates and selects a context and takes the music channel's source. Failures are
  // printed and leave a silent device.
  gxtkAudio();
  // The game keeps its device until the process ends; a closing device (in tests) stops
  // its sources and closes OpenAL, completing what a capturing backend has written.
  virtual ~gxtkAudio();
  gxtkAudio(const gxtkAudio&) = delete;
  gxtkAudio& operator=(const gxtkAudio&) = delete;

  // Pauses the OpenAL sources of playing channels, and resumes them, without touching
  // the channels' states: what the game paused stays paused. While suspended, a music
  // queue that ran dry is refilled but not restarted.
  virtual int Suspend();
  virtual int Resume();
  virtual std::shared_ptr<gxtkSample> LoadSample(const String& path);
  virtual bool LoadSample__UNSAFE__(gxtkSample& sample, const String& path);
  // Returns 0, or -1 when the channel can get no source.
  virtual int PlaySample(const std::shared_ptr<gxtkSample>& sample, int channel, int flags);
  virtual int StopChannel(int channel);
  virtual int PauseChannel(int channel);
  virtual int ResumeChannel(int channel);
  // 0 stopped, 1 playing, 2 paused; a sound that ended is noticed here.
  virtual int ChannelState(int channel);
  virtual int SetVolume(int channel, float volume);
  // pan: an angle in radians around the listener, 0 straight ahead.
  virtual int SetPan(int channel, float pan);
  virtual int SetRate(int channel, float rate);
  // Streams the file on the music channel (flags != 0 loop it); -1 when it cannot be
  // opened or decoded.
  virtual int PlayMusic(const String& path, int flags);
  virtual int StopMusic() { return StopChannel(kMusicChannel); }
  virtual int PauseMusic() { return PauseChannel(kMusicChannel); }
  virtual int ResumeMusic() { return ResumeChannel(kMusicChannel); }
  virtual int MusicState() { return ChannelState(kMusicChannel); }
  virtual int SetMusicVolume(float volume) { return SetVolume(kMusicChannel, volume); }

  // Refills the music queue with what it has played; called on each update of the main
  // loop. The queue lasts a second: a longer stall lets it run dry, and the music goes on
  // from where it was at the next call.
  void Update();

  // Detaches buffers from stopped sources and deletes the discarded buffers that no
  // source holds any more; the rest wait for the next call.
  void FlushDiscarded();
  // Buffer names discarded and not yet deleted.
  static const std::vector<unsigned int>& DiscardedBuffers();
  const MusicStream& Music() const { return music; }
  // True when a context was created and made current: only then can anything sound.
  bool Live() const { return live; }

  void* alcDevice = nullptr;   // ALCdevice*; null if no device could be opened
  void* alcContext = nullptr;  // ALCcontext*; null if none could be created
  std::array<gxtkChannel, kChannels + 1> channels;

 private:
  friend class gxtkChannel;
  friend class gxtkSample;
  // The channel, or null for a number outside 0-32.
  gxtkChannel* Channel(int channel);
  // OpenAL's state of the channel's source (AL_STOPPED when it has none).
  int SourceState(const gxtkChannel& channel) const;
  // The channel's sound is over: its source stopped and, for music, the stream is done.
  bool Ended(gxtkChannel& chan);
  void MarkStopped(gxtkChannel& chan);
  void UpdateMusic();

  MusicStream music;
  bool suspended = false;
  bool live = false;
  int serial = 0;
};
