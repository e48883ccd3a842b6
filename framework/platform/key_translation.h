// GLFW 3 key numbers to the key codes of the input device (Windows virtual-key
// numbers). The platform translates before an event reaches the device, so nothing below
// it knows GLFW's numbering.
#pragma once

// Digits and letters keep their number; other keys go through the table; keys with no
// code (the Alt and Super keys, F13-F25, Caps Lock, ...) give 0.
int TransKey(int glfwKey);
