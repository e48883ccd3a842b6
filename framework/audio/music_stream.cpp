// The music queue on OpenAL buffers and the choice of how a music file is read. Buffers
// are made once per device and reused for every tune.
#include "framework/audio/music_stream.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdlib>

#include "framework/app/bb_game.h"

int AlFormat(int bytes, int channels) {
  if (bytes == 1 && channels == 1) return AL_FORMAT_MONO8;
  if (bytes == 1 && channels == 2) return AL_FORMAT_STEREO8;
  if (bytes == 2 && channels == 1) return AL_FORMAT_MONO16;
  if (bytes == 2 && channels == 2) return AL_FORMAT_STEREO16;
  return 0;
}

std::unique_ptr<PcmStream> OpenMusicFile(const String& path) {
  if (!BBGame::_game) return nullptr;
  if (path.ToLower().EndsWith(".ogg")) {
    UniqueFile file = BBGame::_game->OpenFile(path, "rb");
    return OpenOggStream(std::move(file));
  }
  int length = 0, channels = 0, format = 0, hertz = 0;
  unsigned char* data = BBGame::_game->LoadAudioData(path, &length, &channels, &format, &hertz);
  return PcmBlockStream(data, length, channels, format, hertz);
}

bool MusicStream::Start(unsigned int name, std::unique_ptr<PcmStream> stream, bool looping) {
  Stop();
  if (buffers[0] == 0) {
    alGetError();
    alGenBuffers(kBuffers, buffers.data());
    if (alGetError() != AL_NO_ERROR) {
      buffers.fill(0);
      return false;
    }
    AllIdle();
  }
  source = name;
  pcm = std::move(stream);
  loop = looping;
  // A tune in a layout or at a rate OpenAL cannot take is refused; its sizes, read from a
  // damaged header, may be absurd and are never used.
  alFormat = AlFormat(pcm->format, pcm->channels);
  refused = alFormat == 0 || pcm->hertz < 1;
  exhausted = refused;
  bufferFrames = std::clamp(pcm->hertz / kBufferDivisor, 1, kMaxBufferFrames);
  if (!exhausted)
    scratch.resize(static_cast<std::size_t>(bufferFrames) * static_cast<std::size_t>(pcm->channels) *
                   static_cast<std::size_t>(pcm->format));
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  // The stream loops; a looping queue would repeat only its own few buffers.
  alSourcei(source, AL_LOOPING, AL_FALSE);
  QueueIdle();
  primed = queued > 0;
  return true;
}

void MusicStream::Stop() {
  if (source != 0) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
  }
  if (buffers[0] != 0) AllIdle();
  queued = 0;
  primed = false;
  refused = false;
  pcm.reset();
  scratch = {};
}

void MusicStream::Play() {
  if (source == 0 || !pcm) return;
  alSourcePlay(source);
  primed = false;
}

void MusicStream::Refill() {
  if (source == 0 || !pcm) return;
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED || state == AL_INITIAL) {
    // OpenAL counts every buffer of a stopped source as played, even one queued since.
    if (primed) return;
    alSourcei(source, AL_BUFFER, 0);
    AllIdle();
    queued = 0;
    QueueIdle();
    primed = queued > 0;
    return;
  }
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    idle.push_back(buffer);
    --queued;
  }
  QueueIdle();
}

void MusicStream::AllIdle() {
  // Reversed: buffers are taken from the back, so the first one is queued first.
  idle.assign(buffers.rbegin(), buffers.rend());
}

void MusicStream::QueueIdle() {
  while (!idle.empty() && !exhausted) {
    const ALuint buffer = idle.back();
    if (!Fill(buffer)) break;
    idle.pop_back();
    alSourceQueueBuffers(source, 1, &buffer);
    ++queued;
  }
}

bool MusicStream::Fill(unsigned int buffer) {
  const std::size_t frameBytes =
      static_cast<std::size_t>(pcm->channels) * static_cast<std::size_t>(pcm->format);
  int got = 0;
  bool rewound = false;
  while (got < bufferFrames) {
    const int n = pcm->Read(scratch.data() + static_cast<std::size_t>(got) * frameBytes, bufferFrames - got);
    if (n > 0) {
      got += n;
      rewound = false;
      continue;
    }
    // An empty stream, or one that yields nothing after a rewind, would loop forever.
    if (!loop || rewound || !pcm->Rewind()) {
      exhausted = true;
      break;
    }
    rewound = true;
  }
  if (got == 0) return false;
  alGetError();
  alBufferData(buffer, alFormat, scratch.data(),
               static_cast<ALsizei>(static_cast<std::size_t>(got) * frameBytes), pcm->hertz);
  if (alGetError() == AL_NO_ERROR) return true;
  // Nothing more of this tune can be played; before anything was queued, none of it.
  refused = queued == 0;
  exhausted = true;
  return false;
}

void MusicStream::Release() {
  Stop();
  source = 0;
  if (buffers[0] != 0) alDeleteBuffers(kBuffers, buffers.data());
  buffers.fill(0);
  idle.clear();
}
