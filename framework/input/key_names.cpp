// The key and pad button name tables. Both shift keys give one key code, and so do both
// control keys, so each pair has one name ("Shift", "Control").
#include "framework/input/key_names.h"

namespace {

// Translates between written names and numeric codes by linear search over three constant tables:
// bindable keys, pad buttons and hot keys. A caller takes a view of one table from its accessor
// and passes it to a lookup, which knows nothing of the other two. The choice of table matters
// because names and numbers overlap: "A" is 65 among the keys but 0 among the pad buttons. Nothing
// here changes at run time, so calls may come in any order.
constexpr KeyName kKeys[] = {
    {"A", 'A'},
    {"B", 'B'},
    {"C", 'C'},
    {"D", 'D'},
    {"E", 'E'},
    {"F", 'F'},
    {"G", 'G'},
    {"H", 'H'},
    {"I", 'I'},
    {"J", 'J'},
    {"K", 'K'},
    {"L", 'L'},
    {"M", 'M'},
    {"N", 'N'},
    {"O", 'O'},
    {"P", 'P'},
    {"Q", 'Q'},
    {"R", 'R'},
    {"S", 'S'},
    {"T", 'T'},
    {"U", 'U'},
    {"V", 'V'},
    {"W", 'W'},
    {"X", 'X'},
    {"Y", 'Y'},
    {"Z", 'Z'},
    {"0", '0'},
    {"1", '1'},
    {"2", '2'},
    {"3", '3'},
    {"4", '4'},
    {"5", '5'},
    {"6", '6'},
    {"7", '7'},
    {"8", '8'},
    {"9", '9'},
    {"Space", 32},
    {"Apostrophe", 222},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Semicolon", 186},
    {"Equal", 187},
    {"LeftBracket", 219},
    {"Backslash", 220},
    {"RightBracket", 221},
    {"GraveAccent", 192},
    {"Escape", 27},
    {"Return", 13},
    {"Tab", 9},
    {"Backspace", 8},
    {"Insert", 45},
    {"Delete", 46},
    {"Right", 39},
    {"Left", 37},
    {"Down", 40},
    {"Up", 38},
    {"PageUp", 33},
    {"PageDown", 34},
    {"Home", 36},
    {"End", 35},
    {"Shift", 16},
    {"Control", 17},
    {"F3", 114},
    {"F5", 116},
    {"F6", 117},
    {"F7", 118},
    {"F8", 119},
    {"F9", 120},
    {"F10", 121},
    {"F12", 123},
    {"Keypad0", 96},
    {"Keypad1", 97},
    {"Keypad2", 98},
    {"Keypad3", 99},
    {"Keypad4", 100},
    {"Keypad5", 101},
    {"Keypad6", 102},
    {"Keypad7", 103},
    {"Keypad8", 104},
    {"Keypad9", 105},
    {"KeypadDecimal", 110},
    {"KeypadDivide", 111},
    {"KeypadMultiply", 106},
    {"KeypadSubtract", 109},
    {"KeypadAdd", 107},
};

// The logical pad's numbering (joystick_layout.h): the d-pad sits on 8-11 as left, up,
// right, down, where layouts A and B put the hat.
constexpr KeyName kPadButtons[] = {
    {"A", 0},           {"B", 1},         {"X", 2},          {"Y", 3},           {"LeftBumper", 4},
    {"RightBumper", 5}, {"Back", 6},      {"Start", 7},      {"DpadLeft", 8},    {"DpadUp", 9},
    {"DpadRight", 10},  {"DpadDown", 11}, {"LeftThumb", 12}, {"RightThumb", 13},
};

// Kept apart from kKeys so that looking up "F1" there gives -1, while the same lookup here gives
// 112.
constexpr KeyName kHotKeys[] = {{"F1", 112}, {"F2", 113}, {"F4", 115}, {"F11", 122}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, independent of the locale; digits and other bytes must match
    // exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The view refers to a table with static storage, so it stays valid for the whole run.
std::span<const KeyName> KeyNames() {
  return kKeys;
}

std::span<const KeyName> PadButtonNames() {
  return kPadButtons;
}

std::span<const KeyName> HotKeyNames() {
  return kHotKeys;
}

// With the pad table, "dpadup" passes over nine entries of other lengths, then matches "DpadUp"
// and gives 9.
int CodeOfName(std::span<const KeyName> table, std::string_view name) {
  for (const KeyName& k : table) {
    if (SameIgnoringCase(k.name, name)) return k.code;
  }
  // Zero cannot mark a miss, since it is the code of pad button A.
  return -1;
}

const char* NameOfCode(std::span<const KeyName> table, int code) {
  for (const KeyName& k : table) {
    if (k.code == code) return k.name;
  }
  // Test for null before making a string or string_view from the result.
  return nullptr;
}
