/*
 * Builds WAV bytes from small pieces and measures sound read back from a WAV. The builders nest:
 * little-endian integers go into format bodies and chunk headers, and Riff wraps the joined
 * chunks, so a test can put a wrong size or body in at one level and keep the rest intact. Ogg
 * files go a separate way, from float buffers through an encoder to disk. ReadCapturedSamples
 * turns bytes back into numbers, which Rms reduces to one level.
 */
#include "tests/audio/audio_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "tools/assetgen/audio.h"

namespace fixtures {

std::string Le16(int value) {
  std::string out(2, '\0');
  out[0] = static_cast<char>(value & 0xFF);
  out[1] = static_cast<char>((value >> 8) & 0xFF);
  return out;
}

// The shift keeps the sign, so -1 becomes four FF bytes; 44100 (0xAC44) becomes 44 AC 00 00.
std::string Le32(std::int64_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string Chunk(const std::string& tag, const std::string& body) {
  return Chunk(tag, body, static_cast<std::int64_t>(body.size()));
}

// Adds no pad byte after an odd body; a caller that needs one appends it.
std::string Chunk(const std::string& tag, const std::string& body, std::int64_t size) {
  return tag + Le32(size) + body;
}

std::string FmtBody(int audioFormat, int channels, int hertz, int bits, int extra) {
  // Bytes in one frame: 16-bit stereo gives 2 * (16 / 8) = 4, so 22050 Hz makes 88200 bytes a
  // second.
  int block = channels * (bits / 8);
  std::string body = Le16(audioFormat) + Le16(channels) + Le32(hertz) +
                     Le32(static_cast<std::int64_t>(hertz) * block) + Le16(block) + Le16(bits);
  return body + std::string(static_cast<std::size_t>(extra), '\0');
}

std::string Riff(const std::string& chunks) {
  return "RIFF" + Le32(static_cast<std::int64_t>(chunks.size()) + 4) + "WAVE" + chunks;
}

std::string ToneWav(int channels, int hertz, int bits, int frames, double amplitude, double pitchHz) {
  std::string data;
  for (int f = 0; f < frames; ++f) {
    double v = amplitude * std::sin(2 * std::numbers::pi * pitchHz * f / hertz);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit WAV samples are unsigned around 128, so amplitude 0.5 peaks near 192; 16-bit ones
        // are signed around 0.
        data += static_cast<char>(static_cast<int>(128 + std::lround(v * 127)));
      } else {
        data += Le16(static_cast<int>(std::lround(v * 32767)));
      }
    }
  }
  return Riff(Chunk("fmt ", FmtBody(1, channels, hertz, bits)) + Chunk("data", data));
}

bool WriteOgg(const std::string& path, int channels, int hertz, int frames, double amplitude) {
  std::vector<assetgen::Buffer> tones(static_cast<std::size_t>(std::max(channels, 0)));
  for (std::size_t c = 0; c < tones.size(); ++c) {
    tones[c].resize(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
      const double t = static_cast<double>(f) / hertz;
      tones[c][static_cast<std::size_t>(f)] = static_cast<float>(
          amplitude * std::sin(2 * std::numbers::pi * (330.0 + 110.0 * static_cast<double>(c)) * t));
    }
  }
  return assetgen::EncodeOgg(path, tones, hertz, 0.3f) == nullptr;
}

std::vector<double> ReadCapturedSamples(const std::string& bytes) {
  std::vector<double> samples;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
  };
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return samples;
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::string tag = bytes.substr(at, 4);
    std::size_t size = u32(at + 4);
    std::size_t body = at + 8;
    if (tag == "fmt " && body + 16 <= bytes.size()) {
      bits =
          static_cast<unsigned char>(bytes[body + 14]) | (static_cast<unsigned char>(bytes[body + 15]) << 8);
    } else if (tag == "data" && bits == 16) {
      // A size that runs past the end of the file is cut to the bytes present.
      std::size_t end = std::min(bytes.size(), body + size);
      for (std::size_t i = body; i + 1 < end; i += 2) {
        auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
        samples.push_back(v / 32768.0);
      }
      return samples;
    }
    // Chunks start on even offsets: a 5-byte body takes 6, so with its header the walk moves 14
    // bytes.
    at = body + size + (size & 1);
  }
  return samples;
}

double Rms(const std::vector<double>& samples) {
  // Avoids 0 / 0, which would give NaN.
  if (samples.empty()) return 0;
  double sum = 0;
  for (double s : samples) sum += s * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace fixtures
