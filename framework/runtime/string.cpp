// Text type conversions. Number formatting follows the C library so that texts match
// what "%d" and "%.17g" print.
#include "framework/runtime/string.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds strings from narrow text and numbers, parses them back, and searches or copies code
// units. Slicing, replacing and lowercasing return new strings and leave the source untouched.
// Parsing first narrows the text through ToLatin1, and a null pointer here becomes empty text.
String::String(const char* latin1) : String(std::string_view(latin1 ? latin1 : "")) {}

String::String(std::string_view latin1) {
  units_.reserve(latin1.size());
  // Without the unsigned cast, byte 0xE9 would become 0xFFE9 where char is signed.
  for (char c : latin1) units_.push_back(static_cast<unsigned char>(c));
}

String String::FromInt(long long value) { return String(std::to_string(value)); }

String String::FromFloat(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", value);
  std::string text(buf);
  // inf and nan have neither a point nor an exponent but are not numbers to extend.
  bool plain = text.find_first_of(".eEnN") == std::string::npos;
  if (plain) text += ".0";
  return String(text);
}

int String::ToInt() const {
  // strtol is defined for any input; keep the low 32 bits as glibc's atoi does.
  long long v = std::strtoll(ToLatin1().c_str(), nullptr, 10);
  // Wraps instead of clamping: "4294967297" gives 1 and "3000000000" gives -1294967296.
  return static_cast<int>(static_cast<unsigned int>(static_cast<unsigned long long>(v)));
}

double String::ToFloat() const { return std::atof(ToLatin1().c_str()); }

bool String::StartsWith(const String& prefix) const { return units_.starts_with(prefix.units_); }

bool String::EndsWith(const String& suffix) const { return units_.ends_with(suffix.units_); }

int String::Find(const String& needle, int from) const {
  if (from < 0) from = 0;
  // A start equal to the length is allowed, so an empty needle is found there.
  if (from > Length()) return -1;
  std::size_t at = units_.find(needle.units_, static_cast<std::size_t>(from));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

String String::Slice(int from, int to) const {
  int n = Length();
  if (from < 0) from = 0;
  if (to > n) to = n;
  // Also keeps substr in range: past this point from is below to, which is at most n.
  if (from >= to) return String();
  return String(units_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

String String::Replace(const String& find, const String& with) const {
  // An empty search text would match without advancing pos, and the loop would never end.
  if (find.Empty()) return *this;
  std::u16string out;
  std::size_t pos = 0;
  while (true) {
    std::size_t at = units_.find(find.units_, pos);
    if (at == std::u16string::npos) break;
    out.append(units_, pos, at - pos);
    out += with.units_;
    // Resumes after the match in the source, so inserted text is not searched again: "aaa" with
    // "aa" replaced by "a" gives "aa".
    pos = at + find.units_.size();
  }
  out.append(units_, pos, std::u16string::npos);
  return String(std::move(out));
}

String String::ToLower() const {
  std::u16string out = units_;
  for (char16_t& c : out) {
    // Only ASCII letters change; accented capitals stay.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return String(std::move(out));
}

std::string String::ToLatin1() const {
  std::string out;
  out.reserve(units_.size());
  // Drops the high byte, so U+0131 becomes 0x31, the digit 1.
  for (char16_t c : units_) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}
