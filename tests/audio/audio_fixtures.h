// Sound files made by the tests themselves: WAV files chunk by chunk (so damaged ones
// can be built on purpose), Ogg Vorbis through the asset generator's encoder, and the
// measurement of what a capturing OpenAL backend wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

std::string Le16(int value);
std::string Le32(std::int64_t value);  // low 32 bits, so negative sizes can be written

// One RIFF chunk: tag, then the size (the body's unless given), then the body.
std::string Chunk(const std::string& tag, const std::string& body);
std::string Chunk(const std::string& tag, const std::string& body, std::int64_t size);
// A format chunk body: 16 bytes, plus `extra` bytes (18 with cbSize = 0 for extra 2).
std::string FmtBody(int audioFormat, int channels, int hertz, int bits, int extra = 0);
// "RIFF" size "WAVE" and the chunks.
std::string Riff(const std::string& chunks);
// A playable PCM WAV: a sine tone of `frames` frames at the given amplitude (0-1).
std::string ToneWav(int channels, int hertz, int bits, int frames, double amplitude = 0.5,
                    double pitchHz = 440.0);

// Encodes a sine tone per channel; false when the encoder refuses the setup.
bool WriteOgg(const std::string& path, int channels, int hertz, int frames, double amplitude = 0.5);

// The samples of a 16-bit PCM WAV as the wave-file backend writes it (format chunk
// plain or extensible), scaled to -1..1; empty when the file is not such a WAV.
std::vector<double> ReadCapturedSamples(const std::string& bytes);
double Rms(const std::vector<double>& samples);

}  // namespace fixtures
