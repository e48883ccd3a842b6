// Text encoding and decoding for files and console output.
#include "framework/app/text_codec.h"

#include <cstdio>

// Turns 16-bit text units into UTF-8 and file bytes back into text, and makes bytes fit for a
// terminal. DecodeText chooses by the first bytes: a UTF-16 mark leads to DecodeUtf16, anything
// else to DecodeUtf8, and if that fails each byte becomes one unit. Surrogate halves survive a
// round trip, since each is written as three bytes and DecodeUtf8 takes them back. ShownOnTerminal
// works on bytes alone and relies on the stricter PrintableSequence.
void AppendUtf8(const String& text, std::string& out) {
  for (char16_t u : text.Units()) {
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // Four, six and six bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
}

std::string EncodeUtf8(const String& text) {
  std::string out;
  // One byte per unit is the least it can take, exact for ASCII; other text grows the buffer.
  out.reserve(static_cast<std::size_t>(text.Length()));
  AppendUtf8(text, out);
  return out;
}

namespace {

String DecodeUtf16(const unsigned char* p, std::size_t size, bool bigEndian) {
  std::u16string out;
  out.reserve(size / 2);
  // An odd last byte has no partner and is dropped.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    unsigned hi = bigEndian ? p[i] : p[i + 1];
    unsigned lo = bigEndian ? p[i + 1] : p[i];
    out.push_back(static_cast<char16_t>((hi << 8) | lo));
  }
  return String(std::move(out));
}

bool Continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Strict enough to reject what is not UTF-8 of up to three bytes; overlong forms pass.
bool DecodeUtf8(const unsigned char* p, std::size_t size, std::u16string& out) {
  std::size_t i = 0;
  while (i < size) {
    unsigned char c = p[i];
    if (c < 0x80) {
      out.push_back(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      // The length test must come first, so that a sequence cut off by the end fails instead of
      // reading past it.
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
  // DecodeUtf8 leaves the units it decoded before the bad byte, which would otherwise stand twice.
  out.clear();
  for (std::size_t i = 0; i < size; ++i) out.push_back(bytes[i]);
  return String(std::move(out));
}

namespace {

// The length of the UTF-8 sequence at `at` that stands for a printable character, or 0.
std::size_t PrintableSequence(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || at + length > s.size()) return 0;
  // Keeps the lead's payload bits: for length 3 the mask is 0x0F, so E2 gives 2.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  // The least value for each length rejects overlong forms: E0 80 80 gives 0, below 0x800.
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return code <= 0x9F ? 0 : length;  // U+0080..U+009F are the C1 controls
}

}  // namespace

std::string ShownOnTerminal(std::string_view bytes) {
  std::string shown;
  for (std::size_t at = 0; at < bytes.size();) {
    if (std::size_t length = PrintableSequence(bytes, at)) {
      shown.append(bytes.substr(at, length));
      at += length;
      continue;
    }
    char escape[5];
    // Steps over one byte only, so the next is tried afresh: C2 9B, a C1 control, comes out as
    // \xC2\x9B.
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(bytes[at++]));
    shown += escape;
  }
  return shown;
}
