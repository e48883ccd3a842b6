// C streams over a fuzzer's input bytes, for the readers that take an open FILE*: one
// that can seek and tell its length, as a file on disk does, and one that cannot, as a
// pipe does. Both close themselves. Also the decoded audio block the audio targets check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/app/bb_game.h"

using FuzzStream = UniqueFile;

// What an audio decoder returned: the block (freed with the object) and its sizes.
struct Decoded {
  unsigned char* data = nullptr;
  int length = -1, channels = -1, format = -1, hertz = -1;
  ~Decoded() { std::free(data); }
  std::size_t Bytes() const {
    return static_cast<std::size_t>(length) * static_cast<std::size_t>(channels) *
           static_cast<std::size_t>(format);
  }
};

// A read-only stream over the bytes, seekable like a file.
inline FuzzStream OpenMemory(const std::uint8_t* data, std::size_t size) {
  return FuzzStream(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"));
}

namespace fuzz_detail {

struct PipeCookie {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

inline ssize_t PipeRead(void* cookie, char* buf, std::size_t want) {
  auto* c = static_cast<PipeCookie*>(cookie);
  std::size_t n = want < c->size - c->pos ? want : c->size - c->pos;
  std::memcpy(buf, c->data + c->pos, n);
  c->pos += n;
  return static_cast<ssize_t>(n);
}

inline int PipeClose(void* cookie) {
  delete static_cast<PipeCookie*>(cookie);
  return 0;
}

}  // namespace fuzz_detail

// A read-only stream over the bytes that, like a pipe, can neither seek nor tell where
// it is: ftell and fseek fail on it.
inline FuzzStream OpenPipe(const std::uint8_t* data, std::size_t size) {
  cookie_io_functions_t io{};
  io.read = fuzz_detail::PipeRead;
  io.close = fuzz_detail::PipeClose;
  auto* cookie = new fuzz_detail::PipeCookie{data, size, 0};
  std::FILE* f = fopencookie(cookie, "rb", io);
  if (!f) delete cookie;
  return FuzzStream(f);
}

// Reads every byte of a decoded block, so that AddressSanitizer sees a block shorter
// than the sizes claim; the sum keeps the reads from being optimised away.
inline unsigned Touch(const unsigned char* p, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  return sum;
}
