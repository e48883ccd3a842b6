// The control characters that editing keys add to the typed text, in the input device's
// key codes; the platform sends them along with the key press.
#pragma once

// The character a key code types when pressed: Backspace, Tab, Enter and Escape their own
// code; Page Up..Down arrow and Insert code + 65536; Delete 127; anything else 0.
int KeyToChar(int code);
