// Ogg Vorbis decoding as the audio loader does it (DecodeAudioFile with a ".ogg" name),
// over any bytes. A result must be 16-bit audio of a playable shape whose block is
// really there; decoding again with a small output cap must give a prefix of the same
// samples, so the buffer growth and the cap agree with the full decode. The stream that
// music plays from must give the same samples again, and once more after a rewind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/audio/pcm_stream.h"
#include "framework/audio/sample_decoding.h"
#include "fuzz/fuzz_streams.h"

namespace {

volatile unsigned sink;

// Three decoder chunks of 4096 frames: small enough to reach the cap on longer streams.
constexpr std::size_t kSmallCapFrames = 3 * 4096;

// Reads the stream to its end in uneven pieces and compares with the whole decode.
bool StreamsAsDecoded(PcmStream& stream, const Decoded& full) {
  const std::size_t frameBytes = static_cast<std::size_t>(full.channels) * 2;
  alignas(short) unsigned char piece[1100 * 8 * 2];  // the largest piece asked for, at 8 channels
  std::size_t at = 0;
  for (int want = 1;; want = want % 1000 + 97) {
    const int n = stream.Read(piece, want);
    if (n < 0 || n > want) return false;
    if (n == 0) return at == full.Bytes();
    const std::size_t bytes = static_cast<std::size_t>(n) * frameBytes;
    if (at + bytes > full.Bytes() || std::memcmp(piece, full.data + at, bytes) != 0) return false;
    at += bytes;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Decoded full;
  {
    FuzzStream f = OpenMemory(data, size);
    if (!f) return 0;
    full.data = DecodeAudioFile("fuzz.ogg", f.get(), &full.length, &full.channels, &full.format, &full.hertz);
  }
  if (!full.data) return 0;
  if (full.channels < 1 || full.channels > 8 || full.format != 2 || full.hertz <= 0 || full.length < 0)
    std::abort();
  if (full.Bytes() > kMaxOggBytes) std::abort();
  sink = Touch(full.data, full.Bytes());

  Decoded capped;
  {
    FuzzStream f = OpenMemory(data, size);
    if (!f) return 0;
    std::size_t cap = kSmallCapFrames * static_cast<std::size_t>(full.channels) * 2;
    capped.data = LoadOGG(f.get(), &capped.length, &capped.channels, &capped.format, &capped.hertz, cap);
  }
  if (!capped.data) std::abort();  // the same stream opened the first time
  if (capped.channels != full.channels || capped.hertz != full.hertz || capped.format != 2) std::abort();
  if (capped.length > full.length) std::abort();
  if (std::memcmp(capped.data, full.data, capped.Bytes()) != 0) std::abort();

  // Only a whole decode can be compared with the stream: one near the bound may have
  // been cut there.
  if (full.Bytes() + 4096 * 8 * 2 > kMaxOggBytes) return 0;
  FuzzStream f = OpenMemory(data, size);
  if (!f) return 0;
  std::unique_ptr<PcmStream> stream = OpenOggStream(std::move(f));
  if (!stream) std::abort();  // the whole decoder opened it
  if (stream->channels != full.channels || stream->hertz != full.hertz || stream->format != 2) std::abort();
  if (!StreamsAsDecoded(*stream, full)) std::abort();
  // A stream that cannot go back ends a looping tune instead.
  if (stream->Rewind() && !StreamsAsDecoded(*stream, full)) std::abort();
  return 0;
}
