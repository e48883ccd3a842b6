// The OpenAL device on OpenAL Soft's null backend: channel states and their lazy
// corrections, suspend and resume, parameters that outlive a restart, the take-over of
// a stopped channel's source, deferred buffer deletion and the music channel's queue.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>

#include "framework/audio/gxtk_audio.h"
#include "framework/platform/glfw_game.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace fixtures;

bool WaitFor(const std::function<bool()>& done, double seconds = 30) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int AlState(unsigned int source) {
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

int BufferInt(unsigned int buffer, ALenum what) {
  ALint value = -1;
  alGetBufferi(buffer, what, &value);
  return value;
}

class AudioDevice : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Path("short.wav"), ToneWav(1, 22050, 16, 1100));      // 50 ms
    WriteFile(Path("long.wav"), ToneWav(1, 22050, 16, 22050 * 4));  // 4 s
    WriteFile(Path("other.wav"), ToneWav(2, 11025, 8, 500));
    ASSERT_TRUE(WriteOgg(Path("music.ogg"), 2, 22050, 22050));
    ASSERT_TRUE(WriteOgg(Path("music2.ogg"), 1, 22050, 11025));
    testing::internal::CaptureStdout();
    audio = std::make_unique<gxtkAudio>();
    opening = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(audio->Live());
    shortSample = Load("short.wav");
    longSample = Load("long.wav");
    otherSample = Load("other.wav");
  }

  std::string Path(const std::string& name) const { return dir.File(name); }
  std::shared_ptr<gxtkSample> Load(const std::string& name) {
    auto sample = audio->LoadSample(String(Path(name).c_str()));
    EXPECT_NE(sample, nullptr) << name;
    return sample;
  }
  gxtkChannel& Channel(int i) { return audio->channels[static_cast<std::size_t>(i)]; }

  TempDir dir;
  BBGlfwGame game;  // decodes the files; no window is opened
  std::unique_ptr<gxtkAudio> audio;
  std::string opening;
  std::shared_ptr<gxtkSample> shortSample, longSample, otherSample;
};

TEST_F(AudioDevice, OpensWithOnlyTheMusicChannelHoldingASource) {
  EXPECT_EQ(opening, "opening openal device\n");
  EXPECT_EQ(gxtkAudio::audio, audio.get());
  for (int i = 0; i < gxtkAudio::kChannels; ++i) {
    EXPECT_EQ(Channel(i).source, 0u) << i;
    EXPECT_EQ(Channel(i).state, ChannelStatus::kStopped) << i;
  }
  EXPECT_NE(Channel(32).source, 0u);
  ALint model = 0;
  alGetIntegerv(AL_DISTANCE_MODEL, &model);
  EXPECT_EQ(model, AL_NONE);
}

TEST_F(AudioDevice, LoadsEachPcmLayoutIntoAMatchingBuffer) {
  WriteFile(Path("m8.wav"), ToneWav(1, 8000, 8, 100));
  WriteFile(Path("s8.wav"), ToneWav(2, 11025, 8, 100));
  WriteFile(Path("m16.wav"), ToneWav(1, 22050, 16, 100));
  WriteFile(Path("s16.wav"), ToneWav(2, 44100, 16, 100));
  struct Case {
    const char* name;
    int channels, bits, hertz;
  } cases[] = {
      {"m8.wav", 1, 8, 8000}, {"s8.wav", 2, 8, 11025}, {"m16.wav", 1, 16, 22050}, {"s16.wav", 2, 16, 44100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sample = Load(c.name);
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->buffer, 0u);
    EXPECT_EQ(BufferInt(sample->buffer, AL_CHANNELS), c.channels);
    EXPECT_EQ(BufferInt(sample->buffer, AL_BITS), c.bits);
    EXPECT_EQ(BufferInt(sample->buffer, AL_FREQUENCY), c.hertz);
    EXPECT_EQ(BufferInt(sample->buffer, AL_SIZE), 100 * c.channels * c.bits / 8);
  }
  // 24-bit samples come as 16-bit ones.
  WriteFile(Path("m24.wav"),
            Riff(Chunk("fmt ", FmtBody(1, 1, 48000, 24)) + Chunk("data", std::string(300, '\x10'))));
  auto deep = Load("m24.wav");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(BufferInt(deep->buffer, AL_BITS), 16);
  EXPECT_EQ(BufferInt(deep->buffer, AL_SIZE), 200);
  // What decodes but no buffer takes (three channels) is no sound, not a silent one.
  ASSERT_TRUE(WriteOgg(Path("three.ogg"), 3, 22050, 1000));
  EXPECT_EQ(audio->LoadSample(String(Path("three.ogg").c_str())), nullptr);
  WriteFile(Path("bad.wav"), "RIFF");
  EXPECT_EQ(audio->LoadSample(String(Path("bad.wav").c_str())), nullptr);
  EXPECT_EQ(audio->LoadSample(String(Path("missing.wav").c_str())), nullptr);
}

TEST_F(AudioDevice, ChannelStatesFollowPlayPauseResumeAndStop) {
  // Requests that change nothing make no source.
  audio->PauseChannel(3);
  audio->ResumeChannel(3);
  audio->StopChannel(3);
  EXPECT_EQ(audio->ChannelState(3), 0);
  EXPECT_EQ(Channel(3).source, 0u);

  ASSERT_EQ(audio->PlaySample(longSample, 3, 1), 0);
  unsigned int source = Channel(3).source;
  ASSERT_NE(source, 0u);
  EXPECT_EQ(audio->ChannelState(3), 1);
  EXPECT_EQ(AlState(source), AL_PLAYING);
  EXPECT_EQ(Channel(3).sample, longSample);
  EXPECT_EQ(Channel(3).flags, 1);
  ALint looping = 0;
  alGetSourcei(source, AL_LOOPING, &looping);
  EXPECT_EQ(looping, AL_TRUE);

  audio->ResumeChannel(3);  // already playing
  EXPECT_EQ(audio->ChannelState(3), 1);
  audio->PauseChannel(3);
  EXPECT_EQ(audio->ChannelState(3), 2);
  EXPECT_EQ(AlState(source), AL_PAUSED);
  audio->PauseChannel(3);
  EXPECT_EQ(audio->ChannelState(3), 2);
  audio->ResumeChannel(3);
  EXPECT_EQ(audio->ChannelState(3), 1);
  EXPECT_EQ(AlState(source), AL_PLAYING);
  audio->StopChannel(3);
  EXPECT_EQ(audio->ChannelState(3), 0);
  EXPECT_EQ(AlState(source), AL_STOPPED);
  audio->ResumeChannel(3);
  audio->PauseChannel(3);
  EXPECT_EQ(audio->ChannelState(3), 0);

  // Paused, then stopped.
  audio->PlaySample(longSample, 3, 0);
  audio->PauseChannel(3);
  audio->StopChannel(3);
  EXPECT_EQ(audio->ChannelState(3), 0);
  EXPECT_EQ(Channel(3).source, source);  // the source stays with its channel
}

TEST_F(AudioDevice, AFinishedSoundIsNoticedWhenAsked) {
  ASSERT_EQ(audio->PlaySample(shortSample, 4, 0), 0);
  ASSERT_EQ(audio->PlaySample(shortSample, 5, 0), 0);
  ASSERT_TRUE(WaitFor([&] { return AlState(Channel(4).source) == AL_STOPPED; }));
  ASSERT_TRUE(WaitFor([&] { return AlState(Channel(5).source) == AL_STOPPED; }));
  EXPECT_EQ(Channel(4).state, ChannelStatus::kPlaying);  // nothing has asked yet
  EXPECT_EQ(audio->ChannelState(4), 0);
  EXPECT_EQ(Channel(4).state, ChannelStatus::kStopped);
  audio->PauseChannel(5);  // it ended before the pause: stopped, not paused
  EXPECT_EQ(Channel(5).state, ChannelStatus::kStopped);
  // A looping sound does not end.
  audio->PlaySample(shortSample, 6, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(audio->ChannelState(6), 1);
}

TEST_F(AudioDevice, RestartingAChannelStopsTheOldSoundAndKeepsVolumePanAndRate) {
  audio->SetVolume(6, 0.25f);  // a channel that never played gets its source here
  unsigned int source = Channel(6).source;
  ASSERT_NE(source, 0u);
  audio->SetRate(6, 1.5f);
  audio->SetPan(6, std::numbers::pi_v<float> / 2);
  audio->PlaySample(longSample, 6, 1);
  audio->PlaySample(otherSample, 6, 0);
  EXPECT_EQ(Channel(6).source, source);
  EXPECT_EQ(Channel(6).sample, otherSample);
  ALint buffer = 0, looping = 1;
  alGetSourcei(source, AL_BUFFER, &buffer);
  alGetSourcei(source, AL_LOOPING, &looping);
  EXPECT_EQ(static_cast<unsigned int>(buffer), otherSample->buffer);
  EXPECT_EQ(looping, AL_FALSE);
  ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
  alGetSourcef(source, AL_GAIN, &gain);
  alGetSourcef(source, AL_PITCH, &pitch);
  alGetSource3f(source, AL_POSITION, &x, &y, &z);
  EXPECT_FLOAT_EQ(gain, 0.25f);
  EXPECT_FLOAT_EQ(pitch, 1.5f);
  EXPECT_NEAR(x, 1.0f, 1e-6);  // a quarter turn: to the right of the listener
  EXPECT_NEAR(y, 0.0f, 1e-6);
  EXPECT_NEAR(z, 0.0f, 1e-6);
  audio->SetPan(6, 0);
  alGetSource3f(source, AL_POSITION, &x, &y, &z);
  EXPECT_NEAR(z, -1.0f, 1e-6);  // straight ahead
}

TEST_F(AudioDevice, SuspendPausesPlayingChannelsAndResumeLeavesGamePausedOnesPaused) {
  audio->PlaySample(longSample, 1, 1);
  audio->PlaySample(longSample, 2, 1);
  audio->PauseChannel(2);
  ASSERT_EQ(audio->PlayMusic(String(Path("music.ogg").c_str()), 1), 0);

  audio->Suspend();
  EXPECT_EQ(AlState(Channel(1).source), AL_PAUSED);
  EXPECT_EQ(AlState(Channel(2).source), AL_PAUSED);
  EXPECT_EQ(AlState(Channel(32).source), AL_PAUSED);
  EXPECT_EQ(audio->ChannelState(1), 1);  // the channels' own states are untouched
  EXPECT_EQ(audio->ChannelState(2), 2);
  EXPECT_EQ(audio->MusicState(), 1);

  audio->Resume();
  EXPECT_EQ(AlState(Channel(1).source), AL_PLAYING);
  EXPECT_EQ(AlState(Channel(2).source), AL_PAUSED);
  EXPECT_EQ(AlState(Channel(32).source), AL_PLAYING);
  EXPECT_EQ(audio->ChannelState(2), 2);
}

TEST_F(AudioDevice, WithoutFreeSourcesAChannelTakesTheSourceOfTheFirstStoppedChannel) {
  audio->PlaySample(longSample, 0, 0);
  audio->PlaySample(longSample, 1, 1);
  audio->PlaySample(longSample, 2, 0);
  audio->StopChannel(0);
  audio->StopChannel(2);
  unsigned int s0 = Channel(0).source, s1 = Channel(1).source, s2 = Channel(2).source;
  audio->SetVolume(0, 0.1f);  // settings of the stopped channel do not travel with its source

  std::vector<ALuint> hoard;  // every source OpenAL has left
  for (;;) {
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) break;
    hoard.push_back(s);
  }
  ASSERT_FALSE(hoard.empty());

  EXPECT_EQ(audio->PlaySample(otherSample, 7, 0), 0);
  EXPECT_EQ(Channel(7).source, s0);
  EXPECT_EQ(Channel(0).source, 0u);
  ALfloat gain = 0;
  alGetSourcef(s0, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 1.0f);
  EXPECT_EQ(audio->PlaySample(longSample, 8, 0), 0);
  EXPECT_EQ(Channel(8).source, s2);

  // Channels 1, 7 and 8 play: nothing left to take.
  EXPECT_EQ(audio->PlaySample(otherSample, 9, 0), -1);
  EXPECT_EQ(audio->SetVolume(9, 0.5f), 0);
  EXPECT_EQ(Channel(9).source, 0u);
  EXPECT_EQ(audio->ChannelState(9), 0);
  EXPECT_EQ(Channel(1).source, s1);

  // Once a sound ends, its source can be taken again.
  ASSERT_TRUE(WaitFor([&] { return AlState(s0) == AL_STOPPED; }));
  EXPECT_EQ(audio->PlaySample(otherSample, 9, 0), 0);
  EXPECT_EQ(Channel(9).source, s0);
  alDeleteSources(static_cast<ALsizei>(hoard.size()), hoard.data());
}

TEST_F(AudioDevice, ADiscardedBufferIsDeletedOnlyOnceItsSoundHasStopped) {
  auto sample = Load("short.wav");
  unsigned int buffer = sample->buffer;
  audio->PlaySample(sample, 1, 0);
  sample->Discard();
  EXPECT_EQ(sample->buffer, 0u);
  EXPECT_EQ(gxtkAudio::DiscardedBuffers(), std::vector<unsigned int>{buffer});

  audio->FlushDiscarded();  // still playing: kept
  EXPECT_TRUE(alIsBuffer(buffer));
  ASSERT_TRUE(WaitFor([&] { return AlState(Channel(1).source) == AL_STOPPED; }));
  EXPECT_TRUE(alIsBuffer(buffer));  // nothing has run since
  audio->PlaySample(otherSample, 2, 0);
  EXPECT_FALSE(alIsBuffer(buffer));
  EXPECT_TRUE(gxtkAudio::DiscardedBuffers().empty());

  // A sample the game lets go of lives on in the channel that plays it; its buffer is
  // discarded when the channel takes another sample, and deleted after that.
  auto held = Load("long.wav");
  unsigned int heldBuffer = held->buffer;
  audio->PlaySample(held, 3, 1);
  held.reset();
  EXPECT_TRUE(gxtkAudio::DiscardedBuffers().empty());
  audio->PlaySample(otherSample, 3, 0);
  EXPECT_EQ(gxtkAudio::DiscardedBuffers(), std::vector<unsigned int>{heldBuffer});
  audio->PlaySample(otherSample, 4, 0);
  EXPECT_FALSE(alIsBuffer(heldBuffer));
  EXPECT_TRUE(gxtkAudio::DiscardedBuffers().empty());
}

// The process's peak resident memory so far.
long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

int SourceInt(unsigned int source, ALenum what) {
  ALint value = -1;
  alGetSourcei(source, what, &value);
  return value;
}

TEST_F(AudioDevice, MusicStreamsThroughAShortQueueAndAMissingFileStopsIt) {
  ASSERT_EQ(audio->PlayMusic(String(Path("music.ogg").c_str()), 1), 0);
  EXPECT_EQ(audio->MusicState(), 1);
  const unsigned int source = Channel(32).source;
  EXPECT_EQ(SourceInt(source, AL_SOURCE_TYPE), AL_STREAMING);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), MusicStream::kBuffers);
  EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);  // the stream loops, not the queue
  // Each buffer holds a quarter of a second, never the whole tune.
  for (unsigned int buffer : audio->Music().Buffers())
    EXPECT_EQ(BufferInt(buffer, AL_SIZE), 22050 / 4 * 2 * 2);
  audio->PauseMusic();
  EXPECT_EQ(audio->MusicState(), 2);
  EXPECT_EQ(AlState(source), AL_PAUSED);
  audio->ResumeMusic();
  EXPECT_EQ(audio->MusicState(), 1);
  EXPECT_EQ(AlState(source), AL_PLAYING);
  audio->SetMusicVolume(0.5f);
  ALfloat gain = 0;
  alGetSourcef(source, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.5f);

  // The next tune replaces the first on the same source and buffers, in its own format:
  // half a second unlooped is two full buffers and one frame.
  ASSERT_EQ(audio->PlayMusic(String(Path("music2.ogg").c_str()), 0), 0);
  EXPECT_EQ(Channel(32).source, source);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 3);
  EXPECT_EQ(BufferInt(audio->Music().Buffers()[0], AL_CHANNELS), 1);

  EXPECT_EQ(audio->PlayMusic(String(Path("missing.ogg").c_str()), 1), -1);
  EXPECT_EQ(audio->MusicState(), 0);
  EXPECT_EQ(AlState(source), AL_STOPPED);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 0);
  WriteFile(Path("bad.ogg"), "OggS not really");
  EXPECT_EQ(audio->PlayMusic(String(Path("bad.ogg").c_str()), 1), -1);
  // A WAV whose header claims a layout OpenAL cannot take is refused, and its absurd
  // frame size (65535 channels of 8 bytes) allocates nothing; so is an Ogg stream of
  // three channels, which decodes but which no OpenAL buffer takes.
  WriteFile(Path("wide.wav"),
            Riff(Chunk("fmt ", FmtBody(1, 65535, 22050, 64)) + Chunk("data", std::string(100, '\x01'))));
  const long before = PeakKiB();
  EXPECT_EQ(audio->PlayMusic(String(Path("wide.wav").c_str()), 1), -1);
  ASSERT_TRUE(WriteOgg(Path("three.ogg"), 3, 22050, 11025));
  EXPECT_EQ(audio->PlayMusic(String(Path("three.ogg").c_str()), 1), -1);
  EXPECT_EQ(audio->MusicState(), 0);
  EXPECT_LT(PeakKiB() - before, 64 * 1024);
  audio->StopMusic();
  EXPECT_EQ(audio->MusicState(), 0);
}

// Nothing updates the device here until the queue has run dry, as in a stall of the main
// loop longer than the queue lasts.
TEST_F(AudioDevice, MusicThatRanDryGoesOnUnlessSuspendedOrPausedAndOnlyItsRealEndStopsIt) {
  ASSERT_EQ(audio->PlayMusic(String(Path("music.ogg").c_str()), 1), 0);
  const unsigned int source = Channel(32).source;
  auto runDry = [&] { return WaitFor([&] { return AlState(source) == AL_STOPPED; }); };
  ASSERT_TRUE(runDry());
  EXPECT_EQ(audio->MusicState(), 1);
  EXPECT_EQ(AlState(source), AL_PLAYING);

  // Suspended: refilled, but silent until the resumption.
  ASSERT_TRUE(runDry());
  audio->Suspend();
  audio->Update();
  EXPECT_EQ(audio->MusicState(), 1);
  EXPECT_EQ(AlState(source), AL_STOPPED);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), MusicStream::kBuffers);
  audio->Resume();
  EXPECT_EQ(AlState(source), AL_PLAYING);

  // Paused by the game while suspended: the resumption leaves it paused, the game's
  // resume plays it.
  ASSERT_TRUE(runDry());
  audio->Suspend();
  audio->PauseMusic();
  EXPECT_EQ(audio->MusicState(), 2);
  audio->Resume();
  audio->Update();
  EXPECT_NE(AlState(source), AL_PLAYING);
  audio->ResumeMusic();
  EXPECT_EQ(audio->MusicState(), 1);
  EXPECT_EQ(AlState(source), AL_PLAYING);

  // Without a loop the tune ends, and that is final.
  ASSERT_EQ(audio->PlayMusic(String(Path("music.ogg").c_str()), 0), 0);
  ASSERT_TRUE(WaitFor([&] { return audio->MusicState() == 0; }));
  EXPECT_EQ(AlState(source), AL_STOPPED);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 0);
  audio->ResumeMusic();
  audio->Update();
  EXPECT_EQ(AlState(source), AL_STOPPED);
}

}  // namespace
