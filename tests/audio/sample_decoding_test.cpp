// The WAV reader against a table of small well-formed and damaged files, read both from
// a file and from a pipe; the choice of decoder by extension; Ogg Vorbis decoding of
// generated, truncated and garbage streams, whole and as the stream music plays from.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/audio/pcm_stream.h"
#include "framework/audio/sample_decoding.h"
#include "framework/platform/glfw_game.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_dir.h"

// Present in sanitizer builds (the test build): lets the test see every allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*))
    __attribute__((weak));

namespace {

using namespace fixtures;

// True only while DecodeWith is inside the decoder, so OnMalloc leaves out what the test itself
// allocates before and after.
std::atomic<bool> watching{false};
// The biggest single request seen while watching, not a total: three blocks of 10, 50 and 20 bytes
// leave 50 here.
std::atomic<std::size_t> largest{0};

// The sanitizer runs this from within the allocation itself, so it must not allocate; it touches
// nothing but the two atomics.
void OnMalloc(const volatile void*, std::size_t size) {
  if (!watching.load()) return;
  std::size_t seen = largest.load();
  // A failed exchange reloads `seen` with the current maximum, so the loop ends either when this
  // size is stored or when another thread has stored one at least as large.
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}
// The installer takes its hooks as a pair; the peak request size does not depend on frees.
void OnFree(const volatile void*) {}

// Installs the hooks on the first call and gives the same answer from then on. False means there
// is nothing to measure, and callers must then skip their check of allocation sizes.
bool AllocationsWatched() {
  // The weak symbol is null when no sanitizer runtime is linked, so it is tested before the call.
  // The static keeps the hooks from being installed a second time.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  return installed;
}

// What one decode gave back. The -7 starts match no expected value in the tables, so an output the
// decoder left unwritten fails its comparison instead of passing by luck.
struct Decoded {
  bool ok = false;
  int length = -7, channels = -7, format = -7, hertz = -7;
  std::string bytes;
  // Stays 0 when the hooks are not installed, which would satisfy any upper bound; check
  // AllocationsWatched() before relying on it.
  std::size_t largestAllocation = 0;
};

// Decodes with `decode` from the file itself (unbuffered, so the only allocations are
// the decoder's) or through a pipe, which cannot tell its length.
template <typename F>
Decoded DecodeWith(const std::string& path, bool viaPipe, F decode) {
  // The single quotes make the path one shell word; a path that itself holds a single quote would
  // break the command.
  std::FILE* f = viaPipe ? popen(("cat '" + path + "'").c_str(), "r") : std::fopen(path.c_str(), "rb");
  // An ASSERT needs a function returning void, so the failure is recorded here and the early
  // return below does the leaving.
  EXPECT_NE(f, nullptr);
  Decoded d;
  if (!f) return d;
  if (!viaPipe) std::setvbuf(f, nullptr, _IONBF, 0);
  // Called for its effect: the hooks have to be in place before watching starts.
  AllocationsWatched();
  // Cleared for each decode, or the peak of an earlier case would be charged to this one.
  largest = 0;
  watching = true;
  unsigned char* block = decode(f, &d.length, &d.channels, &d.format, &d.hertz);
  watching = false;
  d.largestAllocation = largest;
  // A stream from popen must be closed with pclose, which also waits for `cat`. Its status is
  // ignored, since a decoder that stops early can leave `cat` writing to a closed pipe.
  viaPipe ? pclose(f) : std::fclose(f);
  if (block) {
    d.ok = true;
    // Length counts frames and format counts bytes per sample, so 100 frames of 16-bit stereo are
    // 100 * 2 * 2 = 400 bytes.
    std::size_t size = static_cast<std::size_t>(d.length) * static_cast<std::size_t>(d.channels * d.format);
    d.bytes.assign(reinterpret_cast<char*>(block), size);
    // The decoders hand over a block that the caller releases with free, not delete.
    std::free(block);
  }
  return d;
}

// A repeatable pattern: Bytes(100, 1) starts 1, 38, 75. As 37 is odd, a value comes back only
// after 256 bytes, so data read from a slightly wrong offset does not compare equal.
std::string Bytes(int n, int seed) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>((i * 37 + seed) & 0xFF);
  return out;
}

// One file and what LoadWAV should make of it. Length is in frames and format in bytes per sample,
// so 24-bit and 32-bit input is expected back with format 2.
struct WavCase {
  const char* name;
  std::string file;
  bool readable;
  int length = 0, channels = 0, format = 0, hertz = 0;
  std::string data;  // the samples expected back
};

// The zeros are fillers: the test compares them only for readable files.
WavCase Rejected(const char* name, std::string file) {
  return {name, std::move(file), false, 0, 0, 0, 0, ""};
}

// A WAVE_FORMAT_EXTENSIBLE format chunk body whose sub-format GUID starts with `subFormat`
// (1 integer PCM, 3 float) and ends as the PCM and float GUIDs both do.
std::string ExtensibleFmt(int subFormat, int channels, int hertz, int bits) {
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  // These 14 bytes and the two of the sub-format make the 16-byte GUID.
  const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  // The 22 counts the extension bytes after it: 2 for the valid bits, 4 for the speaker mask and
  // 16 for the GUID. Mask 3 is front left and right, 4 is front centre.
  return FmtBody(0xFFFE, channels, hertz, bits) + Le16(22) + Le16(bits) + Le32(channels == 2 ? 3 : 4) +
         Le16(subFormat) + guidTail;
}

// 24-bit samples and the 16-bit ones they round to: up, down, the clip at the top, the
// most negative value, and -1 which rounds to 0.
const std::string kSamples24(
    "\x7F\x34\x12"
    "\x80\x34\x12"
    "\x80\xFF\x7F"
    "\x00\x00\x80"
    "\xFF\xFF\xFF",
    15);
// Samples are little-endian, so the first is 0x12347F: its low byte is under half of 256 and it
// becomes 0x1234. 0x123480 is exactly half and goes up to 0x1235. 0x7FFF80 would round to 0x8000,
// which is negative in 16 bits, so it is held at 0x7FFF.
const std::string kRounded16(
    "\x34\x12"
    "\x35\x12"
    "\xFF\x7F"
    "\x00\x80"
    "\x00\x00",
    10);

// Readable cases come first, then the rejected ones, most of them one change away from a good
// file. An optional last argument of Chunk replaces the size written in its header, so the header
// can disagree with the bytes that follow.
std::vector<WavCase> WavCases() {
  const std::string mono8 = Bytes(100, 1);
  // The same 400 bytes serve as 100 frames of 16-bit stereo and as 200 frames of 16-bit mono.
  const std::string stereo16 = Bytes(400, 2);
  const std::string fmtMono8 = Chunk("fmt ", FmtBody(1, 1, 8000, 8));
  const std::string fmtStereo16 = Chunk("fmt ", FmtBody(1, 2, 44100, 16));
  const std::string list = Chunk("LIST", std::string("INFOISFT\x04\0\0\0abcd", 16));
  // RIFF pads an odd-sized chunk with a byte its size leaves out.
  const std::string oddList = Chunk("LIST", std::string("INFOISFT\x03\0\0\0abc", 15)) + std::string(1, '\0');
  // The same 24-bit samples in the low three bytes of 32-bit ones.
  std::string samples32;
  // The 0x55 goes first and so is the least significant byte, with the 24-bit sample in the three
  // above it. It is too small to change a rounding: 0x12347F55 still gives 0x1234, and 0xFFFFFF55,
  // which is -171, still gives 0.
  for (std::size_t i = 0; i < kSamples24.size(); i += 3) samples32 += "\x55" + kSamples24.substr(i, 3);
  return {
      {"8-bit mono", Riff(fmtMono8 + Chunk("data", mono8)), true, 100, 1, 1, 8000, mono8},
      {"16-bit stereo", Riff(fmtStereo16 + Chunk("data", stereo16)), true, 100, 2, 2, 44100, stereo16},
      {"18-byte format chunk", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16, 2)) + Chunk("data", stereo16)),
       true, 200, 1, 2, 22050, stereo16},
      {"LIST before data", Riff(fmtStereo16 + list + Chunk("data", stereo16)), true, 100, 2, 2, 44100,
       stereo16},
      {"odd-sized LIST and its pad byte before data", Riff(fmtStereo16 + oddList + Chunk("data", stereo16)),
       true, 100, 2, 2, 44100, stereo16},
      {"extensible, PCM sub-format",
       Riff(Chunk("fmt ", ExtensibleFmt(1, 2, 44100, 16)) + Chunk("data", stereo16)), true, 100, 2, 2, 44100,
       stereo16},
      {"24-bit mono, rounded to 16",
       Riff(Chunk("fmt ", FmtBody(1, 1, 48000, 24)) + Chunk("data", kSamples24)), true, 5, 1, 2, 48000,
       kRounded16},
      {"32-bit extensible, rounded to 16",
       Riff(Chunk("fmt ", ExtensibleFmt(1, 1, 48000, 32)) + Chunk("data", samples32)), true, 5, 1, 2, 48000,
       kRounded16},
      // A sound of no frames would play as silence.
      Rejected("empty data chunk", Riff(fmtMono8 + Chunk("data", ""))),
      Rejected("odd-sized LIST read without its pad byte",
               Riff(fmtStereo16 + oddList.substr(0, oddList.size() - 1) + Chunk("data", stereo16))),
      Rejected("extensible, float sub-format",
               Riff(Chunk("fmt ", ExtensibleFmt(3, 1, 8000, 32)) + Chunk("data", stereo16))),
      Rejected("extensible, cut GUID",
               Riff(Chunk("fmt ", ExtensibleFmt(1, 1, 8000, 16).substr(0, 30)) + Chunk("data", stereo16))),
      Rejected("three channels", Riff(Chunk("fmt ", FmtBody(1, 3, 8000, 16)) + Chunk("data", Bytes(600, 3)))),
      Rejected("zero hertz", Riff(Chunk("fmt ", FmtBody(1, 1, 0, 8)) + Chunk("data", mono8))),
      Rejected("LIST before fmt", Riff(list + fmtStereo16 + Chunk("data", stereo16))),
      Rejected("not PCM (float)", Riff(Chunk("fmt ", FmtBody(3, 1, 8000, 32)) + Chunk("data", stereo16))),
      Rejected("not RIFF", "RIFX" + Riff(fmtMono8 + Chunk("data", mono8)).substr(4)),
      Rejected("not WAVE", Riff(fmtMono8 + Chunk("data", mono8)).replace(8, 4, "AVI ")),
      Rejected("empty file", ""),
      Rejected("header only", Riff("").substr(0, 12)),
      Rejected("no data chunk", Riff(fmtMono8 + list)),
      Rejected("truncated data", Riff(fmtMono8 + Chunk("data", mono8, 400))),
      Rejected("cut inside the format chunk", Riff(fmtStereo16).substr(0, 26)),
      Rejected("zero channels", Riff(Chunk("fmt ", FmtBody(1, 0, 8000, 8)) + Chunk("data", mono8))),
      Rejected("zero bits", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 0)) + Chunk("data", mono8))),
      Rejected("12 bits", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 12)) + Chunk("data", stereo16))),
      Rejected("4 bits", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 4)) + Chunk("data", mono8))),
      Rejected("negative chunk size", Riff(fmtMono8 + Chunk("LIST", "abcdefgh", -16) + Chunk("data", mono8))),
      Rejected("negative data size", Riff(fmtMono8 + Chunk("data", mono8, -100))),
      Rejected("size 0xFFFFFFFF", Riff(fmtMono8 + Chunk("data", mono8, 0xFFFFFFFF))),
      Rejected("oversized data size", Riff(fmtMono8 + Chunk("data", mono8, 0x7FFFFFF0))),
      Rejected("oversized chunk size",
               Riff(fmtMono8 + Chunk("LIST", "abcd", 0x7FFFFFF0) + Chunk("data", mono8))),
      Rejected("oversized format chunk",
               Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8), 0x7FFFFFF0) + Chunk("data", mono8))),
  };
}

TEST(WavReader, ReadsWellFormedFilesAndRejectsDamagedOnesWithinTheFileSize) {
  TempDir dir;
  for (const WavCase& c : WavCases()) {
    std::string path = dir.File("case.wav");
    WriteFile(path, c.file);
    for (bool viaPipe : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (viaPipe ? " (pipe)" : " (file)"));
      Decoded d = DecodeWith(path, viaPipe, LoadWAV);
      // Fatal, because the values below mean nothing when a file was wrongly accepted or refused.
      ASSERT_EQ(d.ok, c.readable);
      if (c.readable) {
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.format, c.format);
        EXPECT_EQ(d.hertz, c.hertz);
        EXPECT_EQ(d.bytes, c.data);
      }
      if (AllocationsWatched()) {
        // A file is never asked for more than it holds; a pipe is read in 64 KiB pieces.
        std::size_t bound = viaPipe ? std::size_t{64 * 1024} : std::max<std::size_t>(c.file.size(), 1);
        // This catches a reader that trusts a header: a chunk claiming 0x7FFFFFF0 bytes in a file
        // of some hundred must be refused before a buffer of that size is requested.
        EXPECT_LE(d.largestAllocation, bound);
      }
    }
  }
}

// The second value is -2 rather than -1, so a correctly read negative number cannot be mistaken
// for the short-read answer. A caller of readInt cannot tell a stored -1 from the end of the file.
TEST(WavReader, ReadIntIsLittleEndianSignedAndMinusOneWhenShort) {
  TempDir dir;
  WriteFile(dir.File("n"), std::string("\x01\x02\x03\x04\xFE\xFF\xFF\xFF\x05", 9));
  std::FILE* f = std::fopen(dir.File("n").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(readInt(f), 0x04030201);
  EXPECT_EQ(readInt(f), -2);
  EXPECT_EQ(readInt(f), -1);  // one byte left
  std::fclose(f);
}

// The platform's LoadAudioData: any case of the two extensions, nothing else.
TEST(LoadAudioData, ChoosesTheDecoderByExtensionInAnyCase) {
  TempDir dir;
  std::string wav = ToneWav(1, 8000, 16, 800);
  // Same channels, rate and frame count as the WAV, so one set of expectations below fits both
  // decoders.
  ASSERT_TRUE(WriteOgg(dir.File("t.ogg"), 1, 8000, 800));
  std::string ogg = ReadFile(dir.File("t.ogg"));
  struct Case {
    const char* name;
    const std::string* bytes;
    bool readable;
  } cases[] = {
      {"a.wav", &wav, true},      {"B.WAV", &wav, true},  {"c.Wav", &wav, true},  {"d.ogg", &ogg, true},
      {"E.OGG", &ogg, true},      {"f.oGg", &ogg, true},  {"g.mp3", &wav, false}, {"wav", &wav, false},
      {"h.wav.txt", &wav, false}, {"i.ogg", &wav, false}, {"j.wav", &ogg, false},
  };
  BBGlfwGame game;  // no window is opened: only files are read
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes may contradict the name: i.ogg holds WAV data and j.wav holds Ogg data, and both
    // must fail, which shows the contents are not used to pick a decoder.
    WriteFile(dir.File(c.name), *c.bytes);
    int length = 0, channels = 0, format = 0, hertz = 0;
    unsigned char* data =
        game.LoadAudioData(String(dir.File(c.name).c_str()), &length, &channels, &format, &hertz);
    EXPECT_EQ(data != nullptr, c.readable);
    if (data) {
      EXPECT_EQ(channels, 1);
      EXPECT_EQ(hertz, 8000);
      EXPECT_EQ(format, 2);
      EXPECT_EQ(length, 800);
    }
    // Also reached with null for the refused names, which free accepts.
    std::free(data);
  }
  int length = 0, channels = 0, format = 0, hertz = 0;
  EXPECT_EQ(game.LoadAudioData(String(dir.File("missing.wav").c_str()), &length, &channels, &format, &hertz),
            nullptr);
}

// ---- Ogg Vorbis ----

unsigned char* Ogg(std::FILE* f, int* length, int* channels, int* format, int* hertz) {
  // LoadOGG can also take a memory bound as a sixth argument, so it cannot be handed to DecodeWith
  // as it is; this wrapper fixes the five-argument form.
  return LoadOGG(f, length, channels, format, hertz);
}

// Reads the bytes as 16-bit samples in the machine's own order and scales them to the range from
// -1 up to 1. Stereo channels are pooled, not measured apart.
double DecodedRms(const Decoded& d) {
  std::vector<double> samples;
  for (std::size_t i = 0; i + 1 < d.bytes.size(); i += 2) {
    std::int16_t v;
    // Copied rather than read through a cast pointer, which would break the aliasing rules.
    std::memcpy(&v, d.bytes.data() + i, 2);
    samples.push_back(v / 32768.0);
  }
  return Rms(samples);
}

TEST(OggReader, DecodesGeneratedStreamsToTheirRateChannelsAndLength) {
  TempDir dir;
  struct Case {
    int channels, hertz, frames;
  } cases[] = {{1, 22050, 22050}, {2, 44100, 30000}, {2, 8000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch, " << c.hertz << " Hz, " << c.frames << " frames");
    std::string path = dir.File("tone.ogg");
    ASSERT_TRUE(WriteOgg(path, c.channels, c.hertz, c.frames, 0.5));
    Decoded d = DecodeWith(path, false, Ogg);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.channels, c.channels);
    EXPECT_EQ(d.hertz, c.hertz);
    EXPECT_EQ(d.format, 2);
    EXPECT_EQ(d.length, c.frames);
    // A sine of amplitude 0.5 has an RMS of about 0.354. Vorbis is lossy, so the samples cannot be
    // compared exactly and the level gets some room.
    EXPECT_NEAR(DecodedRms(d), 0.5 / std::sqrt(2.0), 0.05);  // the tone, not noise or silence
  }
}

TEST(OggReader, TruncatedStreamYieldsWhatCouldBeDecoded) {
  TempDir dir;
  constexpr int kFrames = 4 * 44100;
  ASSERT_TRUE(WriteOgg(dir.File("full.ogg"), 2, 44100, kFrames));
  std::string full = ReadFile(dir.File("full.ogg"));
  // Multiplied before dividing, to keep the integer arithmetic from rounding 6 / 10 to 0.
  WriteFile(dir.File("cut.ogg"), full.substr(0, full.size() * 6 / 10));
  Decoded d = DecodeWith(dir.File("cut.ogg"), false, Ogg);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.channels, 2);
  // Compressed bytes do not map evenly to time, so the bounds are loose: more than one second of
  // the four, but less than the whole.
  EXPECT_GT(d.length, kFrames / 4);
  EXPECT_LT(d.length, kFrames);
}

TEST(OggReader, GarbageAndForeignDataGiveNull) {
  TempDir dir;
  ASSERT_TRUE(WriteOgg(dir.File("full.ogg"), 1, 22050, 22050));
  std::string full = ReadFile(dir.File("full.ogg"));
  std::string scrambled = full;
  // Any four bytes in a row include an index divisible by three, so each page's "OggS" mark is
  // damaged, the first one included.
  for (std::size_t i = 0; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
  // Forty bytes end inside the first page, which needs 58: a 27-byte header, one byte of segment
  // table and the 30-byte identification header.
  const std::string files[] = {"", Bytes(5000, 9), ToneWav(1, 8000, 16, 800), full.substr(0, 40), scrambled};
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes.size());
    WriteFile(dir.File("bad.ogg"), bytes);
    EXPECT_FALSE(DecodeWith(dir.File("bad.ogg"), false, Ogg).ok);
  }
}

TEST(OggReader, RefusesAbsurdChannelCounts) {
  TempDir dir;
  // Without such a stream there is nothing to refuse, and a missing file would prove nothing about
  // the channel limit.
  if (!WriteOgg(dir.File("many.ogg"), 9, 8000, 4000)) GTEST_SKIP() << "the encoder made no 9-channel stream";
  EXPECT_FALSE(DecodeWith(dir.File("many.ogg"), false, Ogg).ok);
}

TEST(OggReader, StopsDecodingAtTheMemoryBound) {
  TempDir dir;
  ASSERT_TRUE(WriteOgg(dir.File("long.ogg"), 1, 44100, 88200));
  std::FILE* f = std::fopen(dir.File("long.ogg").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int length = 0, channels = 0, format = 0, hertz = 0;
  constexpr std::size_t kBound = 64 * 1024;
  // The whole sound would take 88200 * 2 = 176400 bytes, well past the bound of 65536. Reaching
  // the bound gives the part decoded so far, at most 32768 frames, and not null.
  unsigned char* data = LoadOGG(f, &length, &channels, &format, &hertz, kBound);
  std::fclose(f);
  ASSERT_NE(data, nullptr);
  EXPECT_GT(length, 0);
  EXPECT_LE(static_cast<std::size_t>(length) * 2, kBound);
  std::free(data);
}

// The same samples as the whole decode are checked by the Ogg fuzzer and the music
// capture tests; here, what the stream refuses to open.
TEST(OggStream, RefusesWhatTheWholeDecoderRefusesAndFilesPastItsBound) {
  TempDir dir;
  ASSERT_TRUE(WriteOgg(dir.File("full.ogg"), 2, 22050, 22050));
  const std::string full = ReadFile(dir.File("full.ogg"));
  // The file handle passes to the stream through UniqueFile, so the test has nothing to close,
  // whether or not the opening succeeds.
  auto open = [&](const std::string& bytes, long bound) {
    WriteFile(dir.File("s.ogg"), bytes);
    return OpenOggStream(UniqueFile(std::fopen(dir.File("s.ogg").c_str(), "rb")), bound);
  };
  std::string scrambled = full;
  for (std::size_t i = 0; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
  for (const std::string& bytes : {std::string(), Bytes(5000, 9), full.substr(0, 40), scrambled}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(open(bytes, kMaxOggStreamFileBytes), nullptr);
  }
  const long size = static_cast<long>(full.size());
  // One byte under the file's size is refused and the exact size is accepted below, so the bound
  // is inclusive.
  EXPECT_EQ(open(full, size - 1), nullptr);
  std::unique_ptr<PcmStream> stream = open(full, size);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->channels, 2);
  EXPECT_EQ(stream->hertz, 22050);
  EXPECT_EQ(stream->format, 2);
}

}  // namespace
