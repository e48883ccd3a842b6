// The behaviour fingerprint: the whole game, played through fixed readable scripts by
// the whole-game driver (windowless platform, fixed clock and seed, the real input
// device), recorded frame by frame on four channels and compared with the fingerprint
// committed beside this file, behaviour_fingerprint.txt:
//   draw    the draw list as the replay receives it (every whole record's 15 floats),
//           the background colour and the screen and image scales
//   state   the save string of the current settings, badges and scores, and the state
//           text the game last saved
//   sound   every call the game makes on its audio device, with its arguments
//           (RecordingAudio: effects, channel rate, volume and pan, tunes, pause, resume)
//   window  the window size and every window the game asked the platform for
// Floats are hashed by their bit patterns, so Debug, Release and sanitizer builds give
// the same fingerprint. A script's line holds a 64-bit digest per channel; after it,
// one character per frame (a 6-bit code of that frame's four channels) lets a failure
// name the first frame and the step where the game went another way.
//
// The fingerprint must stay equal through any change meant to leave the game as it is.
// A deliberate change of behaviour updates the file in the same commit, and the commit
// message says why it changed. To write the file instead of comparing with it:
//   FROBBLE_UPDATE_FINGERPRINT=1 ctest -R BehaviourFingerprint
// On a difference the test also writes what it saw to behaviour_fingerprint.actual.txt
// in the build folder, for a diff against the committed file.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/globals.h"
#include "game/my_app.h"
#include "game/save/save_data.h"
#include "tests/support/driver/game_driver.h"
#include "tests/support/driver/recording_audio.h"
#include "tests/support/test_game.h"

namespace {

struct Script {
  const char* name;
  std::vector<std::string> steps;
  // Calls the sound record must hold: proof that the script reached what it is about.
  std::vector<std::string> heard;
  int windowsAsked = 0;  // windows the game must ask the platform for (full screen and back)
};

// Every screen and path of the game. Each script boots a fresh game (its loading frames
// are recorded too) and starts from the menu with a fresh state store.
const Script kScripts[] = {
    {"menu",
     {"menu: wait 40, expect menu", "dial: down, down, up, up x2, hold down 40",
      "focus: left, right, right, left, wait 10", "pointer: point 100 100, wait 5, point 500 300, wait 5",
      "pad: stick 0 1, wait 30, stick 0 0, pad 9, pad 11, wait 10", "menu: expect menu"},
     {"play zorvex://data/sfx/099.wav", "play zorvex://data/sfx/096.wav"}},
    {"options",
     {"menu: wait 40, left, expect menu, return, expect options, wait 35",
      "sound: down, return, wait 5, return, wait 5, return, wait 5, return, wait 5",
      "full screen: down, return, wait 25, expect options, return, wait 25, expect options",
      "sticks: down, return, down, return, wait 5", "close: up x4, return, wait 30, expect menu",
      "again by pointer: left, return, wait 35, tap 600 150, wait 30",
      "close: up x4, return, wait 30, expect menu"},
     {"stop music", "play zorvex://data/sfx/099.wav"},
     2},
    {"play",
     {"menu: wait 40, start, wait 5, expect play", "fall: wait 90", "moves: left x3, turn, right x2, x, drop",
      "held: hold left 30, hold right 40, turn x2, drop",
      "pad: pad 0, pad 1, pad 8, pad 10, pad 11, wait 20, drop",
      "pointer: tap 320 240, drag -120 0, wait 10, drag 120 0, drag 0 150, wait 30",
      "hud: f2, wait 20, f2, f1, wait 5, f1, wait 5", "end: quit, wait 5, expect gameover, wait 150"},
     {"music zorvex://data/sfx/Frobble", "play zorvex://data/sfx/004.wav", "play zorvex://data/sfx/002.wav",
      "play zorvex://data/sfx/003.wav", "play zorvex://data/sfx/005.wav"}},
    {"clears",
     {"menu: wait 40, start, wait 5, expect play", "left side: left x4, land, left, land",
      "middle: right, land, right x3, land, right x2, land, right, land",
      "right side: right x2, land, right x2, land, right x2, land, wait 60",
      "after: wait 60, land, land, wait 30", "end: expect play, quit, wait 200, expect menu"},
     {"play zorvex://data/sfx/011.wav", "play zorvex://data/sfx/006.wav"}},
    {"pause",
     {"menu: wait 40, start, wait 30, expect play", "pause: pause, expect pause, wait 150",
      "cursor: up, down, down, up, wait 20", "resume: return, wait 20, expect play, wait 20",
      "options: options, wait 35, expect options, down, return, wait 5, return, wait 5, return, "
      "wait 5, return, up, return, wait 30, expect pause",
      "by pointer: tap 320 240, wait 30, expect pause", "quit: up x2, z, wait 150, expect menu"},
     {"pause music", "resume music", "play zorvex://data/sfx/098.wav"}},
    {"game over",
     {"menu: wait 40, down, start, wait 5, expect play", "fill: land x20, wait 2",
      "over: expect gameover, wait 120", "scores: wait 120, expect menu, wait 60",
      "new game: start, wait 5, expect play, wait 60, drop x3", "quit: quit, wait 200, expect menu"},
     {"play zorvex://data/sfx/010.wav", "stop music"}},
    {"credits",
     {"menu: wait 40, credits, wait 5, expect credits, wait 240", "back: escape, wait 40, expect menu",
      "by pointer: tap 600 240, wait 120, tap 600 240, wait 60",
      "again: right x2, return, wait 60, backspace, wait 40, expect menu"},
     {"play zorvex://data/sfx/099.wav"}},
    {"focus and window",
     {"menu: wait 40, suspend, wait 10, resume, wait 10, expect menu",
      "resize: resize 1280 1024, wait 1, expect loading, wait 30, expect menu",
      "portrait: resize 720 1280, wait 40, expect menu, resize 640 480, wait 30",
      "play: start, wait 30, expect play, suspend, wait 5, resume, wait 1, expect pause, wait 30",
      "back: return, wait 20, expect play, resize 1920 1080, wait 30, expect play",
      "full screen: f11, wait 30, f11, wait 30, expect play",
      "tiny: resize 1 1, wait 20, resize 640 480, wait 30", "quit: quit, wait 200, expect menu"},
     {"pause music", "resume music"},
     2},
};

// ---- Recording ----

// 64-bit FNV-1a over bytes.
struct Hash {
  std::uint64_t value = 14695981039346656037ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  void Int(std::int64_t v) { Bytes(&v, sizeof v); }
  void Float(float f) { Int(std::bit_cast<std::uint32_t>(f)); }
  void Text(const std::string& s) {
    Int(static_cast<std::int64_t>(s.size()));
    Bytes(s.data(), s.size());
  }
};

enum Channel { kDraw, kState, kSound, kWindow, kChannels };
constexpr const char* kChannelNames[kChannels] = {"draw", "state", "sound", "window"};

std::uint64_t DrawCode(const MyApp& app) {
  Hash h;
  h.Int(app.draw.WholeRecords());
  for (const DrawRecord& rec : app.draw.DrawnRecords()) {
    for (const float f : rec.Floats()) h.Float(f);
  }
  for (float f : {app.draw.backgroundRed, app.draw.backgroundGreen, app.draw.backgroundBlue, app.draw.backgroundAlpha,
                  app.draw.screenScaleX, app.draw.screenScaleY, app.banks.imageScale, jscrw, jscrh}) {
    h.Float(f);
  }
  return h.value;
}

std::uint64_t StateCode(const MyApp& app, const String& stored) {
  Hash h;
  h.Text(BuildSaveString(app.save.settings, app.save.badges, app.save.scoreTable, MaxGames).ToLatin1());
  h.Text(stored.ToLatin1());
  return h.value;
}

std::uint64_t WindowCode(const TestGame& game) {
  Hash h;
  h.Int(game.deviceWidth);
  h.Int(game.deviceHeight);
  for (const TestGame::WindowRequest& r : game.windowRequests) {
    for (int v : {r.width, r.height, r.red, r.green, r.blue, r.fullscreen ? 1 : 0}) h.Int(v);
  }
  return h.value;
}

// What one script's play recorded.
struct Record {
  std::vector<std::array<std::uint64_t, kChannels>> frames;
  std::vector<std::string> steps;   // the step of each frame
  std::vector<std::string> sounds;  // the sound calls of each frame
  std::string sound;                // every sound call, for the script's `heard` checks
  std::size_t windowsAsked = 0;
};

class Recorder : public DriverObserver {
 public:
  explicit Recorder(RecordingAudio& audio) : audio_(audio) {}
  void OnFrame(long long frame, const std::string& step, const MyApp& app, const TestGame& game,
               const String& stored) override {
    const std::string calls = audio_.Take();
    record.sound += calls;
    Hash sound;
    sound.Text(calls);
    record.frames.push_back({DrawCode(app), StateCode(app, stored), sound.value, WindowCode(game)});
    record.steps.push_back(step);
    record.sounds.push_back(calls);
    record.windowsAsked = game.windowRequests.size();
    if (frame != static_cast<long long>(record.frames.size())) skipped = true;
  }
  Record record;
  bool skipped = false;  // the driver's frame count and the frames seen here disagreed

 private:
  RecordingAudio& audio_;
};

// ---- The fingerprint file ----

// One script's fingerprint: digests of the whole run per channel, and a character per
// frame.
struct Print {
  int frames = 0;
  std::array<std::uint64_t, kChannels> digests{};
  std::string codes;
};

constexpr char kCodeChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kCodesPerLine = 100;

Print PrintOf(const Record& r) {
  Print p;
  p.frames = static_cast<int>(r.frames.size());
  std::array<Hash, kChannels> whole;
  for (const auto& frame : r.frames) {
    Hash both;
    for (int c = 0; c < kChannels; ++c) {
      whole[static_cast<std::size_t>(c)].Int(static_cast<std::int64_t>(frame[static_cast<std::size_t>(c)]));
      both.Int(static_cast<std::int64_t>(frame[static_cast<std::size_t>(c)]));
    }
    p.codes += kCodeChars[both.value % 64];
  }
  for (int c = 0; c < kChannels; ++c)
    p.digests[static_cast<std::size_t>(c)] = whole[static_cast<std::size_t>(c)].value;
  return p;
}

std::string Hex(std::uint64_t v) {
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// A script's name in the file: its spaces as dashes.
std::string FileName(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = c == ' ' ? '-' : c;
  return out;
}

std::string FileText(const std::map<std::string, Print>& prints) {
  std::ostringstream out;
  out << "# Behaviour fingerprint of the game, written by behaviour_fingerprint_test.cpp\n"
         "# (FROBBLE_UPDATE_FINGERPRINT=1). A change of behaviour updates it in the same commit,\n"
         "# and the commit message says why.\n"
         "# script NAME frames N draw HEX state HEX sound HEX window HEX\n"
         "# NAME FIRST-FRAME CODES: one character per frame\n";
  for (const auto& [name, p] : prints) {
    out << "script " << name << " frames " << p.frames;
    for (int c = 0; c < kChannels; ++c)
      out << ' ' << kChannelNames[c] << ' ' << Hex(p.digests[static_cast<std::size_t>(c)]);
    out << '\n';
    for (std::size_t at = 0; at < p.codes.size(); at += kCodesPerLine)
      out << name << ' ' << at + 1 << ' ' << p.codes.substr(at, kCodesPerLine) << '\n';
  }
  return out.str();
}

// Reads the file back; a malformed line is reported in `error`.
std::map<std::string, Print> ParseFile(std::istream& in, std::string& error) {
  std::map<std::string, Print> prints;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first, name, word;
    words >> first;
    if (first == "script") {
      Print p;
      words >> name >> word >> p.frames;
      for (int c = 0; c < kChannels && words; ++c) {
        std::string hex;
        words >> word >> hex;
        if (word == kChannelNames[c])
          p.digests[static_cast<std::size_t>(c)] = std::strtoull(hex.c_str(), nullptr, 16);
        else
          words.setstate(std::ios::failbit);
      }
      if (!words) error += "line " + std::to_string(n) + " ";
      prints[name] = p;
      continue;
    }
    std::size_t at = 0;
    std::string codes;
    words >> at >> codes;
    if (!words || prints.count(first) == 0 || at != prints[first].codes.size() + 1)
      error += "line " + std::to_string(n) + " ";
    else
      prints[first].codes += codes;
  }
  return prints;
}

// What differs between the committed print and this run's, or "" when nothing does.
std::string Differences(const std::string& name, const Print& want, const Print& got, const Record& r) {
  std::string channels;
  for (int c = 0; c < kChannels; ++c) {
    if (want.digests[static_cast<std::size_t>(c)] != got.digests[static_cast<std::size_t>(c)])
      channels += std::string(channels.empty() ? "" : ", ") + kChannelNames[c];
  }
  if (channels.empty() && want.frames == got.frames && want.codes == got.codes) return "";
  std::ostringstream out;
  const bool one = !channels.empty() && channels.find(',') == std::string::npos;
  out << "script '" << name << "': " << (channels.empty() ? "the frame codes" : channels)
      << (one ? " differs" : " differ");
  if (want.frames != got.frames)
    out << "; " << got.frames << " frames played, the fingerprint has " << want.frames;
  std::vector<std::size_t> differing;
  const std::size_t common = std::min(want.codes.size(), got.codes.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (want.codes[i] != got.codes[i]) differing.push_back(i);
  }
  if (differing.empty()) {
    out << "; every frame's code matches (a 6-bit code can miss a change)";
    if (common < got.codes.size()) out << "; first frame past the fingerprint's end: " << common + 1;
  } else {
    const std::size_t first = differing.front();
    out << "; first differing frame " << first + 1 << " of " << got.frames << ", in step '" << r.steps[first]
        << "'; " << differing.size() << (differing.size() == 1 ? " frame differs" : " frames differ");
    if (channels.find("sound") != std::string::npos) {
      out << "; this run's sound calls on that frame:\n"
          << (r.sounds[first].empty() ? "(none)\n" : r.sounds[first]);
    }
  }
  return out.str();
}

std::string FingerprintPath() {
  return std::string(FROBBLE_SOURCE_DIR) + "/tests/game/behaviour_fingerprint.txt";
}

bool Updating() {
  const char* update = std::getenv("FROBBLE_UPDATE_FINGERPRINT");
  return update != nullptr && std::string(update) == "1";
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// ---- The test ----

class BehaviourFingerprint : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 0); }

  // Plays every script; checks the scripts did what they claim.
  void PlayAll() {
    RecordingAudio audio;
    Recorder recorder(audio);
    GameDriver driver;
    driver.SetAudio(&audio);
    driver.SetObserver(&recorder);
    for (const Script& s : kScripts) {
      recorder.record = Record{};
      audio.Take();
      const std::string fault = driver.PlaySteps(s.steps, 20000);
      EXPECT_EQ(fault, "") << "script '" << s.name << "'";
      EXPECT_FALSE(recorder.skipped) << "script '" << s.name << "'";
      for (const std::string& call : s.heard) {
        EXPECT_NE(recorder.record.sound.find(call), std::string::npos)
            << "script '" << s.name << "' never made the call '" << call << "'";
      }
      EXPECT_EQ(recorder.record.windowsAsked, static_cast<std::size_t>(s.windowsAsked))
          << "script '" << s.name << "': windows asked of the platform";
      records[FileName(s.name)] = recorder.record;
      prints[FileName(s.name)] = PrintOf(recorder.record);
    }
  }

  std::map<std::string, Record> records;
  std::map<std::string, Print> prints;
};

TEST_F(BehaviourFingerprint, EqualsTheCommittedOne) {
  PlayAll();
  if (HasFailure()) return;
  if (Updating()) {
    WriteFile(FingerprintPath(), FileText(prints));
    GTEST_SKIP() << "wrote " << FingerprintPath();
  }
  std::ifstream in(FingerprintPath());
  ASSERT_TRUE(in.good()) << "no fingerprint at " << FingerprintPath()
                         << "; write one with FROBBLE_UPDATE_FINGERPRINT=1";
  std::string error;
  const std::map<std::string, Print> committed = ParseFile(in, error);
  ASSERT_EQ(error, "") << "malformed lines in " << FingerprintPath();
  bool same = committed.size() == prints.size();
  for (const auto& [name, print] : prints) {
    const auto it = committed.find(name);
    if (it == committed.end()) {
      ADD_FAILURE() << "script '" << name << "' has no fingerprint";
      same = false;
      continue;
    }
    const std::string diff = Differences(name, it->second, print, records[name]);
    if (!diff.empty()) ADD_FAILURE() << diff;
    same = same && diff.empty();
  }
  EXPECT_EQ(committed.size(), prints.size()) << "the fingerprint holds scripts that no longer run";
  if (!same) {
    const std::string actual = std::string(FROBBLE_BINARY_DIR) + "/behaviour_fingerprint.actual.txt";
    WriteFile(actual, FileText(prints));
    ADD_FAILURE() << "this run's fingerprint is in " << actual << "; if the change is meant, update the "
                  << "committed file (FROBBLE_UPDATE_FINGERPRINT=1) and say why in the commit message";
  }
}

}  // namespace
