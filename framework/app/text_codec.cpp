// Text encoding and decoding for files and console output.
#include "framework/app/text_codec.h"

void AppendUtf8(const String& text, std::string& out) {
  for (char16_t u : text.Units()) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
}

std::string EncodeUtf8(const String& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.Length()));
  AppendUtf8(text, out);
  return out;
}

namespace {

String DecodeUtf16(const unsigned char* p, std::size_t size, bool bigEndian) {
  std::u16string out;
  out.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    unsigned hi = bigEndian ? p[i] : p[i + 1];
    unsigned lo = bigEndian ? p[i + 1] : p[i];
    out.push_back(static_cast<char16_t>((hi << 8) | lo));
  }
  return String(std::move(out));
}

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Strict enough to reject what is not UTF-8 of up to three bytes; overlong forms pass.
bool DecodeUtf8(const unsigned char* p, std::size_t size, std::u16string& out) {
  std::size_t i = 0;
  while (i < size) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      if (i + 1 >= size || !Continuation(p[i + 1])) return false;
      out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (p[i + 1] & 0x3F)));
      i += 2;
    } else if ((c & 0xF0) == 0xE0) {
      if (i + 2 >= size || !Continuation(p[i + 1]) || !Continuation(p[i + 2])) return false;
      out.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
      i += 3;
    } else {
      return false;  // 10xxxxxx as a lead byte, or a four-byte lead
    }
  }
  return true;
}

}  // namespace

String DecodeText(const unsigned char* bytes, std::size_t size) {
  if (size == 0) return String();
  if (size >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE))) {
    if (size <= 3) return String();
    return DecodeUtf16(bytes + 2, size - 2, bytes[0] == 0xFE);
  }
  if (size > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes += 3;
    size -= 3;
  }
  std::u16string out;
  out.reserve(size);
  if (DecodeUtf8(bytes, size, out)) return String(std::move(out));
  out.clear();
  for (std::size_t i = 0; i < size; ++i) out.push_back(bytes[i]);
  return String(std::move(out));
}
