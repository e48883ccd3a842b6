// The WAV reader over any bytes, once through a seekable stream (a file) and once
// through one that cannot tell its length (a pipe). Both must give the same result, and
// a result's sizes must describe a block that is really there and no larger than the
// input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/audio/sample_decoding.h"
#include "fuzz/fuzz_streams.h"

namespace {

volatile unsigned sink;

void Check(const Decoded& d, std::size_t inputSize) {
  if (!d.data) return;
  if (d.channels < 1 || d.format < 1 || d.length < 0) std::abort();
  if (d.Bytes() > inputSize) std::abort();
  sink = Touch(d.data, d.Bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Decoded file, pipe;
  {
    FuzzStream f = OpenMemory(data, size);
    if (!f) return 0;
    file.data = LoadWAV(f.get(), &file.length, &file.channels, &file.format, &file.hertz);
  }
  {
    FuzzStream f = OpenPipe(data, size);
    if (!f) return 0;
    pipe.data = LoadWAV(f.get(), &pipe.length, &pipe.channels, &pipe.format, &pipe.hertz);
  }
  Check(file, size);
  Check(pipe, size);
  if ((file.data == nullptr) != (pipe.data == nullptr)) std::abort();
  if (file.data) {
    if (file.length != pipe.length || file.channels != pipe.channels || file.format != pipe.format ||
        file.hertz != pipe.hertz) {
      std::abort();
    }
    if (std::memcmp(file.data, pipe.data, file.Bytes()) != 0) std::abort();
  }
  return 0;
}
