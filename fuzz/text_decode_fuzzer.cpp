// Whole-file text decoding: UTF-16 with a byte-order mark, UTF-8, or Latin-1. Any bytes
// must decode, and the result must be consistent with the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  String text = DecodeText(data, size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bool bom16 = size >= 2 && ((data[0] == 0xFE && data[1] == 0xFF) || (data[0] == 0xFF && data[1] == 0xFE));
  bool bom8 = size > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF;
  if (!bom16) {
    std::string body = bom8 ? bytes.substr(3) : bytes;
    auto n = static_cast<int>(body.size());
    // Latin-1 gives one code unit per byte; UTF-8 fewer units than bytes unless all of
    // them are ASCII, when the units are the bytes again.
    if (text.Length() > n) std::abort();
    if (text.Length() == n) {
      for (int i = 0; i < n; ++i) {
        if (text[i] != static_cast<unsigned char>(body[static_cast<std::size_t>(i)])) std::abort();
      }
    } else if (EncodeUtf8(text).size() > body.size()) {
      std::abort();  // overlong forms only ever shrink when encoded again
    }
  }
  return 0;
}
