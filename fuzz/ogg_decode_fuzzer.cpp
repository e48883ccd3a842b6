// Ogg Vorbis decoding as the audio loader does it (DecodeAudioFile with a ".ogg" name),
// over any bytes. A result must be 16-bit audio of a playable shape whose block is
// really there; decoding again with a small output cap must give a prefix of the same
// samples, so the buffer growth and the cap agree with the full decode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/audio/sample_decoding.h"
#include "fuzz/fuzz_streams.h"

namespace {

volatile unsigned sink;

// Three decoder chunks of 4096 frames: small enough to reach the cap on longer streams.
constexpr std::size_t kSmallCapFrames = 3 * 4096;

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
  return 0;
}
