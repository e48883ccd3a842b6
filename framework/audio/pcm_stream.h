// Decoded audio read piece by piece, for music that is played while it is decoded: Ogg
// Vorbis decoded from the file as it is needed, or a block decoded whole (WAV,
// small enough to keep). The music queue of the audio device (music_stream.h) reads it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

#include "framework/app/bb_game.h"

class PcmStream {
 public:
  PcmStream(int channels, int format, int hertz) : channels(channels), format(format), hertz(hertz) {}
  virtual ~PcmStream() = default;
  PcmStream(const PcmStream&) = delete;
  PcmStream& operator=(const PcmStream&) = delete;

  // Writes up to `frames` interleaved frames (channels x format bytes each) to `out`,
  // aligned for 16-bit samples, and returns how many; 0 at the end of the stream, or
  // where a damaged stream stops.
  virtual int Read(unsigned char* out, int frames) = 0;
  // Back to the first frame, so that a loop carries on without a gap; false when the
  // stream cannot go back.
  virtual bool Rewind() = 0;

  const int channels;  // as stored in the file
  const int format;    // bytes per sample: 1 or 2
  const int hertz;
};

// The largest Ogg Vorbis file a stream plays (a tune of many minutes is a few megabytes).
inline constexpr long kMaxOggStreamFileBytes = 64L << 20;

// Ogg Vorbis from the file's current position, always 16-bit, decoded from the file as
// it is asked for; the stream owns the file. Rewind seeks back to the first sample, so a
// file that cannot seek (a pipe) plays once. Null when the file is larger than
// maxFileBytes, when libvorbisfile cannot open it, or when it has more channels than
// Vorbis defines.
std::unique_ptr<PcmStream> OpenOggStream(UniqueFile file, long maxFileBytes = kMaxOggStreamFileBytes);

// A block decoded whole (released with free(), as the decoders of sample_decoding.h give
// it), handed out frame by frame; takes ownership of the block.
std::unique_ptr<PcmStream> PcmBlockStream(unsigned char* block, int length, int channels, int format,
                                          int hertz);
