// The framework's text type: an immutable sequence of 16-bit code units, with the
// number conversions every layer relies on. UTF-8 conversion for files and output
// lives in framework/app/text_codec.h; this type only knows code units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class String {
 public:
  String() = default;
  String(std::u16string units) : units_(std::move(units)) {}  // NOLINT: implicit by design
  String(const char16_t* units) : units_(units) {}           // NOLINT
  // Literals and other narrow text are taken as Latin-1: one code unit per byte.
  String(const char* latin1);  // NOLINT
  String(std::string_view latin1);  // NOLINT

  static String FromInt(long long value);
  // 17 significant digits as "%.17g" gives them, with ".0" added when the text has
  // neither a decimal point nor an exponent (1 -> "1.0", 0.5 -> "0.5").
  static String FromFloat(double value);
  static String FromChar(char16_t unit) { return String(std::u16string(1, unit)); }

  // The number that the leading text gives, as C's atoi/atof read it; 0 when none.
  int ToInt() const;
  double ToFloat() const;

  int Length() const { return static_cast<int>(units_.size()); }
  bool Empty() const { return units_.empty(); }
  char16_t operator[](int i) const { return units_[static_cast<std::size_t>(i)]; }
  const std::u16string& Units() const { return units_; }

  bool StartsWith(const String& prefix) const;
  bool EndsWith(const String& suffix) const;
  // Index of the first occurrence at or after `from`, or -1.
  int Find(const String& needle, int from = 0) const;
  bool Contains(const String& needle) const { return Find(needle) >= 0; }
  // Code units [from, to), clamped to the text.
  String Slice(int from, int to) const;
  String Slice(int from) const { return Slice(from, Length()); }
  String Replace(const String& find, const String& with) const;
  String ToLower() const;

  // Low byte of each code unit (used where the framework narrows text).
  std::string ToLatin1() const;

  friend String operator+(const String& a, const String& b) { return String(a.units_ + b.units_); }
  String& operator+=(const String& b) {
    units_ += b.units_;
    return *this;
  }
  friend bool operator==(const String& a, const String& b) = default;
  friend auto operator<=>(const String& a, const String& b) = default;

 private:
  std::u16string units_;
};

// Convenience for building texts from numbers.
inline String operator+(const String& a, int n) { return a + String::FromInt(n); }
inline String operator+(int n, const String& b) { return String::FromInt(n) + b; }
