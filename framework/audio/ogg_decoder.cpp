// Ogg Vorbis through Debian's libvorbisfile, the reference decoder: whole-file decoding
// into 16-bit interleaved PCM, and the streamed decoding of music. The decoder reads
// through our own callbacks over a C stream, which bound the bytes it may read and never
// wait on a pipe or FIFO; the decoded audio is held to a fixed bound.
#include <fcntl.h>
#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/audio/pcm_stream.h"
#include "framework/audio/sample_decoding.h"

namespace {

// Vorbis defines channel layouts up to 7.1; more is no file we could play.
constexpr int kMaxOggChannels = 8;
constexpr int kSampleBytes = 2;
// The most bytes one ov_read is asked for: about one decoded Vorbis block.
constexpr int kReadChunk = 4096 * kSampleBytes;

// The stream the decoder reads, from the position it had when opened. A file on disk
// (or in memory) can seek, so the decoder finds the stream's end and a tune can loop;
// anything else (a pipe, a FIFO) is read once and without waiting: no bytes now is the end.
struct OggSource {
  std::FILE* file = nullptr;
  long start = 0;
  long limit = LONG_MAX;  // bytes the decoder may read from start
  long consumed = 0;      // for a stream that cannot seek
  bool seekable = false;
};

// True for a stream that can seek; any other file is made non-blocking.
bool SeekableElseNonBlocking(std::FILE* file) {
  const int fd = fileno(file);
  struct stat st {};
  if (fd < 0) return std::ftell(file) >= 0;  // a stream in memory tells, a pipe's cookie does not
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return true;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return false;
}

std::size_t SourceRead(void* out, std::size_t size, std::size_t count, void* data) {
  auto* s = static_cast<OggSource*>(data);
  const long at = s->seekable ? std::ftell(s->file) - s->start : s->consumed;
  if (at < 0 || at >= s->limit || size == 0) return 0;
  const auto room = static_cast<std::size_t>(s->limit - at);
  const std::size_t got = std::fread(out, 1, std::min(size * count, room), s->file);
  s->consumed += static_cast<long>(got);
  return got / size;
}

int SourceSeek(void* data, ogg_int64_t offset, int whence) {
  auto* s = static_cast<OggSource*>(data);
  if (whence == SEEK_END) {
    if (std::fseek(s->file, 0, SEEK_END) != 0) return -1;
    const long end = std::min(std::ftell(s->file) - s->start, s->limit);
    offset += end;
  } else if (whence == SEEK_CUR) {
    offset += std::ftell(s->file) - s->start;
  }
  if (offset < 0 || offset > s->limit) return -1;
  return std::fseek(s->file, s->start + static_cast<long>(offset), SEEK_SET);
}

long SourceTell(void* data) {
  auto* s = static_cast<OggSource*>(data);
  return std::ftell(s->file) - s->start;
}

// The decoder and its source, opened on `file` from its position; closes the decoder.
struct OggDecoder {
  OggSource source;
  OggVorbis_File vf{};
  bool open = false;
  int channels = 0, hertz = 0;
  ~OggDecoder() {
    if (open) ov_clear(&vf);
  }
};

// False when libvorbisfile cannot open the stream or its layout is none we play.
bool Open(std::FILE* file, long limit, OggDecoder& d) {
  d.source.file = file;
  d.source.start = std::max(std::ftell(file), 0L);
  d.source.limit = limit;
  d.source.seekable = SeekableElseNonBlocking(file);
  ov_callbacks io{SourceRead, nullptr, nullptr, nullptr};
  if (d.source.seekable) {
    io.seek_func = SourceSeek;
    io.tell_func = SourceTell;
  }
  d.open = ov_open_callbacks(&d.source, &d.vf, nullptr, 0, io) == 0;
  const vorbis_info* info = d.open ? ov_info(&d.vf, -1) : nullptr;
  if (!info || info->channels < 1 || info->channels > kMaxOggChannels || info->rate < 1 ||
      info->rate > INT_MAX)
    return false;
  d.channels = info->channels;
  d.hertz = static_cast<int>(info->rate);
  return true;
}

// Decodes up to `frames` frames into `out` and returns how many; fewer at the end of the
// stream, where the stream is damaged past a gap, and where a chained stream changes its
// channels or rate (what follows is no part of this sound).
int DecodeFrames(OggDecoder& d, unsigned char* out, int frames) {
  const int frameBytes = d.channels * kSampleBytes;
  int done = 0;
  while (done < frames) {
    const int want = std::min(frames - done, kReadChunk / kSampleBytes) * frameBytes;
    int link = 0;
    const long got =
        ov_read(&d.vf, reinterpret_cast<char*>(out) + static_cast<std::ptrdiff_t>(done) * frameBytes, want, 0,
                kSampleBytes, 1, &link);
    if (got == OV_HOLE) continue;  // a gap in the pages: decoding goes on after it
    if (got <= 0) break;
    const vorbis_info* info = ov_info(&d.vf, link);
    if (!info || info->channels != d.channels || info->rate != d.hertz) break;
    done += static_cast<int>(got / frameBytes);
  }
  return done;
}

class OggStream final : public PcmStream {
 public:
  OggStream(UniqueFile file, std::unique_ptr<OggDecoder> decoder)
      : PcmStream(decoder->channels, kSampleBytes, decoder->hertz),
        file(std::move(file)),
        decoder(std::move(decoder)) {}

  int Read(unsigned char* out, int frames) override { return DecodeFrames(*decoder, out, frames); }

  // A stream that cannot seek (or whose pages do not let libvorbisfile find the start)
  // plays once.
  bool Rewind() override {
    OggVorbis_File* vf = &decoder->vf;
    return ov_seekable(vf) && (ov_pcm_seek(vf, 0) == 0 || ov_raw_seek(vf, 0) == 0);
  }

 private:
  UniqueFile file;  // declared first: the decoder reads it until it is closed
  std::unique_ptr<OggDecoder> decoder;
};

// The whole stream into one block, no more than maxBytes of audio. Null when nothing
// decodes: a sound of no frames would load and play as silence.
unsigned char* DecodeAll(OggDecoder& d, std::size_t maxBytes, int* length) {
  const auto frameBytes = static_cast<std::size_t>(d.channels) * kSampleBytes;
  const std::size_t maxFrames = std::min(maxBytes / frameBytes, std::size_t{INT_MAX});
  std::size_t capacity = std::min<std::size_t>(kReadChunk, maxFrames), n = 0;
  auto* block = static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(capacity, 1) * frameBytes));
  while (block && n < maxFrames) {
    if (n == capacity) {
      const std::size_t grown = std::min(capacity * 2, maxFrames);
      auto* bigger = static_cast<unsigned char*>(std::realloc(block, grown * frameBytes));
      if (!bigger) break;
      block = bigger;
      capacity = grown;
    }
    const int got = DecodeFrames(d, block + n * frameBytes, static_cast<int>(capacity - n));
    if (got == 0) break;
    n += static_cast<std::size_t>(got);
  }
  if (!block || n == 0) {
    std::free(block);
    return nullptr;
  }
  auto* result = static_cast<unsigned char*>(std::realloc(block, n * frameBytes));
  *length = static_cast<int>(n);
  return result ? result : block;
}

}  // namespace

std::unique_ptr<PcmStream> OpenOggStream(UniqueFile file, long maxFileBytes) {
  if (!file) return nullptr;
  // A file longer than the limit is refused rather than played in part; a stream that
  // cannot tell its length ends, for the decoder, at the limit.
  const long start = std::ftell(file.get());
  if (start >= 0 &&
      (std::fseek(file.get(), 0, SEEK_END) != 0 || std::ftell(file.get()) - start > maxFileBytes ||
       std::fseek(file.get(), start, SEEK_SET) != 0))
    return nullptr;
  auto decoder = std::make_unique<OggDecoder>();
  if (!Open(file.get(), maxFileBytes, *decoder)) return nullptr;
  return std::make_unique<OggStream>(std::move(file), std::move(decoder));
}

unsigned char* LoadOGG(std::FILE* file, int* length, int* channels, int* format, int* hertz,
                       std::size_t maxBytes) {
  if (!file) return nullptr;
  OggDecoder decoder;
  if (!Open(file, LONG_MAX, decoder)) return nullptr;
  unsigned char* block = DecodeAll(decoder, maxBytes, length);
  if (!block) return nullptr;
  *channels = decoder.channels;
  *format = kSampleBytes;
  *hertz = decoder.hertz;
  return block;
}
