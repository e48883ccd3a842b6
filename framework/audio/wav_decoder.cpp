// The PCM WAV reader: RIFF/WAVE with the format chunk first, then chunks up to "data",
// each odd-sized chunk followed by its pad byte as RIFF has it. Plain PCM and
// WAVE_FORMAT_EXTENSIBLE with the PCM sub-format; 24- and 32-bit samples come back as
// 16-bit, since OpenAL plays only 8 and 16. Every size taken from the file is checked
// against what the file still holds before it is used, so a damaged header can neither
// allocate nor skip past the file, and a size read as negative ends the read.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/audio/sample_decoding.h"

namespace {

// Pieces in which a stream of unknown length (a pipe) is read, so memory only grows
// with the bytes that really arrive.
constexpr long kReadPiece = 64 * 1024;

// A tag that cannot be read whole compares as empty.
bool ReadTag(std::FILE* f, const char* expected) {
  char tag[4];
  if (std::fread(tag, 1, 4, f) != 4) return false;
  return std::memcmp(tag, expected, 4) == 0;
}

// 16-bit little-endian, unsigned; -1 when it cannot be read.
int ReadShort(std::FILE* f) {
  unsigned char b[2];
  if (std::fread(b, 1, 2, f) != 2) return -1;
  return b[0] | (b[1] << 8);
}

// Bytes left between the position and the end, or -1 when the stream cannot tell.
long Remaining(std::FILE* f) {
  long pos = std::ftell(f);
  if (pos < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  long end = std::ftell(f);
  if (std::fseek(f, pos, SEEK_SET) != 0) return -1;
  return end < pos ? 0 : end - pos;
}

// Moves on by `size` bytes; false when the file ends first.
bool Skip(std::FILE* f, long size) {
  long left = Remaining(f);
  if (left >= 0) return size <= left && std::fseek(f, size, SEEK_CUR) == 0;
  char scratch[4096];
  while (size > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<long>(size, sizeof scratch));
    if (std::fread(scratch, 1, want, f) != want) return false;
    size -= static_cast<long>(want);
  }
  return true;
}

// The data chunk's bytes, or null when the file holds fewer than `size`.
unsigned char* ReadBlock(std::FILE* f, long size) {
  long left = Remaining(f);
  if (left >= 0) {
    if (size > left) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(std::max(size, 1L))));
    if (!block) return nullptr;
    if (std::fread(block, 1, static_cast<std::size_t>(size), f) == static_cast<std::size_t>(size))
      return block;
    std::free(block);
    return nullptr;
  }
  // Unknown length: grow with what arrives, never to more than twice what was read.
  auto* block = static_cast<unsigned char*>(std::malloc(1));
  long have = 0;
  long capacity = 0;  // usable bytes; the first piece is allocated on the first pass
  while (block && have < size) {
    if (have == capacity) {
      long grown = std::min(size, std::max(capacity * 2, kReadPiece));
      auto* bigger = static_cast<unsigned char*>(std::realloc(block, static_cast<std::size_t>(grown)));
      if (!bigger) break;
      block = bigger;
      capacity = grown;
    }
    std::size_t want = static_cast<std::size_t>(std::min(capacity - have, kReadPiece));
    std::size_t got = std::fread(block + have, 1, want, f);
    if (got == 0) break;
    have += static_cast<long>(got);
  }
  if (have == size) return block;
  std::free(block);
  return nullptr;
}

constexpr int kFormatPcm = 1;
constexpr int kFormatExtensible = 0xFFFE;
// The sub-format GUID of integer PCM after its first two bytes (the format tag, 1).
constexpr unsigned char kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Channels OpenAL takes in a buffer: mono and stereo.
constexpr int kMaxWavChannels = 2;

struct WavFormat {
  int channels = 0;
  int hertz = 0;
  int bytes = 0;  // per sample as stored
};

// The extension of WAVE_FORMAT_EXTENSIBLE, after the 16 common bytes: true when its
// sub-format is integer PCM. `left` counts the chunk's bytes not yet read.
bool ExtensibleIsPcm(std::FILE* f, long& left) {
  unsigned char ext[24];  // cbSize, valid bits, channel mask, sub-format GUID
  if (left < 24 || std::fread(ext, 1, sizeof ext, f) != sizeof ext) return false;
  left -= 24;
  return (ext[0] | ext[1] << 8) >= 22 && ext[8] == kFormatPcm && ext[9] == 0 &&
         std::memcmp(ext + 10, kPcmGuidTail, sizeof kPcmGuidTail) == 0;
}

// The "fmt " chunk after its tag, with its pad byte; false for anything but PCM in a
// layout the device plays once 24- and 32-bit samples are made 16-bit.
bool ReadFormat(std::FILE* f, WavFormat& fmt) {
  const int size = readInt(f);
  if (size < 16) return false;
  long left = size - 16L;
  const int tag = ReadShort(f);
  fmt.channels = ReadShort(f);
  fmt.hertz = readInt(f);
  readInt(f);    // byte rate
  ReadShort(f);  // block alignment
  const int bits = ReadShort(f);
  if (tag != kFormatPcm && !(tag == kFormatExtensible && ExtensibleIsPcm(f, left))) return false;
  fmt.bytes = bits / 8;
  if (bits % 8 != 0 || fmt.bytes < 1 || fmt.bytes > 4) return false;
  if (fmt.channels < 1 || fmt.channels > kMaxWavChannels || fmt.hertz < 1) return false;
  return Skip(f, left + (size & 1));
}

// 24- and 32-bit samples rounded to 16 bits in place (and clipped where rounding would
// pass the largest value), as common converters do; the block shrinks to fit.
unsigned char* ToSixteenBits(unsigned char* block, std::size_t samples, int bytes) {
  for (std::size_t i = 0; i < samples; ++i) {
    const unsigned char* in = block + i * static_cast<std::size_t>(bytes);
    // The two top bytes and the next one below them: the rest cannot change the rounding.
    const int top = static_cast<int>(static_cast<signed char>(in[bytes - 1])) * 256 + in[bytes - 2];
    const int value = std::min(top + (in[bytes - 3] >= 0x80 ? 1 : 0), 32767);
    block[i * 2] = static_cast<unsigned char>(value & 0xFF);
    block[i * 2 + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
  }
  auto* smaller = static_cast<unsigned char*>(std::realloc(block, std::max<std::size_t>(samples * 2, 1)));
  return smaller ? smaller : block;
}

}  // namespace

int readInt(std::FILE* file) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, file) != 4) return -1;
  return static_cast<int>(static_cast<unsigned>(b[0]) | (static_cast<unsigned>(b[1]) << 8) |
                          (static_cast<unsigned>(b[2]) << 16) | (static_cast<unsigned>(b[3]) << 24));
}

unsigned char* LoadWAV(std::FILE* file, int* length, int* channels, int* format, int* hertz) {
  if (!ReadTag(file, "RIFF")) return nullptr;
  readInt(file);  // the RIFF size: the chunks say how much follows
  if (!ReadTag(file, "WAVE")) return nullptr;
  WavFormat fmt;
  if (!ReadTag(file, "fmt ") || !ReadFormat(file, fmt)) return nullptr;

  for (;;) {
    char tag[4];
    if (std::fread(tag, 1, 4, file) != 4) return nullptr;
    const int size = readInt(file);
    if (size < 0) return nullptr;  // unreadable, or too big for any file we would hold
    if (std::memcmp(tag, "data", 4) != 0) {
      if (!Skip(file, size + (size & 1L))) return nullptr;
      continue;
    }
    const long frames = size / (fmt.channels * fmt.bytes);
    // A sound of no frames would load and play as silence.
    if (frames == 0) return nullptr;
    unsigned char* block = ReadBlock(file, size);
    if (!block) return nullptr;  // cut short: nothing follows a data chunk that ran to the end
    const auto samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(fmt.channels);
    if (fmt.bytes > 2) block = ToSixteenBits(block, samples, fmt.bytes);
    *length = static_cast<int>(frames);
    *channels = fmt.channels;
    *format = std::min(fmt.bytes, 2);
    *hertz = fmt.hertz;
    return block;
  }
}
