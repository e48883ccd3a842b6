// GLFW 3 key numbers to the key codes of the input device (Windows virtual-key
// numbers), and the control characters that editing keys add to the typed text.
#pragma once

// Digits and letters keep their number; other keys go through the table; keys with no
// code (the Alt and Super keys, F13-F25, Caps Lock, ...) give 0.
int TransKey(int glfwKey);

// The character a key code types when pressed: Backspace, Tab, Enter and Escape their own
// code; Page Up..Down arrow and Insert code + 65536; Delete 127; anything else 0.
int KeyToChar(int code);
