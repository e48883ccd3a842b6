// The OpenAL audio device. Sources are scarce, so each channel makes one lazily and
// keeps it; channel states are tracked here and corrected lazily from OpenAL when a
// sound has ended. Music streams through a short queue on the music channel's source
// (music_stream.h). A device that failed to open makes no OpenAL calls at all.
#include "framework/audio/gxtk_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "framework/app/bb_game.h"
#include "framework/app/errors.h"
#include "framework/audio/music_stream.h"

static_assert(std::is_same_v<ALuint, unsigned int>, "OpenAL names are kept as unsigned int");

gxtkAudio* gxtkAudio::audio = nullptr;

namespace {

int lastSerial = 0;

// Never destroyed: samples may be released during the process's exit.
std::vector<unsigned int>& Discarded() {
  static auto* list = new std::vector<unsigned int>();
  return *list;
}

}  // namespace

// ---- Samples ----

gxtkSample::~gxtkSample() {
  Discard();
}

void gxtkSample::SetBuffer(unsigned int name) {
  buffer = name;
  deviceSerial = gxtkAudio::audio ? gxtkAudio::audio->serial : 0;
}

int gxtkSample::Discard() {
  if (buffer == 0) return 0;
  if (gxtkAudio::audio && gxtkAudio::audio->serial == deviceSerial) Discarded().push_back(buffer);
  buffer = 0;
  return 0;
}

const std::vector<unsigned int>& gxtkAudio::DiscardedBuffers() {
  return Discarded();
}

// ---- Channels ----

unsigned int gxtkChannel::AL_Source() {
  if (source != 0 || !device || !device->live) return source;
  alGetError();
  ALuint made = 0;
  alGenSources(1, &made);
  if (alGetError() == AL_NO_ERROR) {
    source = made;
    return source;
  }
  for (int i = 0; i < gxtkAudio::kChannels; ++i) {
    gxtkChannel& other = device->channels[static_cast<std::size_t>(i)];
    if (other.source == 0 || device->ChannelState(i) != 0) continue;
    source = other.source;
    other.source = 0;  // it makes or takes another when next used
    // Start from what a new source would have, not from the other channel's settings.
    alSourcei(source, AL_BUFFER, 0);
    alSourcef(source, AL_GAIN, 1.0f);
    alSourcef(source, AL_PITCH, 1.0f);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    break;
  }
  return source;
}

// ---- The device ----

gxtkAudio::gxtkAudio() {
  audio = this;
  serial = ++lastSerial;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) device = alcOpenDevice("Generic Hardware");
  if (!device) device = alcOpenDevice("Generic Software");
  alcDevice = device;
  Print("opening openal device");
  if (!device) {
    Print("OpenAl error: alcOpenDevice failed");
  } else {
    // No effect slots are ever made, so voices need no auxiliary sends: each of the
    // context's voices (it makes hundreds up front) keeps its send state for nothing.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcContext = context;
    if (!context) {
      Print("OpenAl error: alcCreateContext failed");
    } else if (!alcMakeContextCurrent(context)) {
      Print("OpenAl error: alcMakeContextCurrent failed");
    } else {
      live = true;
    }
  }
  // Positions only give a direction (the pan), never a fall-off with distance.
  if (live) alDistanceModel(AL_NONE);
  for (gxtkChannel& channel : channels) channel.device = this;
  channels[kMusicChannel].AL_Source();
}

gxtkAudio::~gxtkAudio() {
  if (live) {
    music.Release();
    for (gxtkChannel& channel : channels) {
      if (channel.source == 0) continue;
      alSourceStop(channel.source);
      alSourcei(channel.source, AL_BUFFER, 0);
      alDeleteSources(1, &channel.source);
      channel.source = 0;
    }
  }
  // Samples that only the channels held go now; their buffers are free to delete.
  for (gxtkChannel& channel : channels) channel.sample.reset();
  if (live) {
    for (unsigned int buffer : Discarded()) alDeleteBuffers(1, &buffer);
  }
  Discarded().clear();
  if (audio == this) audio = nullptr;
  if (alcContext) {
    if (alcGetCurrentContext() == alcContext) alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(alcContext));
  }
  if (alcDevice) alcCloseDevice(static_cast<ALCdevice*>(alcDevice));
}

gxtkChannel* gxtkAudio::Channel(int channel) {
  if (channel < 0 || channel > kMusicChannel) return nullptr;
  return &channels[static_cast<std::size_t>(channel)];
}

int gxtkAudio::SourceState(const gxtkChannel& channel) const {
  if (!live || channel.source == 0) return AL_STOPPED;
  ALint state = AL_STOPPED;
  alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
  return state;
}

void gxtkAudio::FlushDiscarded() {
  std::vector<unsigned int>& list = Discarded();
  if (list.empty() || !live) return;
  // A stopped source still holds its buffer; let go of it so the buffer can be deleted.
  // The music channel's queue belongs to the stream, which never discards its buffers.
  for (int i = 0; i < kChannels; ++i) {
    gxtkChannel& channel = channels[static_cast<std::size_t>(i)];
    if (channel.source != 0 && SourceState(channel) == AL_STOPPED) alSourcei(channel.source, AL_BUFFER, 0);
  }
  std::vector<unsigned int> kept;
  for (unsigned int buffer : list) {
    alGetError();
    alDeleteBuffers(1, &buffer);
    // Still attached to a source that plays or is paused: try again next time.
    if (alGetError() != AL_NO_ERROR && alIsBuffer(buffer)) kept.push_back(buffer);
  }
  list = std::move(kept);
}

int gxtkAudio::Suspend() {
  suspended = true;
  for (gxtkChannel& channel : channels) {
    if (channel.state == ChannelStatus::kPlaying && SourceState(channel) == AL_PLAYING)
      alSourcePause(channel.source);
  }
  return 0;
}

int gxtkAudio::Resume() {
  for (gxtkChannel& channel : channels) {
    if (channel.state == ChannelStatus::kPlaying && SourceState(channel) == AL_PAUSED)
      alSourcePlay(channel.source);
  }
  suspended = false;
  UpdateMusic();  // a queue that ran dry before the suspension starts again
  return 0;
}

void gxtkAudio::Update() {
  UpdateMusic();
}

void gxtkAudio::UpdateMusic() {
  gxtkChannel& chan = channels[kMusicChannel];
  if (!live || chan.state == ChannelStatus::kStopped) return;
  music.Refill();
  // The queue ran dry (the loop stalled longer than it lasts) and holds sound again.
  if (chan.state == ChannelStatus::kPlaying && !suspended && SourceState(chan) == AL_STOPPED &&
      !music.Finished())
    music.Play();
}

bool gxtkAudio::Ended(gxtkChannel& chan) {
  if (&chan == &channels[kMusicChannel]) {
    UpdateMusic();
    // A stopped music source that still has sound to come only ran dry.
    if (!music.Finished()) return false;
  }
  return SourceState(chan) == AL_STOPPED;
}

void gxtkAudio::MarkStopped(gxtkChannel& chan) {
  chan.state = ChannelStatus::kStopped;
  // The stream's decoder and file bytes go as soon as the tune is over.
  if (&chan == &channels[kMusicChannel]) music.Stop();
}

std::shared_ptr<gxtkSample> gxtkAudio::LoadSample(const String& path) {
  FlushDiscarded();
  auto sample = std::make_shared<gxtkSample>();
  if (!LoadSample__UNSAFE__(*sample, path)) return nullptr;
  return sample;
}

namespace {

// A new buffer holding the sound, or 0 when OpenAL refuses it (a layout or rate it cannot
// play, or no memory): such a sound would play as silence, so it is no sound at all.
ALuint BufferSound(const unsigned char* data, int length, int chans, int format, int hertz) {
  const long long bytes = static_cast<long long>(format) * chans * length;
  if (bytes <= 0 || bytes > INT_MAX) return 0;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(buffer, AlFormat(format, chans), data, static_cast<ALsizei>(bytes), hertz);
  if (alGetError() == AL_NO_ERROR) return buffer;
  alDeleteBuffers(1, &buffer);
  return 0;
}

}  // namespace

bool gxtkAudio::LoadSample__UNSAFE__(gxtkSample& sample, const String& path) {
  if (!BBGame::_game) return false;
  int length = 0, chans = 0, format = 0, hertz = 0;
  unsigned char* data = BBGame::_game->LoadAudioData(path, &length, &chans, &format, &hertz);
  if (!data) return false;
  sample.Discard();
  // A silent device checks what it can: the layout and the rate.
  bool loaded = AlFormat(format, chans) != 0 && hertz > 0 && length > 0;
  if (loaded && live) {
    const ALuint buffer = BufferSound(data, length, chans, format, hertz);
    sample.SetBuffer(buffer);
    loaded = buffer != 0;
  }
  std::free(data);
  return loaded;
}

int gxtkAudio::PlaySample(const std::shared_ptr<gxtkSample>& sample, int channel, int flags) {
  FlushDiscarded();
  gxtkChannel* chan = Channel(channel);
  if (!chan || !sample) return -1;
  ALuint source = chan->AL_Source();
  if (source == 0) return -1;
  if (channel == kMusicChannel) music.Stop();
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(sample->buffer));
  alSourcei(source, AL_LOOPING, flags != 0 ? AL_TRUE : AL_FALSE);
  alSourcePlay(source);
  chan->sample = sample;
  chan->flags = flags;
  chan->state = ChannelStatus::kPlaying;
  return 0;
}

int gxtkAudio::StopChannel(int channel) {
  gxtkChannel* chan = Channel(channel);
  if (!chan || chan->state == ChannelStatus::kStopped) return 0;
  alSourceStop(chan->source);
  MarkStopped(*chan);
  return 0;
}

int gxtkAudio::PauseChannel(int channel) {
  gxtkChannel* chan = Channel(channel);
  if (!chan || chan->state != ChannelStatus::kPlaying) return 0;
  if (Ended(*chan)) {
    MarkStopped(*chan);  // it ended before the pause
  } else {
    alSourcePause(chan->source);
    chan->state = ChannelStatus::kPaused;
  }
  return 0;
}

int gxtkAudio::ResumeChannel(int channel) {
  gxtkChannel* chan = Channel(channel);
  if (!chan || chan->state != ChannelStatus::kPaused) return 0;
  if (channel == kMusicChannel) {
    music.Refill();
    music.Play();
  } else {
    alSourcePlay(chan->source);
  }
  chan->state = ChannelStatus::kPlaying;
  return 0;
}

int gxtkAudio::ChannelState(int channel) {
  gxtkChannel* chan = Channel(channel);
  if (!chan) return 0;
  if (chan->state == ChannelStatus::kPlaying && Ended(*chan)) MarkStopped(*chan);
  return static_cast<int>(chan->state);
}

int gxtkAudio::SetVolume(int channel, float volume) {
  gxtkChannel* chan = Channel(channel);
  if (ALuint source = chan ? chan->AL_Source() : 0) alSourcef(source, AL_GAIN, volume);
  return 0;
}

int gxtkAudio::SetPan(int channel, float pan) {
  gxtkChannel* chan = Channel(channel);
  if (ALuint source = chan ? chan->AL_Source() : 0)
    alSource3f(source, AL_POSITION, std::sin(pan), 0.0f, -std::cos(pan));
  return 0;
}

int gxtkAudio::SetRate(int channel, float rate) {
  gxtkChannel* chan = Channel(channel);
  if (ALuint source = chan ? chan->AL_Source() : 0) alSourcef(source, AL_PITCH, rate);
  return 0;
}

int gxtkAudio::PlayMusic(const String& path, int flags) {
  StopMusic();
  FlushDiscarded();
  std::unique_ptr<PcmStream> pcm = OpenMusicFile(path);
  // A tune in a layout or at a rate OpenAL cannot take would play as silence.
  if (!pcm || AlFormat(pcm->format, pcm->channels) == 0 || pcm->hertz < 1) return -1;
  gxtkChannel& chan = channels[kMusicChannel];
  const ALuint source = chan.AL_Source();
  // A silent device (or one with no buffers to spare) plays nothing, as with any sound.
  if (source == 0 || !music.Start(source, std::move(pcm), flags != 0)) return 0;
  if (music.Refused()) {
    music.Stop();
    return -1;
  }
  music.Play();
  chan.sample.reset();
  chan.flags = flags;
  chan.state = ChannelStatus::kPlaying;
  return 0;
}
