// Sound files nobody on the project made: the Ogg Vorbis sound theme and alsa-utils' WAV
// files (installed by scripts/deps.sh), decoded and compared with a second decoder:
// oggdec (libvorbis too, so bit for bit) and sox (exactly). Also layouts sox writes from
// them, an odd-sized chunk put in, and damaged Ogg streams, which give what decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/audio/pcm_stream.h"
#include "framework/audio/sample_decoding.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kOggTheme = "/usr/share/sounds/freedesktop/stereo";
const char* const kWavFolder = "/usr/share/sounds/alsa";

std::vector<std::string> Files(const char* folder, const char* extension) {
  std::vector<std::string> files;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Sound {
  std::string bytes;  // empty when the decoder refused the file
  int length = 0, channels = 0, format = 0, hertz = 0;
};

template <typename F>
Sound Decode(const std::string& path, F decoder) {
  Sound s;
  UniqueFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return s;
  unsigned char* data = decoder(file.get(), &s.length, &s.channels, &s.format, &s.hertz);
  if (!data) return s;
  s.bytes.assign(reinterpret_cast<char*>(data), static_cast<std::size_t>(s.length) * s.channels * s.format);
  std::free(data);
  return s;
}

Sound DecodeOgg(const std::string& path) {
  return Decode(path, [](std::FILE* f, int* l, int* c, int* fm, int* h) { return LoadOGG(f, l, c, fm, h); });
}

// Everything the music stream gives, in pieces of an odd size.
std::string Streamed(PcmStream& stream) {
  std::string out;
  std::vector<unsigned char> piece(1237 * 2 * 8);
  for (int n; (n = stream.Read(piece.data(), 1237)) > 0;)
    out.append(reinterpret_cast<char*>(piece.data()), static_cast<std::size_t>(n) * stream.channels * 2);
  return out;
}

std::string Oggdec(const std::string& path) {
  return CommandBytes("oggdec -Q -R -o - " + ShellQuoted(path) + " 2>/dev/null");
}

TEST(OutsideSounds, TheSoundThemeDecodesBitForBitAsOggdecDecodesItWholeAndStreamed) {
  const std::vector<std::string> files = Files(kOggTheme, ".oga");
  ASSERT_GE(files.size(), 10u) << "sound theme missing: run scripts/deps.sh";
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const Sound whole = DecodeOgg(path);
    ASSERT_FALSE(whole.bytes.empty());
    EXPECT_TRUE(whole.bytes == Oggdec(path)) << "differs from oggdec";
    std::unique_ptr<PcmStream> stream = OpenOggStream(UniqueFile(std::fopen(path.c_str(), "rb")));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ((std::vector<int>{stream->channels, stream->hertz}),
              (std::vector<int>{whole.channels, whole.hertz}));
    EXPECT_TRUE(Streamed(*stream) == whole.bytes);
    ASSERT_TRUE(stream->Rewind());
    EXPECT_TRUE(Streamed(*stream) == whole.bytes) << "after the rewind a loop makes";
  }
}

TEST(OutsideSounds, DamagedOggStreamsGiveWhatDecodesAsOggdecDoes) {
  const std::vector<std::string> files = Files(kOggTheme, ".oga");
  ASSERT_GE(files.size(), 10u) << "sound theme missing: run scripts/deps.sh";
  // The three largest, whose cuts leave the headers whole.
  std::vector<std::string> largest = files;
  std::sort(largest.begin(), largest.end(),
            [](const std::string& a, const std::string& b) { return fs::file_size(a) > fs::file_size(b); });
  TempDir dir;
  const std::string bad = dir.File("bad.oga");
  for (const std::string& path : {largest[0], largest[1], largest[2]}) {
    const std::string ogg = ReadFile(path);
    std::string flipped = ogg;
    flipped[ogg.size() * 2 / 3] ^= 0x20;  // inside an audio page: its check value fails
    for (const std::string& damaged : {ogg.substr(0, ogg.size() * 6 / 10), flipped}) {
      SCOPED_TRACE(path + (damaged.size() < ogg.size() ? " cut" : " flipped"));
      WriteFile(bad, damaged);
      const Sound s = DecodeOgg(bad);
      ASSERT_FALSE(s.bytes.empty());
      EXPECT_LT(s.bytes.size(), DecodeOgg(path).bytes.size());
      EXPECT_TRUE(s.bytes == Oggdec(bad)) << "differs from oggdec";
    }
  }
}

std::string SoxRaw(const std::string& path) {
  return CommandBytes("sox -D " + ShellQuoted(path) + " -b 16 -t raw - 2>/dev/null");
}

// The file with an odd-sized LIST chunk, and its pad byte, before "data".
std::string WithOddChunk(const std::string& wav) {
  const std::size_t data = wav.find("data", 12);
  std::string out = wav.substr(0, data) + fixtures::Chunk("LIST", "INFOx") + '\0' + wav.substr(data);
  const std::string size = fixtures::Le32(static_cast<std::int64_t>(out.size()) - 8);
  return out.replace(4, 4, size);
}

TEST(OutsideSounds, AlsaWavFilesAndWhatSoxWritesFromThemDecodeAsSoxDecodesThem) {
  const std::vector<std::string> files = Files(kWavFolder, ".wav");
  ASSERT_GE(files.size(), 5u) << "alsa-utils missing: run scripts/deps.sh";
  TempDir dir;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const Sound s = Decode(path, LoadWAV);
    ASSERT_FALSE(s.bytes.empty());
    EXPECT_TRUE(s.bytes == SoxRaw(path));
  }
  // sox writes 24- and 32-bit files as WAVE_FORMAT_EXTENSIBLE; the gain gives their low
  // bytes something to round.
  const std::string source = files[0];
  WriteFile(dir.File("odd.wav"), WithOddChunk(ReadFile(source)));
  struct Variant {
    const char* name;
    const char* options;
  } variants[] = {
      {"deep24.wav", "-b 24"}, {"deep32.wav", "-b 32"}, {"stereo.wav", "-c 2"}, {"odd.wav", nullptr}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    const std::string out = dir.File(v.name);
    if (v.options)
      CommandBytes("sox -D " + ShellQuoted(source) + " " + v.options + " " + ShellQuoted(out) + " vol 0.7");
    const Sound s = Decode(out, LoadWAV);
    ASSERT_FALSE(s.bytes.empty());
    EXPECT_EQ(s.format, 2);
    EXPECT_TRUE(s.bytes == SoxRaw(out)) << "differs from sox";
  }
  // More channels than the device plays, and 8-bit, which it does.
  CommandBytes("sox -D " + ShellQuoted(source) + " -c 3 " + ShellQuoted(dir.File("three.wav")));
  EXPECT_TRUE(Decode(dir.File("three.wav"), LoadWAV).bytes.empty());
  CommandBytes("sox -D " + ShellQuoted(source) + " -b 8 " + ShellQuoted(dir.File("eight.wav")));
  const Sound eight = Decode(dir.File("eight.wav"), LoadWAV);
  EXPECT_EQ(eight.format, 1);
  EXPECT_TRUE(eight.bytes ==
              CommandBytes("sox " + ShellQuoted(dir.File("eight.wav")) + " -t raw - 2>/dev/null"));
}

}  // namespace
