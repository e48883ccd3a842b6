// Whole-file decoding of sound files into interleaved PCM: our own reader for PCM WAV
// files and Ogg Vorbis through libvorbisfile. Pure functions over an open C stream; the
// platform game opens and closes the file (BBGlfwGame::LoadAudioData).
#pragma once

#include <cstddef>
#include <cstdio>

#include "framework/runtime/string.h"

// Each decoder returns a block of length x channels x format bytes, released with
// free(), and sets length (frames), channels, format (bytes per sample) and hertz; null
// when the stream cannot be decoded. The stream is read from its current position and
// left open.

// PCM WAV. A damaged file (missing or misplaced chunks, impossible sizes or formats)
// gives null; nothing larger than what the file still holds is ever allocated.
unsigned char* LoadWAV(std::FILE* file, int* length, int* channels, int* format, int* hertz);

// The most decoded Ogg audio kept for one file (about 23 minutes of 48 kHz stereo):
// heavily compressed or forged streams cannot make the decoder eat the machine's memory.
inline constexpr std::size_t kMaxOggBytes = std::size_t{256} << 20;

// Ogg Vorbis, always 16-bit. A stream cut short or damaged gives what could be decoded,
// and a chained stream ends where its channels or rate change; null when nothing
// decodes. Decoding stops once maxBytes of audio have been produced.
unsigned char* LoadOGG(std::FILE* file, int* length, int* channels, int* format, int* hertz,
                       std::size_t maxBytes = kMaxOggBytes);

// 4 bytes little-endian as a signed int, or -1 when fewer than 4 could be read.
int readInt(std::FILE* file);

// Picks the decoder by the name's extension, in any case: ".wav" or ".ogg"; any other
// name gives null.
unsigned char* DecodeAudioFile(const String& name, std::FILE* file, int* length, int* channels, int* format,
                               int* hertz);
