// The PCM WAV reader: RIFF/WAVE with the format chunk first, then chunks up to "data".
// Every size taken from the file is checked against what the file still holds before
// it is used, so a damaged header can neither allocate nor skip past the file, and a
// size read as negative ends the read instead of stepping backwards.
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
  if (!ReadTag(file, "fmt ")) return nullptr;

  int fmtSize = readInt(file);
  if (ReadShort(file) != 1) return nullptr;  // PCM only
  int chans = ReadShort(file);
  int rate = readInt(file);
  readInt(file);    // byte rate
  ReadShort(file);  // block alignment
  int bits = ReadShort(file);
  int bytes = bits >> 3;
  // A frame of no bytes would make the frame count a division by zero.
  if (chans <= 0 || bytes <= 0) return nullptr;
  if (fmtSize > 16 && !Skip(file, fmtSize - 16L)) return nullptr;

  for (;;) {
    char tag[4];
    if (std::fread(tag, 1, 4, file) != 4) return nullptr;
    int size = readInt(file);
    if (size < 0) return nullptr;  // unreadable, or too big for any file we would hold
    if (std::memcmp(tag, "data", 4) != 0) {
      if (!Skip(file, size)) return nullptr;
      continue;
    }
    unsigned char* block = ReadBlock(file, size);
    if (!block) return nullptr;  // cut short: nothing follows a data chunk that ran to the end
    *length = size / (chans * bytes);
    *channels = chans;
    *format = bytes;
    *hertz = rate;
    return block;
  }
}
