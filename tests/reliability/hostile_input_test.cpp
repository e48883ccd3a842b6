// Hostile input that the game must take without a fault: saved values at the limits of
// int with valid checksums, saves that cannot reach the disk, and forged Ogg Vorbis and
// picture files shaped like the fuzzers' findings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <string>

#include "framework/app/text_codec.h"
#include "framework/audio/sample_decoding.h"
#include "framework/graphics/image_decode.h"
#include "framework/input/key_codes.h"
#include "game/save/save_data.h"
#include "game/save/settings_slots.h"
#include "tests/game/screen_support.h"
#include "tests/reliability/read_only_folder.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace screens;

const std::string kCorpus = FROBBLE_SOURCE_DIR "/fuzz/corpus/";

void Press(GameHarness& h, int key) {
  h.HoldKey(key, 1);
  h.Frame();
}

std::string SaveFile(const SaveSettings& settings, const SaveBadges& badges, const SaveScores& scores) {
  return EncodeUtf8(BuildSaveString(settings, badges, scores, kMaxGames));
}

SaveSettings FixedUp(SaveSettings s) {
  s[10] = s[11] = 64;
  s[12] = 10;
  s[14] = 1;
  return s;
}

// ---- Saved values ----

TEST(HostileSave, ValuesAtTheLimitsOfIntLoadShowAndCycleOnTheOptionsScreen) {
  SaveSettings settings{};
  settings[Setting::kSoundMode] = INT_MAX;    // sound mode
  settings[Setting::kLeftStickY] = INT_MAX;   // left stick
  settings[Setting::kRightStickY] = INT_MIN;  // right stick
  SaveBadges badges{};
  SaveScores scores{};
  scores[10] = INT_MAX;  // Medium, the difficulty the menu shows first
  scores[11] = INT_MIN;
  scores[40] = INT_MIN;
  GameHarness h;
  WriteFile(h.dir.File(".zorvexstate"), SaveFile(FixedUp(settings), badges, scores));
  BootToMenu(h);
  MyApp& app = *h.app;
  ASSERT_EQ(app.save.settings[Setting::kSoundMode], INT_MAX);
  EXPECT_TRUE(Drew(app, "2147483647"));
  EXPECT_TRUE(Drew(app, "-2147483648"));

  Tap(h, 38, jscrh - 64);  // the gear opens the options
  h.Frame(30);
  ASSERT_TRUE(app.options.optionsOpen);
  Press(h, Key::kDown);
  Press(h, Key::kEnter);
  EXPECT_EQ(app.save.settings[Setting::kSoundMode], 0) << "(INT_MAX + 1) mod 4 steps on to 0";
  Press(h, Key::kDown);
  Press(h, Key::kDown);
  Press(h, Key::kEnter);
  EXPECT_EQ(app.save.settings[Setting::kLeftStickY], 0);
  Press(h, Key::kDown);
  Press(h, Key::kEnter);
  EXPECT_EQ(app.save.settings[Setting::kRightStickY], -1) << "C's (INT_MIN + 1) % 2";
  h.Frame(30);
}

// ---- Saves that cannot reach the disk ----

// Starts a game from the menu and plays a few seconds of it.
void PlayOn(GameHarness& h) {
  Press(h, Key::kEnter);
  h.Frame(60);
  for (int key : {Key::kLeft, Key::kZ, Key::kRight, Key::kDown}) h.HoldKey(key, 10);
  h.Frame(60);
}

TEST(SaveFaults, AFolderThatCannotBeWrittenReportsMinusOneKeepsTheFileAndPlaysOn) {
  GameHarness h;
  BootToMenu(h);
  h.app->save.Save();
  ASSERT_EQ(h.game.saveResults.back(), 0);
  h.Frame(1);
  EXPECT_FALSE(Drew(*h.app, "Scores are not being saved"));
  const std::string before = ReadFile(h.dir.File(".zorvexstate"));
  {
    ReadOnlyStateFolder readOnly(h.dir.Path());
    if (!readOnly.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
    h.app->save.scoreTable[0] = 1234;
    h.app->OnSuspend();  // saves
    h.app->OnResume();
    EXPECT_EQ(h.game.saveResults.back(), -1);
    h.Frame(1);
    EXPECT_TRUE(Drew(*h.app, "Scores are not being saved")) << "the menu does not say saves fail";
    PlayOn(h);
    EXPECT_EQ(h.app->gameMode, GameMode::kPlaying);
  }
  EXPECT_EQ(ReadFile(h.dir.File(".zorvexstate")), before);
}

TEST(SaveFaults, AWriteThatFailsPartWayReportsMinusTwoKeepsTheFileAndPlaysOn) {
  GameHarness h;
  BootToMenu(h);
  h.app->save.Save();
  const std::string before = ReadFile(h.dir.File(".zorvexstate"));
  // The file-size limit stops the write after 64 bytes, as a disk filling up would.
  ChildResult r = RunInChild([&h] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    h.app->save.scoreTable[0] = 1234;
    h.app->save.Save();
    if (h.game.saveResults.back() != -2) _exit(2);
    PlayOn(h);
    _exit(h.app->gameMode == GameMode::kPlaying ? 0 : 3);
  });
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0) << "2: the save did not report -2, 3: the game did not play on";
  EXPECT_EQ(ReadFile(h.dir.File(".zorvexstate")), before);
}

// ---- Forged sound and picture files ----

struct Pcm {
  unsigned char* data = nullptr;
  int length = 0, channels = 0, format = 0, hertz = 0;
  ~Pcm() { std::free(data); }
};

// Decodes bytes as the audio loader decodes a file named *.ogg.
bool DecodesAsOgg(const std::string& bytes, const TempDir& dir, Pcm& pcm) {
  WriteFile(dir.File("tune.ogg"), bytes);
  UniqueFile f(std::fopen(dir.File("tune.ogg").c_str(), "rb"));
  pcm.data = DecodeAudioFile("tune.ogg", f.get(), &pcm.length, &pcm.channels, &pcm.format, &pcm.hertz);
  return pcm.data != nullptr;
}

// Where the setup packet of a small stream starts: after the 58-byte first page and the
// comment packet, which for our encoder's files fits in the second page's first segments.
std::size_t SetupPacketOffset(const std::string& ogg) {
  const std::size_t page = 58;
  const auto count = static_cast<unsigned char>(ogg[page + 26]);
  std::size_t body = page + 27 + count, comment = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto segment = static_cast<unsigned char>(ogg[page + 27 + i]);
    comment += segment;
    if (segment < 255) break;
  }
  return body + comment;
}

void PutLe32(std::string& bytes, std::size_t at, unsigned value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(ForgedOgg, HeadersThatWouldOverrunTheDecoderAreRefusedAndGoodStreamsStillDecode) {
  TempDir dir;
  const std::string good = ReadFile(kCorpus + "ogg_decode/short.ogg");
  Pcm plain;
  ASSERT_TRUE(DecodesAsOgg(good, dir, plain));
  EXPECT_EQ(plain.channels, 2);
  EXPECT_GT(plain.length, 0);

  const std::size_t comment = 58 + 27 + static_cast<unsigned char>(good[58 + 26]);
  ASSERT_EQ(good.substr(comment + 1, 6), "vorbis");
  const std::size_t setup = SetupPacketOffset(good);
  ASSERT_EQ(good.substr(setup + 1, 6), "vorbis");
  ASSERT_EQ(good.substr(setup + 8, 3), "BCV") << "the first codebook's sync pattern";

  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string vendor = good, count = good, dims = good;
  PutLe32(vendor, comment + 7, 0xFFFFFFF0u);  // a vendor string longer than its packet
  const unsigned vendorLength = static_cast<unsigned char>(good[comment + 7]);
  PutLe32(count, comment + 11 + vendorLength, 0x20000001u);       // more comments than bytes
  dims[setup + 11] = dims[setup + 12] = static_cast<char>(0xFF);  // 65535 dimensions
  const Case cases[] = {
      {"vendor length", vendor},
      {"comment count", count},
      {"codebook dimensions", dims},
      {"cut in the setup header", good.substr(0, setup + 40)},
      {"fuzzer finding", ReadFile(kCorpus + "ogg_decode/regress_comment_length.ogg")},
  };
  for (const Case& c : cases) {
    Pcm pcm;
    EXPECT_FALSE(DecodesAsOgg(c.bytes, dir, pcm)) << c.name;
  }

  // A tune of the data folder cut to half: what could be decoded.
  const std::string tune = ReadFile(FROBBLE_BINARY_DIR "/data/sfx/Frobble.ogg");
  Pcm whole, cut;
  ASSERT_TRUE(DecodesAsOgg(tune, dir, whole));
  ASSERT_TRUE(DecodesAsOgg(tune.substr(0, tune.size() / 2), dir, cut));
  EXPECT_GT(cut.length, 0);
  EXPECT_LT(cut.length, whole.length);
}

TEST(ForgedPicture, OnlyWholePngFilesAreDecoded) {
  struct Case {
    const char* file;
    bool decodes;
  };
  const Case cases[] = {
      {"rgba_3x3.png", true},
      {"kesh_font.png", true},
      {"kesh_font_cut.png", false},        // cut short: no IEND
      {"regress_idat_length.png", false},  // an IDAT chunk claiming 1.5 GB
      {"regress_tga_header", false},       // stb_image would read it as a TGA picture
      {"regress_jpeg", false},
  };
  for (const Case& c : cases) {
    UniqueFile f(std::fopen((kCorpus + "image_load/" + c.file).c_str(), "rb"));
    ASSERT_TRUE(f) << c.file;
    int w = 0, h = 0, depth = 0;
    unsigned char* pixels = DecodeImageFile(f.get(), &w, &h, &depth);
    EXPECT_EQ(pixels != nullptr, c.decodes) << c.file;
    std::free(pixels);
  }
  UniqueFile f(std::fopen((kCorpus + "image_load/rgba_3x3.png").c_str(), "rb"));
  int w = 0, h = 0, depth = 0;
  unsigned char* pixels = DecodeImageFile(f.get(), &w, &h, &depth);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(depth, 4);
  std::free(pixels);
}

}  // namespace
