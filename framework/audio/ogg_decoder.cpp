// Ogg Vorbis through Debian's stb_vorbis (implementation in libstb): whole-file decoding
// into 16-bit interleaved PCM, and the streamed decoding of music, with the decoder's own
// memory and the decoded audio held to fixed bounds so that a forged stream cannot
// exhaust the machine.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/audio/pcm_stream.h"
#include "framework/audio/sample_decoding.h"
#include "framework/audio/vorbis_headers.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

// Vorbis defines channel layouts up to 7.1; more is no file we could play.
constexpr int kMaxOggChannels = 8;
// The longest frame a Vorbis stream can decode at once (half its largest block).
constexpr std::size_t kFrameChunk = 4096;
// Memory for the decoder's tables. Streams from real encoders need well under a
// megabyte; a damaged header asking for more fails to open instead of allocating it.
constexpr int kDecoderArena = 16 << 20;

struct Arena {
  stb_vorbis_alloc alloc{};
  Arena() {
    alloc.alloc_buffer = static_cast<char*>(std::malloc(kDecoderArena));
    alloc.alloc_buffer_length_in_bytes = alloc.alloc_buffer ? kDecoderArena : 0;
  }
  ~Arena() { std::free(alloc.alloc_buffer); }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
};

bool PlayableInfo(const stb_vorbis_info& info) {
  return info.channels >= 1 && info.channels <= kMaxOggChannels && info.sample_rate != 0 &&
         info.sample_rate <= INT_MAX;
}

// Decodes from the file's bytes, which it keeps; the arena bounds the decoder's memory
// for as long as the stream lives. Frame by frame and ending at the first frame that
// gives nothing, as LoadOGG does, so a damaged stream plays what the whole decode gives.
class OggStream final : public PcmStream {
 public:
  OggStream(std::vector<unsigned char> bytes, std::unique_ptr<Arena> arena, stb_vorbis* decoder,
            const stb_vorbis_info& info)
      : PcmStream(info.channels, 2, static_cast<int>(info.sample_rate)),
        bytes(std::move(bytes)),
        arena(std::move(arena)),
        decoder(decoder),
        frame(static_cast<std::size_t>(info.channels) * kFrameChunk) {}
  ~OggStream() override { stb_vorbis_close(decoder); }

  int Read(unsigned char* out, int frames) override {
    const auto ch = static_cast<std::size_t>(channels);
    int done = 0;
    while (done < frames && (next < held || DecodeFrame())) {
      const int n = std::min(frames - done, held - next);
      std::memcpy(out + static_cast<std::size_t>(done) * ch * sizeof(short),
                  frame.data() + static_cast<std::size_t>(next) * ch,
                  static_cast<std::size_t>(n) * ch * sizeof(short));
      next += n;
      done += n;
    }
    return done;
  }

  bool Rewind() override {
    next = held = 0;
    ended = stb_vorbis_seek_start(decoder) == 0;
    return !ended;
  }

 private:
  bool DecodeFrame() {
    if (ended) return false;
    next = 0;
    held = stb_vorbis_get_frame_short_interleaved(decoder, channels, frame.data(),
                                                  static_cast<int>(frame.size()));
    ended = held <= 0;
    if (ended) held = 0;
    return !ended;
  }

  std::vector<unsigned char> bytes;  // the decoder reads from these
  std::unique_ptr<Arena> arena;
  stb_vorbis* decoder;
  std::vector<short> frame;  // the frame last decoded, handed out from `next`
  int next = 0, held = 0;
  bool ended = false;
};

// The rest of the file from `start`, or nothing when it is larger than maxBytes.
bool ReadRest(std::FILE* file, long start, long maxBytes, std::vector<unsigned char>& bytes) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file);
  if (end < start || end - start > maxBytes || end - start > INT_MAX ||
      std::fseek(file, start, SEEK_SET) != 0)
    return false;
  bytes.resize(static_cast<std::size_t>(end - start));
  return std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

std::unique_ptr<PcmStream> OpenOggStream(std::FILE* file, long maxFileBytes) {
  const long start = std::ftell(file);
  std::vector<unsigned char> bytes;
  if (start < 0 || !ReadRest(file, start, maxFileBytes, bytes)) return nullptr;
  // stb_vorbis trusts some sizes in the headers: look at them first.
  if (std::fseek(file, start, SEEK_SET) != 0 || !VorbisHeadersSafe(file)) return nullptr;

  auto arena = std::make_unique<Arena>();
  if (!arena->alloc.alloc_buffer) return nullptr;
  int error = 0;
  stb_vorbis* decoder =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &arena->alloc);
  if (!decoder) return nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(decoder);
  if (!PlayableInfo(info)) {
    stb_vorbis_close(decoder);
    return nullptr;
  }
  return std::make_unique<OggStream>(std::move(bytes), std::move(arena), decoder, info);
}

unsigned char* LoadOGG(std::FILE* file, int* length, int* channels, int* format, int* hertz,
                       std::size_t maxBytes) {
  // stb_vorbis trusts some sizes in the headers: look at them first, then start again.
  const long start = std::ftell(file);
  if (start < 0 || !VorbisHeadersSafe(file) || std::fseek(file, start, SEEK_SET) != 0) return nullptr;

  Arena arena;
  if (!arena.alloc.alloc_buffer) return nullptr;
  int error = 0;
  stb_vorbis* decoder = stb_vorbis_open_file(file, 0, &error, &arena.alloc);
  if (!decoder) return nullptr;

  stb_vorbis_info info = stb_vorbis_get_info(decoder);
  int ch = info.channels;
  if (!PlayableInfo(info)) {
    stb_vorbis_close(decoder);
    return nullptr;
  }

  // Capacity and counts in 16-bit values; one frame chunk is always kept free so that
  // no decoded frame is cut.
  const std::size_t chunk = static_cast<std::size_t>(ch) * kFrameChunk;
  const std::size_t maxValues = std::clamp(maxBytes / sizeof(short), chunk, std::size_t{INT_MAX});
  std::size_t capacity = chunk;
  std::size_t n = 0;
  auto* block = static_cast<short*>(std::malloc(capacity * sizeof(short)));
  while (block) {
    int frames =
        stb_vorbis_get_frame_short_interleaved(decoder, ch, block + n, static_cast<int>(capacity - n));
    if (frames <= 0) break;
    n += static_cast<std::size_t>(frames) * static_cast<std::size_t>(ch);
    if (capacity >= n + chunk) continue;
    if (n + chunk > maxValues) break;  // enough: keep what was decoded
    std::size_t grown = std::min(capacity * 2, maxValues);
    auto* bigger = static_cast<short*>(std::realloc(block, grown * sizeof(short)));
    if (!bigger) break;
    block = bigger;
    capacity = grown;
  }
  stb_vorbis_close(decoder);
  if (!block) return nullptr;

  auto* result = static_cast<short*>(std::realloc(block, std::max<std::size_t>(n, 1) * sizeof(short)));
  if (!result) result = block;
  *length = static_cast<int>(n / static_cast<std::size_t>(ch));
  *channels = ch;
  *format = 2;
  *hertz = static_cast<int>(info.sample_rate);
  return reinterpret_cast<unsigned char*>(result);
}
