// Byte encodings of the text type: what the framework writes (UTF-8, one sequence per
// 16-bit code unit, surrogates not combined) and how it reads whole text files (UTF-16
// with a byte-order mark, UTF-8, or Latin-1 when the UTF-8 is not valid).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/runtime/string.h"

// Appends the UTF-8 bytes of `text` to `out`: 1, 2 or 3 bytes per code unit.
void AppendUtf8(const String& text, std::string& out);
std::string EncodeUtf8(const String& text);

// Decodes the whole content of a text file.
String DecodeText(const unsigned char* bytes, std::size_t size);
inline String DecodeText(const std::string& bytes) {
  return DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// `bytes` as they may go to a terminal: control characters (C0, DEL and the C1 range,
// which could move the cursor, clear the screen or retitle the window) and bytes that
// are no UTF-8 become \xNN escapes; the rest stays as it is.
std::string ShownOnTerminal(std::string_view bytes);
