// The player's settings file: the parser over good and bad lines, the key and pad button
// name tables against the platform's key translation, the manual page, the example file
// and the README against the parser, the bindings and volumes as the input and audio
// parts apply them, and the file's guards (not a regular file, too large, missing).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "framework/audio/audio_module.h"
#include "framework/input/key_codes.h"
#include "framework/input/key_names.h"
#include "framework/platform/key_translation.h"
#include "game/app/player_settings.h"
#include "game/app/sounds.h"
#include "game/globals.h"
#include "game/save/settings_slots.h"
#include "tests/support/driver/recording_audio.h"
#include "tests/support/game_harness.h"
#include "tests/support/temp_dir.h"

namespace {

// The key-name round trip tries 0 up to and including this value, so a key code above it would
// never reach TransKey there.
constexpr int kGlfwKeyLast = 348;  // GLFW_KEY_LAST: the platform never passes a higher key

// Finds the position of a setting in kBindableActions, which is also its slot in
// PlayerSettings::bindings. An unknown name fails the test but still returns 0, so the caller goes
// on with a valid index.
std::size_t Index(const char* setting) {
  for (std::size_t i = 0; i < kBindableActions.size(); ++i) {
    if (std::string(kBindableActions[i].setting) == setting) return i;
  }
  ADD_FAILURE() << "no setting " << setting;
  return 0;
}

// Flattens the settings into one string so that a failed comparison prints both sides readably.
// With("turn", {'T'}, {2}) becomes "turn keys 84 buttons 2; music 100 effects 100". Keys and
// buttons stay in their stored order, so two bindings with the same keys in another order compare
// as different.
std::string Describe(const PlayerSettings& s) {
  std::ostringstream out;
  for (std::size_t i = 0; i < s.bindings.size(); ++i) {
    // An action without a binding of its own leaves no trace here, which is how "up =" can equal a
    // plain PlayerSettings{}.
    if (!s.bindings[i]) continue;
    out << kBindableActions[i].setting << " keys";
    for (int k : s.bindings[i]->keys) out << ' ' << k;
    out << " buttons";
    for (int b : s.bindings[i]->buttons) out << ' ' << b;
    out << "; ";
  }
  out << "music " << s.musicVolume << " effects " << s.effectsVolume;
  return out.str();
}

// Builds the result expected from a single good binding line: one slot filled, the other slots
// empty and both volumes at their default. Leaving out the buttons means the line names no pad
// button.
PlayerSettings With(const char* setting, std::vector<int> keys, std::vector<int> buttons = {}) {
  PlayerSettings s;
  s.bindings[Index(setting)] = ActionBinding{std::move(keys), std::move(buttons)};
  return s;
}

PlayerSettings Volumes(int music, int effects) {
  PlayerSettings s;
  s.musicVolume = music;
  s.effectsVolume = effects;
  return s;
}

// Parses one line per case, so a reported line number must be 1. A bad line has to leave the
// settings wholly at their defaults: "left = J, Lefty" must not bind J although that name is good.
TEST(SettingsParser, EachLineIsAppliedOrReportedAndIgnoredOnItsOwn) {
  struct Case {
    // A std::string rather than a char pointer, because the NUL case passes its length of 10
    // explicitly. As a C string it would end after "left = J", which is a good line, and the case
    // would test nothing.
    std::string line;
    std::string problem;  // a part of the one reported line; empty for a good line
    PlayerSettings result;
  } cases[] = {
      {"left = J", "", With("left", {Key::kJ})},
      {"turn = T, pad:X", "", With("turn", {'T'}, {2})},
      {"  turn_other=  x ,  Keypad4 ,pad:rightbumper", "", With("turn_other", {Key::kX, 100}, {5})},
      {"back = pad:Start, Escape", "", With("back", {Key::kEscape}, {7})},
      {"confirm = Return, Shift, Control, GraveAccent", "", With("confirm", {13, 16, 17, 192})},
      {"up =", "", PlayerSettings{}},  // an empty list keeps the default
      {"music_volume = 0", "", Volumes(0, 100)},
      {"effects_volume = 37", "", Volumes(100, 37)},
      {"# left = J", "", PlayerSettings{}},
      {"; left = J", "", PlayerSettings{}},
      {"", "", PlayerSettings{}},
      {"   \t", "", PlayerSettings{}},
      {"speed = 3", "unknown setting 'speed'", PlayerSettings{}},
      {"= J", "unknown setting ''", PlayerSettings{}},
      {"Left = J", "unknown setting 'Left'", PlayerSettings{}},
      {"left = Lefty", "unknown key name 'Lefty'", PlayerSettings{}},
      {"left = J, Lefty", "unknown key name 'Lefty'", PlayerSettings{}},
      {"turn = pad:Z", "unknown pad button 'pad:Z'", PlayerSettings{}},
      {"turn = pad:", "unknown pad button 'pad:'", PlayerSettings{}},
      {"back = F4", "'F4' is a hot key", PlayerSettings{}},
      {"right = f11", "'f11' is a hot key", PlayerSettings{}},
      {"left = J,,L", "an empty name in the list", PlayerSettings{}},
      {"left = J,", "an empty name in the list", PlayerSettings{}},
      {"left = ,", "an empty name in the list", PlayerSettings{}},
      {"music_volume = 101", "out of range", PlayerSettings{}},
      {"music_volume = -1", "out of range", PlayerSettings{}},
      {"effects_volume = 99999999999999", "out of range", PlayerSettings{}},
      {"music_volume = loud", "not a whole number", PlayerSettings{}},
      {"music_volume = 50%", "not a whole number", PlayerSettings{}},
      {"effects_volume = 5.5", "not a whole number", PlayerSettings{}},
      {"effects_volume =", "not a whole number", PlayerSettings{}},
      {"left J", "not a 'name = value' line", PlayerSettings{}},
      {"[keys]", "no [sections]", PlayerSettings{}},
      {std::string("left = J\0L", 10), "NUL", PlayerSettings{}},
      {"left = " + std::string(300, 'J'), "longer than", PlayerSettings{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> problems;
    const PlayerSettings got = ParsePlayerSettings(c.line, "settings.conf", problems);
    EXPECT_EQ(Describe(got), Describe(c.result));
    // The streamed front() is evaluated only when the expectation fails, that is when there is at
    // least one problem, so an empty list is not read.
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      // Must stop the test on a mismatch, since the checks below index problems[0].
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_TRUE(problems[0].starts_with("settings.conf:1: ")) << problems[0];
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
      EXPECT_TRUE(problems[0].ends_with("; line ignored")) << problems[0];
    }
  }
}

TEST(SettingsParser, LinesAreNumberedAndTheLastLineForASettingCounts) {
  const std::string text =
      "# my keys\r\n"
      "left = J\r\n"
      "left = Lefty\n"  // 3: bad, J stays
      "\n"
      "music_volume = 20\n"
      "music_volume = 30\n"
      "up = Q\n"
      "up =\n"   // back to the default
      "bogus\n"  // 9
      "right = L\n"
      "left = K\n"
      "turn = T";  // no newline at the end
  std::vector<std::string> problems;
  const PlayerSettings got = ParsePlayerSettings(text, "/home/p/settings.conf", problems);
  // "left" goes J, then stays J past the bad line, then becomes K. The music volume ends at 30,
  // the later of its two lines. "up" is missing here because its empty line takes the earlier Q
  // back.
  PlayerSettings want = Volumes(30, 100);
  want.bindings[Index("left")] = ActionBinding{{Key::kK}, {}};
  want.bindings[Index("right")] = ActionBinding{{Key::kL}, {}};
  want.bindings[Index("turn")] = ActionBinding{{'T'}, {}};
  EXPECT_EQ(Describe(got), Describe(want));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_TRUE(problems[0].starts_with("/home/p/settings.conf:3: unknown key name")) << problems[0];
  EXPECT_TRUE(problems[1].starts_with("/home/p/settings.conf:9: not a 'name = value' line")) << problems[1];
}

// Checks the name tables in both directions, then holds the key names against what TransKey gives
// over the whole key range. A new key in the translation needs a name or a place among the hot
// keys, or this fails.
TEST(KeyNames, EveryNameRoundTripsAndNamesExactlyTheKeysThePlatformGives) {
  for (auto [table, what] : {std::pair{KeyNames(), "key"}, std::pair{PadButtonNames(), "pad button"}}) {
    std::set<int> codes;
    for (const KeyName& k : table) {
      SCOPED_TRACE(std::string(what) + " " + k.name);
      // insert reports false for a code already seen. Two names for one code could not both
      // survive the trip back through NameOfCode.
      EXPECT_TRUE(codes.insert(k.code).second) << "a second name for code " << k.code;
      EXPECT_EQ(CodeOfName(table, k.name), k.code);
      EXPECT_STREQ(NameOfCode(table, k.code), k.name);
      std::string lower = k.name;
      // Names must be found whatever their case. The unsigned char parameter matters because
      // tolower is undefined for negative values other than EOF.
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return std::tolower(c); });
      EXPECT_EQ(CodeOfName(table, lower), k.code);
    }
  }
  // Every code the platform's key translation gives has one name, the hot keys excepted;
  // every named code comes from some physical key.
  std::set<int> translated;
  for (int glfwKey = 0; glfwKey <= kGlfwKeyLast; ++glfwKey) {
    // A result of 0 means the key has no translation, so it is kept out of the set.
    if (TransKey(glfwKey) != 0) translated.insert(TransKey(glfwKey));
  }
  for (const KeyName& hot : HotKeyNames()) {
    // Erasing serves two ends: a count of 1 proves that the platform really gives the hot key, and
    // the removal lets the set be compared with the named codes below, where hot keys must not
    // appear.
    EXPECT_EQ(translated.erase(hot.code), 1u) << hot.name;
    EXPECT_EQ(NameOfCode(KeyNames(), hot.code), nullptr) << hot.name;
  }
  std::set<int> named;
  for (const KeyName& k : KeyNames()) named.insert(k.code);
  // Equality of the sets catches both a key the player could press but not name and a name no key
  // can produce.
  EXPECT_EQ(named, translated);
  std::set<int> buttons;
  for (const KeyName& b : PadButtonNames()) buttons.insert(b.code);
  EXPECT_EQ(buttons, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(CodeOfName(KeyNames(), "Nope"), -1);
  // 14 is the first code past the named buttons. Comparable relies on this null result to drop
  // such buttons.
  EXPECT_EQ(NameOfCode(PadButtonNames(), 14), nullptr);
}

// ---- The documents against the parser ----

std::string SourceFile(const std::string& relative) {
  return ReadFile(std::string(FROBBLE_SOURCE_DIR) + "/" + relative);
}

// Splits at \n and drops it. A final newline adds no empty line, so "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The names of the list under ".SS <title>": the lines between .nh and .hy.
std::multiset<std::string> ManPageList(const std::string& page, const std::string& title) {
  // A multiset keeps repeats, so a name listed twice in the page differs from the table, where a
  // set would hide it.
  std::multiset<std::string> names;
  const std::vector<std::string> lines = Lines(page);
  auto at = std::find(lines.begin(), lines.end(), ".SS " + title);
  // A missing heading gives an empty list, which then fails against the name table instead of
  // passing unnoticed.
  if (at == lines.end()) return names;
  at = std::find(at, lines.end(), ".nh");
  for (++at; at != lines.end() && *at != ".hy"; ++at) {
    std::istringstream words(*at);
    for (std::string word; words >> word;) {
      // The page separates names with commas, so "Left," has to become "Left" before it can match.
      if (word.ends_with(',')) word.pop_back();
      names.insert(word);
    }
  }
  return names;
}

std::multiset<std::string> TableNames(std::span<const KeyName> table) {
  std::multiset<std::string> names;
  for (const KeyName& k : table) names.insert(k.name);
  return names;
}

TEST(SettingsDocs, TheManPageListsExactlyTheKeyAndPadButtonNames) {
  const std::string page = SourceFile("packaging/frobble-blocks.6");
  EXPECT_EQ(ManPageList(page, "Key names"), TableNames(KeyNames()));
  EXPECT_EQ(ManPageList(page, "Pad button names"), TableNames(PadButtonNames()));
}

// The binding without the pad buttons that no name reaches (the back action's logical
// button 14, which no pad layout sets), sorted.
ActionBinding Comparable(ActionBinding b) {
  // Applied to both sides of the comparison. A parsed binding comes from names and has no such
  // button, so in practice this trims the default side. Sorting makes the order in which a
  // document lists the keys irrelevant.
  std::erase_if(b.buttons, [](int button) { return NameOfCode(PadButtonNames(), button) == nullptr; });
  std::sort(b.keys.begin(), b.keys.end());
  std::sort(b.buttons.begin(), b.buttons.end());
  return b;
}

// `text` names every setting at its default, and nothing else, without a problem.
void ExpectEverySettingAtItsDefault(const std::string& text, const std::string& source) {
  std::vector<std::string> problems;
  const PlayerSettings parsed = ParsePlayerSettings(text, source, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  for (std::size_t i = 0; i < kBindableActions.size(); ++i) {
    SCOPED_TRACE(kBindableActions[i].setting);
    // Guards the dereference below. The assertion returns from this helper alone, so the calling
    // test still goes on to its next document.
    ASSERT_TRUE(parsed.bindings[i].has_value()) << source << " does not give it";
    const ActionBinding got = Comparable(*parsed.bindings[i]);
    const ActionBinding want = Comparable(Input::DefaultBinding(kBindableActions[i].action));
    EXPECT_EQ(got.keys, want.keys);
    EXPECT_EQ(got.buttons, want.buttons);
  }
  // A volume has no unset state: a text without the line would parse to 100 just the same. The
  // text itself is searched for that reason, and the newline keeps "= 1000" from matching.
  for (const char* volume : {kMusicVolumeSetting, kEffectsVolumeSetting}) {
    EXPECT_NE(text.find(std::string(volume) + " = 100\n"), std::string::npos) << source << ": " << volume;
  }
  EXPECT_EQ(parsed.musicVolume, kFullVolume);
  EXPECT_EQ(parsed.effectsVolume, kFullVolume);
}

TEST(SettingsDocs, TheExampleFileAndTheManPageGiveEverySettingAtItsDefault) {
  // The example's settings are its "# name = value" lines with the # taken away.
  std::string example;
  for (const std::string& line : Lines(SourceFile("packaging/settings.conf"))) {
    // "# name = value" loses its first two characters and is parsed as a real setting. Prose in
    // the example file that starts with "# " and contains " = " would be taken for a setting too,
    // and reported as a problem.
    if (line.starts_with("# ") && line.find(" = ") != std::string::npos) example += line.substr(2) + "\n";
  }
  ExpectEverySettingAtItsDefault(example, "the example file");

  // The manual page gives each as ".B name = default" in its SETTINGS section.
  std::string page;
  bool inSettings = false;
  for (std::string line : Lines(SourceFile("packaging/frobble-blocks.6"))) {
    // Each section heading switches the flag, so lines after the next .SH no longer count.
    if (line.starts_with(".SH")) inSettings = line == ".SH SETTINGS";
    if (!inSettings || !line.starts_with(".B ") || line.find(" = ") == std::string::npos) continue;
    // The page writes a minus as \-, which the parser would not know. One character is erased, the
    // backslash, so the minus stays and the search moves on to the next pair.
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
    page += line.substr(3) + "\n";
  }
  ExpectEverySettingAtItsDefault(page, "the manual page");

  const std::string readme = SourceFile("README.md");
  // The README is checked for the names alone, not for their defaults. The backquotes on both
  // sides keep `turn_other` from standing in for `turn`.
  for (const BindableAction& a : kBindableActions)
    EXPECT_NE(readme.find("`" + std::string(a.setting) + "`"), std::string::npos) << a.setting;
  for (const char* volume : {kMusicVolumeSetting, kEffectsVolumeSetting})
    EXPECT_NE(readme.find("`" + std::string(volume) + "`"), std::string::npos) << volume;
}

// ---- Bindings and volumes as the game applies them ----

struct Probe {
  int code;    // a key code, or kJoyBaseCode + button for pad 0
  int action;  // actions.h
  int player;  // -1 the keyboard alone
  // Whether PlayKey must give a nonzero answer for this code, action and player.
  bool acts;
};

// The code under which a pad 0 button is pressed in the harness: Pad(2) is the button that "pad:X"
// names.
constexpr int Pad(int button) {
  return kJoyBaseCode + button;
}

// A binding replaces the action's whole default list: with "turn = T, pad:X", Z and Space no
// longer turn. A code bound to one action must also stop serving another, so L moves right and is
// not kButtonC, while C still is. "left = J" names no pad button, so Pad(8) does nothing for left.
TEST(SettingsBindings, BoundKeysActForTheirActionsAndLeaveEveryOtherDefault) {
  struct Case {
    const char* text;
    std::vector<Probe> probes;
  } cases[] = {
      {"turn = T, pad:X\nleft = J\nright = L\n",
       {{'T', Action::kButtonA, 0, true},
        {Key::kZ, Action::kButtonA, 0, false},
        {Key::kSpace, Action::kButtonA, 0, false},
        {Key::kJ, Action::kLeft, 0, true},
        {Key::kJ, Action::kButtonA, 0, false},
        {Key::kLeft, Action::kLeft, 0, false},
        {Key::kL, Action::kRight, 0, true},
        {Key::kL, Action::kButtonC, 0, false},
        {Key::kRight, Action::kRight, 0, false},
        {Pad(2), Action::kButtonA, 0, true},
        {Pad(2), Action::kButtonA, -1, false},
        {Pad(2), Action::kButtonC, 0, false},
        {Pad(0), Action::kButtonA, 0, false},
        {Key::kC, Action::kButtonC, 0, true},
        {Key::kK, Action::kButtonB, 0, true},
        {Key::kEscape, Action::kBack, 0, true},
        {Pad(8), Action::kLeft, 0, false}}},
      {"back = Q, pad:Y\n",
       {{'Q', Action::kBack, 0, true},
        {'Q', Action::kBack, -1, true},
        {'Q', Action::kPadBack, 0, true},
        {Key::kEscape, Action::kBack, 0, false},
        {Pad(3), Action::kPadBack, 0, true},
        {Pad(3), Action::kButtonD, 0, false},
        {Pad(6), Action::kPadBack, 0, false}}},
      {"left =\nup = Keypad8\n",
       {{Key::kLeft, Action::kLeft, 0, true},
        {Key::kA, Action::kLeft, 0, true},
        {104, Action::kUp, 0, true},
        {Key::kUp, Action::kUp, 0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh harness per case, so bindings from the case before cannot answer a probe.
    GameHarness h;
    std::vector<std::string> problems;
    h.app->input.ApplyBindings(ParsePlayerSettings(c.text, "test", problems));
    // A misspelt name in the case text would leave the defaults in force and make the probes below
    // misleading, so it ends the test here.
    ASSERT_TRUE(problems.empty()) << problems.front();
    for (const Probe& p : c.probes) {
      SCOPED_TRACE("code " + std::to_string(p.code) + " action " + std::to_string(p.action) + " player " +
                   std::to_string(p.player));
      h.KeyDown(p.code);
      EXPECT_EQ(h.app->input.PlayKey(p.action, 0, p.player) != 0, p.acts);
      // Release and end of update both have to happen before the next probe. Otherwise the hit of
      // T could still count for kButtonA when Z is probed for the same action, and Z would seem
      // bound.
      h.KeyUp(p.code);
      h.input->EndUpdate();  // the hit is gone too
    }
  }
}

TEST(SettingsBindings, OnCreateReadsTheFileReportsEachBadLineAndAppliesTheGoodOnes) {
  GameHarness h;
  const std::string path = h.dir.File("settings.conf");
  WriteFile(path, "left = J\nleft = Nope\nturn = T\nmusic_volume = 400\n\x1b[2J = 1\n");
  // Has to be set before Start, which reads the file. It is cleared straight afterwards, ahead of
  // the checks, so that later tests do not pick up this path.
  PlayerSettingsFile = path;
  testing::internal::CaptureStderr();
  h.Start();
  const std::string err = testing::internal::GetCapturedStderr();
  PlayerSettingsFile.clear();
  // The whole output is compared, so an extra line, a report on a good line or a changed order
  // fails as well.
  EXPECT_EQ(err, "frobble-blocks: " + path + ":2: unknown key name 'Nope'; line ignored\n" +
                     "frobble-blocks: " + path +
                     ":4: volume '400' is out of range (0 to 100); line ignored\n" +
                     "frobble-blocks: " + path + ":5: unknown setting '\\x1B[2J'; line ignored\n");
  h.KeyDown(Key::kJ);
  EXPECT_NE(h.app->input.PlayKey(Action::kLeft, 0, 0), 0);
  h.KeyUp(Key::kJ);
  // Lets an update pass after J is released, before the next key is tried.
  h.Frame();
  h.KeyDown('T');
  EXPECT_NE(h.app->input.PlayKey(Action::kButtonA, 0, 0), 0);
}

// The device log gives volumes as the bits of a float: 3f800000 is 1, 3f000000 is 0.5 and 3e800000
// is 0.25. An effect asked at 0.5 with effects at 50 comes out as 0.5 * 50 / 100 = 0.25, and music
// at 25 gives 0.25 as well.
TEST(SettingsVolumes, EffectsAndMusicAreScaledAndFullVolumeLeavesTheCallsAsTheyWere) {
  struct Case {
    int music, effects;
    float asked;             // the effect's own volume
    std::string effectLine;  // the channel volume the device is given
    std::string musicLine;   // the music channel's volume after a tune starts; empty: none set
  } cases[] = {
      {100, 100, 0.5f, "volume channel 1 3f000000", ""},
      {0, 100, 1.0f, "volume channel 1 3f800000", "music volume 00000000"},
      {100, 50, 0.5f, "volume channel 1 3e800000", ""},
      {25, 0, 1.0f, "volume channel 1 00000000", "music volume 3e800000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.effects));
    RecordingAudio device;
    SetAudioDevice(&device);
    SaveSettings settings{};
    settings[Setting::kSoundMode] = SoundMode::kAll;
    GameAudio audio(settings);
    audio.SetVolumes(c.music, c.effects);
    audio.LoadSFX(Sfx::kTurn1);
    // Throws away the calls made by loading, so the next Take holds those of the effect.
    device.Take();
    audio.PlaySFX(Sfx::kTurn1, 1.0f, c.asked);
    EXPECT_NE(device.Take().find(c.effectLine + "\n"), std::string::npos);
    audio.PlayTune("Frobble", 1);
    const std::string tune = device.Take();
    EXPECT_NE(tune.find("sfx/Frobble.ogg flags 1"), std::string::npos) << tune;
    if (c.musicLine.empty()) {
      // At full music volume no volume call may be made at all. The effect's own volume line was
      // already taken above and cannot trip this search.
      EXPECT_EQ(tune.find("volume"), std::string::npos) << tune;
    } else {
      // The volume must be the last call, after the tune has started.
      EXPECT_TRUE(tune.ends_with(c.musicLine + "\n")) << tune;
    }
    // The device is a local of this pass, so its pointer is withdrawn before it goes out of scope.
    // The checks above do not return early, so this is reached even when one fails.
    SetAudioDevice(nullptr);
  }
}

// ---- The file ----

TEST(SettingsFile, AFileThatCannotBeReadGivesTheDefaultsAndOneLine) {
  TempDir dir;
  WriteFile(dir.File("good.conf"), "music_volume = 5\n");
  // Built from good lines of 17 bytes until the size passes the limit: for 64 KiB that is 3856
  // lines, 65552 bytes. Since the content is good, a volume of 5 in the result would betray that
  // the file was read after all.
  std::string large;
  while (large.size() <= kSettingsFileLimit) large += "music_volume = 5\n";
  WriteFile(dir.File("large.conf"), large);
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did not look
  // at the file type first could hang here. If the FIFO were not made, the case would look like a
  // missing file.
  ASSERT_EQ(mkfifo(dir.File("fifo.conf").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder.conf"));
  std::filesystem::create_symlink(dir.File("good.conf"), dir.File("link.conf"));
  struct Case {
    const char* name;
    std::string problem;  // empty: read without a word
    // 5 shows that the file's content was applied, 100 that the defaults stood.
    int musicVolume;
  } cases[] = {
      {"missing.conf", "", 100},
      {"good.conf", "", 5},
      {"link.conf", "", 5},  // a link to a regular file is read through
      {"large.conf", "larger than 64 KiB, not read; playing with the default settings", 100},
      {"fifo.conf", "not a regular file, not read; playing with the default settings", 100},
      {"folder.conf", "not a regular file, not read; playing with the default settings", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    const PlayerSettings got = ReadPlayerSettings(dir.File(c.name), problems);
    EXPECT_EQ(got.musicVolume, c.musicVolume);
    if (c.problem.empty()) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_EQ(problems.size(), 1u);
      // A problem with the file as a whole names the path without a line number, unlike those from
      // the parser.
      EXPECT_EQ(problems[0], dir.File(c.name) + ": " + c.problem);
    }
  }
}

// The two values are passed in, so the test does not touch the environment. A relative or empty
// first value falls back to .config under the home directory, and with no absolute home either the
// path is empty.
TEST(SettingsFile, ThePathFollowsTheBaseDirectoryRules) {
  struct Case {
    // Null stands for an unset variable, which is a separate case from an empty one.
    const char* xdg;
    const char* home;
    std::string path;
  } cases[] = {
      {"/cfg", "/home/p", "/cfg/frobble-blocks/settings.conf"},
      {"cfg", "/home/p", "/home/p/.config/frobble-blocks/settings.conf"},
      {"", "/home/p", "/home/p/.config/frobble-blocks/settings.conf"},
      {nullptr, "/home/p", "/home/p/.config/frobble-blocks/settings.conf"},
      {nullptr, "home", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayerSettingsPath(c.xdg, c.home), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
