// The music channel's queue: a few short OpenAL buffers on the music source, refilled from
// a PcmStream as they are played, so a tune is never held decoded whole. A loop rewinds
// the stream inside the fill, which keeps the queue seamless across the tune's end.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "framework/audio/pcm_stream.h"
#include "framework/runtime/string.h"

// OpenAL's format for PCM of 1 or 2 bytes and 1 or 2 channels; 0 (which OpenAL rejects,
// leaving the sound silent) for anything else.
int AlFormat(int bytes, int channels);

// Opens a music file through the platform game: Ogg Vorbis streamed from its bytes, any
// other sound file (WAV) decoded whole by LoadAudioData and handed out from memory. Null
// when it cannot be opened or decoded.
std::unique_ptr<PcmStream> OpenMusicFile(const String& path);

// Needs the device's context current for every call; the device owns one and calls it
// from the main thread only.
class MusicStream {
 public:
  // Four buffers of a quarter second each: a second of sound covers any stall of the
  // main loop short of that before the queue runs dry.
  static constexpr int kBuffers = 4;
  static constexpr int kBufferDivisor = 4;
  // Caps a buffer for rates far above any real tune's, so a forged rate cannot make one
  // huge.
  static constexpr int kMaxBufferFrames = 1 << 15;

  // Stops what the source plays, takes its queue and fills it from the start of `pcm`.
  // False when there are no buffers to queue on (the source is then left empty).
  bool Start(unsigned int source, std::unique_ptr<PcmStream> pcm, bool loop);
  // Stops the source and empties its queue; the stream is closed.
  void Stop();
  // Plays the source from what is queued (after a pause, or after the queue ran dry).
  void Play();
  // Takes back the buffers the source has played and fills them with what comes next. A
  // source that stopped has played everything it held: its queue is filled afresh (and
  // not refilled again until it plays) so that playing it does not repeat old sound.
  void Refill();
  // OpenAL refused the tune's first buffer: it cannot be played at all.
  bool Refused() const { return refused; }
  // Nothing left to play: no stream, or one that ended with nothing queued.
  bool Finished() const { return !pcm || (exhausted && queued == 0); }
  // Deletes the buffers; the device calls this before closing its context.
  void Release();
  // The buffer names (0 before the first tune), for looking at what is queued.
  const std::array<unsigned int, kBuffers>& Buffers() const { return buffers; }

 private:
  // Decodes the next buffer's worth (rewinding when looping); false when nothing came.
  bool Fill(unsigned int buffer);
  void QueueIdle();
  void AllIdle();

  unsigned int source = 0;
  std::unique_ptr<PcmStream> pcm;
  bool loop = false;
  bool exhausted = false;
  bool refused = false;
  // The source stopped and its queue was filled afresh: nothing in it has been played.
  bool primed = false;
  int alFormat = 0;
  int bufferFrames = 0;
  int queued = 0;
  std::vector<unsigned int> idle;  // buffers not on the source
  std::array<unsigned int, kBuffers> buffers{};
  std::vector<unsigned char> scratch;
};
