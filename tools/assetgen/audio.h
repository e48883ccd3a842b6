// Sound output: the effect and tune writers, and the file formats they produce
// (16-bit mono PCM WAV, Ogg Vorbis).
#pragma once

#include <filesystem>
#include <vector>

#include "tools/assetgen/synth.h"

namespace assetgen {

namespace fs = std::filesystem;

void WriteSoundEffects(const fs::path& sfxDir);  // sfx/NNN.wav
void WriteTunes(const fs::path& sfxDir);         // sfx/Frobble.ogg, sfx/Frobbler.ogg

// Samples in -1..1, written as 16-bit mono 44.1 kHz PCM.
void WriteWav(const fs::path& file, const Buffer& samples);
// Stereo samples in -1..1, encoded as Ogg Vorbis at the given VBR quality (-0.1..1).
void WriteOgg(const fs::path& file, const Buffer& left, const Buffer& right, float quality);
// The encoder under WriteOgg, for any channel count and rate: one buffer per channel, all
// of the same length. Returns nullptr once the file is written, otherwise why not (the
// encoder refuses the setup, or the file cannot be written); it never exits.
const char* EncodeOgg(const fs::path& file, const std::vector<Buffer>& channels, int rate, float quality);

}  // namespace assetgen
