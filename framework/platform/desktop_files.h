// Opening and decoding the game's picture and sound files, shared by the desktop platform
// and any other platform game (the tests' among them), so that every one reads files the
// same way: through the platform game's OpenFile, decoded by graphics or audio.
#pragma once

#include "framework/app/bb_game.h"

// Decoded pixels as BBGame::LoadImageData gives them; null when the file cannot be
// opened or decoded.
unsigned char* OpenAndDecodeImage(BBGame& game, const String& path, int* width, int* height, int* depth);
// Decoded PCM as BBGame::LoadAudioData gives it: WAV or Ogg Vorbis, chosen by the
// extension in any case; null when the file cannot be opened or decoded.
unsigned char* OpenAndDecodeAudio(BBGame& game, const String& path, int* length, int* channels, int* format,
                                  int* hertz);
