// The names players write for keys and pad buttons (the settings file, its manual page
// and their tests share these tables): keys by the names of GLFW's key tokens, mapped to
// the game's key codes; pad buttons by the standard gamepad's names, mapped to the
// logical pad's buttons. Each name stands for one code and each code has one name.
#pragma once

#include <span>
#include <string_view>

struct KeyName {
  const char* name;
  int code;  // a key code (key_codes.h) or a logical pad button (0-13)
};

// Every key a player may bind. The hot keys (F1, F2, F4, F11) are not among them: they
// keep their jobs whatever the settings say.
std::span<const KeyName> KeyNames();
// The logical pad's buttons: A, B, X, Y, the bumpers, Back, Start, the d-pad, the stick clicks.
std::span<const KeyName> PadButtonNames();
// The hot keys' names, which a binding may not take.
std::span<const KeyName> HotKeyNames();

// The code of `name` in `table`, ignoring case; -1 when the table has no such name.
int CodeOfName(std::span<const KeyName> table, std::string_view name);
// The name of `code` in `table`; null when none.
const char* NameOfCode(std::span<const KeyName> table, int code);
