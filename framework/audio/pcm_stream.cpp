// The decoded block as a stream; the Ogg Vorbis stream lives in ogg_decoder.cpp beside the
// whole-file decoder, with which it shares the decoder's memory bounds.
#include "framework/audio/pcm_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

class BlockStream final : public PcmStream {
 public:
  BlockStream(unsigned char* block, int length, int channels, int format, int hertz)
      : PcmStream(channels, format, hertz), block(block), length(std::max(length, 0)) {}

  int Read(unsigned char* out, int frames) override {
    const int n = std::clamp(length - position, 0, std::max(frames, 0));
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(format);
    std::memcpy(out, block.get() + static_cast<std::size_t>(position) * frameBytes,
                static_cast<std::size_t>(n) * frameBytes);
    position += n;
    return n;
  }

  bool Rewind() override {
    position = 0;
    return true;
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { std::free(p); }
  };
  std::unique_ptr<unsigned char, Free> block;
  int length;
  int position = 0;
};

}  // namespace

std::unique_ptr<PcmStream> PcmBlockStream(unsigned char* block, int length, int channels, int format,
                                          int hertz) {
  if (!block) return nullptr;
  return std::make_unique<BlockStream>(block, length, channels, format, hertz);
}
