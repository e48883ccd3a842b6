// The generated sounds as the game will load them: each effect is 16-bit mono 44.1 kHz
// PCM of the intended length, loud but unclipped, starting and ending at silence; each tune
// decodes at 44.1 kHz, lasts over a minute, sits well below the effects and loops without
// a jump.
#include <gtest/gtest.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSfx = fs::path(FROBBLE_BINARY_DIR) / "data" / "sfx";

// A RIFF WAVE file read chunk by chunk, independently of the game's own decoder.
struct Wav {
  bool ok = false;
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

uint32_t U32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t U16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

Wav ReadWav(const fs::path& file) {
  Wav w;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
  if (U32(bytes, 4) + 8 != bytes.size()) return w;
  bool haveFormat = false, haveData = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const size_t size = U32(bytes, at + 4);
    const size_t body = at + 8;
    if (body + size > bytes.size()) return w;
    if (id == "fmt " && size >= 16) {
      w.format = U16(bytes, body);
      w.channels = U16(bytes, body + 2);
      w.rate = int(U32(bytes, body + 4));
      w.bits = U16(bytes, body + 14);
      haveFormat = true;
    } else if (id == "data") {
      w.samples.resize(size / 2);
      for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(U16(bytes, body + 2 * i));
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  w.ok = haveFormat && haveData;
  return w;
}

double Db(double peak) {
  return 20 * std::log10(peak / 32768.0);
}

TEST(GeneratedSounds, EffectsAreShortCleanMonoPcm) {
  struct Effect {
    const char* file;
    double minSeconds, maxSeconds;
  };
  const Effect effects[] = {
      {"001.wav", 0.03, 0.3}, {"002.wav", 0.06, 0.09}, {"003.wav", 0.06, 0.09}, {"004.wav", 0.03, 0.04},
      {"005.wav", 0.1, 0.15}, {"006.wav", 0.05, 0.08}, {"010.wav", 0.8, 1.5},   {"011.wav", 0.3, 0.5},
      {"095.wav", 0.2, 0.8},  {"096.wav", 1.0, 1.5},   {"098.wav", 0.15, 0.25}, {"099.wav", 0.04, 0.06},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.file);
    const Wav w = ReadWav(kSfx / e.file);
    ASSERT_TRUE(w.ok) << "missing or not a RIFF WAVE file";
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    const double seconds = double(w.samples.size()) / 44100;
    EXPECT_GE(seconds, e.minSeconds);
    EXPECT_LE(seconds, e.maxSeconds);
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
    // Loud (around -3 dBFS) but never touching full scale.
    EXPECT_LT(peak, 32000);
    EXPECT_GT(Db(peak), -6.0);
    // Soft attack and release: silence at both ends, no step into or out of the sound.
    ASSERT_GE(w.samples.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_LE(std::abs(int(w.samples[i])), 200) << "sample " << i;
      EXPECT_LE(std::abs(int(w.samples[w.samples.size() - 1 - i])), 200) << "sample from the end " << i;
    }
  }
}

// The magnitude below which `share` of the values lie.
double Percentile(std::vector<double> v, double share) {
  const size_t k = std::min(v.size() - 1, size_t(share * double(v.size())));
  std::nth_element(v.begin(), v.begin() + long(k), v.end());
  return v[k];
}

TEST(GeneratedSounds, TunesLoopSeamlesslyBelowTheEffects) {
  for (const char* name : {"Frobble.ogg", "Frobbler.ogg"}) {
    SCOPED_TRACE(name);
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_filename((kSfx / name).c_str(), &channels, &rate, &pcm);
    ASSERT_GT(frames, 0) << "does not decode";
    std::vector<short> samples(pcm, pcm + size_t(frames) * channels);
    std::free(pcm);
    EXPECT_EQ(rate, 44100);
    ASSERT_GE(channels, 1);
    EXPECT_GE(double(frames) / rate, 60.0);
    int peak = 0;
    for (short s : samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32000);
    EXPECT_GT(Db(peak), -16.0);
    EXPECT_LT(Db(peak), -8.0) << "music should leave room for the effects";
    // Where the end joins the start, the wave moves no more than it does almost anywhere
    // else in the tune: neither its step nor its change of slope stands out.
    for (int c = 0; c < channels; ++c) {
      auto at = [&](long i) { return double(samples[size_t((i + frames) % frames) * channels + c]); };
      std::vector<double> steps, bends;
      steps.reserve(size_t(frames));
      bends.reserve(size_t(frames));
      for (long i = 2; i < frames; ++i) {
        steps.push_back(std::fabs(at(i) - at(i - 1)));
        bends.push_back(std::fabs(at(i) - 2 * at(i - 1) + at(i - 2)));
      }
      const double seamStep = std::fabs(at(0) - at(-1));
      const double seamBend =
          std::max(std::fabs(at(0) - 2 * at(-1) + at(-2)), std::fabs(at(1) - 2 * at(0) + at(-1)));
      EXPECT_LE(seamStep, std::max(Percentile(steps, 0.999), 16.0)) << "channel " << c;
      EXPECT_LE(seamBend, std::max(Percentile(bends, 0.999), 16.0)) << "channel " << c;
    }
  }
}

}  // namespace
