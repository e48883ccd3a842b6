// Editing keys as typed characters: the codes past 65536 let a text field tell an arrow
// key from the character of the same number.
#include "framework/input/key_chars.h"

int KeyToChar(int code) {
  switch (code) {
    case 8:
    case 9:
    case 13:
    case 27:
      return code;
    case 46:
      return 127;
    default:
      break;
  }
  if ((code >= 33 && code <= 40) || code == 45) return code | 0x10000;
  return 0;
}
