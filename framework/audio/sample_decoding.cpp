// The choice of decoder by file name.
#include "framework/audio/sample_decoding.h"

unsigned char* DecodeAudioFile(const String& name, std::FILE* file, int* length, int* channels, int* format,
                               int* hertz) {
  String lower = name.ToLower();
  if (lower.EndsWith(".wav")) return LoadWAV(file, length, channels, format, hertz);
  if (lower.EndsWith(".ogg")) return LoadOGG(file, length, channels, format, hertz);
  // For other names the stream stays unread and the four outputs keep their old values, so check
  // for null before using them.
  return nullptr;
}
