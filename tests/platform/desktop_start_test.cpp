// What the desktop platform settles before its first window: the players' own gamepad
// mappings (checked, read from the environment and a real file) and the size of the
// first window on a high-density monitor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "framework/app/text_codec.h"
#include "framework/platform/gamepad_mappings.h"
#include "framework/platform/glfw_game.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks how gamepad mapping text is accepted, refused and reported, and how large the first
// window becomes. The mapping tests climb from one line with CheckMappingLine, through whole texts
// with AddMappings, to ReadGamepadMappings, which joins a real file and the environment's text.
// The last two put usable lines in the text of a GamepadMappings and messages for the player in
// its errors, so tests compare both. Window sizes need no window or monitor, since StartWindowSize
// takes the scale and desktop size as plain numbers.
const std::string kGuid = "03000000f0b000001234000010010000";
const std::string kOtherGuid = "05000000ABCDEF000000000001000000";
// Covers a button, an axis, a hat and a platform field that names Linux. It has no newline, so
// tests that build files add their own.
const std::string kPad = kGuid + ",Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,dpup:h0.1,platform:Linux,";
// Has another GUID than kPad, and no platform field, which does not keep a line from being used.
const std::string kOtherPad = kOtherGuid + ",Other Pad,a:b2,start:b9,";

bool Contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

// Whether GLFW takes each line is checked against GLFW itself in
// gamepad_mappings_glfw_test.cpp; here, the reasons a player reads.
TEST(GamepadMappingLine, NamesWhyGlfwDropsALineOrWhatItSkipsInOne) {
  // A note does not imply a refusal: kAccept with a note means the line is still handed on
  // although part of it is faulty, while kDrop means none of it is used. kOtherPlatform carries no
  // note. The length cases sit on the limits: the padded line has exactly 1024 characters, one
  // more than the 1023 allowed, and the GUID that lost its first digit has 31.
  struct Case {
    const char* what;
    std::string line;
    MappingUse use;
    const char* note;  // part of the message; empty: none
  } cases[] = {
      {"plain mapping", kPad, MappingUse::kAccept, ""},
      {"upper-case GUID, no trailing comma", kOtherGuid + ",Pad,a:b0", MappingUse::kAccept, ""},
      {"half-axis inputs, inverted axis, fields of newer lists",
       kGuid + ",Pad,crc:1a2b,leftx:+a0,lefty:a1~,righttrigger:-a5,hint:!SDL_X:=1,", MappingUse::kAccept, ""},
      {"empty elements between commas", kGuid + ",Pad,,a:b0,,", MappingUse::kAccept, ""},
      {"another platform's line", kGuid + ",Pad,a:b0,platform:Windows,", MappingUse::kOtherPlatform, ""},
      {"half-axis output", kGuid + ",Pad,+leftx:h0.2,-leftx:h0.8,", MappingUse::kDrop,
       "\"+leftx:h0.2\" is a half-axis"},
      {"GUID of 31 digits", kGuid.substr(1) + ",Pad,a:b0,", MappingUse::kDrop, "32-digit"},
      {"line not starting with a hex digit", "g" + kGuid.substr(1) + ",Pad,a:b0,", MappingUse::kDrop,
       "32-digit"},
      {"no comma at all", kGuid, MappingUse::kDrop, "32-digit"},
      {"name without a comma after it", kGuid + ",Pad", MappingUse::kDrop, "no comma after the name"},
      {"name of 128 characters", kGuid + "," + std::string(128, 'n') + ",a:b0,", MappingUse::kDrop,
       "name longer"},
      {"longer than GLFW reads", kPad + std::string(1024 - kPad.size(), 'x'), MappingUse::kDrop,
       "longer than 1023"},
      {"GUID with a non-hex digit", kGuid.substr(0, 31) + "g,Pad,a:b0,", MappingUse::kAccept,
       "not hexadecimal"},
      {"element without a colon", kGuid + ",Pad,a:b0,junk,", MappingUse::kAccept,
       "\"junk\" is not name:value"},
      {"element with an empty name", kGuid + ",Pad,:b0,", MappingUse::kAccept, "is not name:value"},
      {"button with no number", kGuid + ",Pad,a:b,", MappingUse::kAccept, "\"a:b\" names no axis"},
      {"unknown input kind", kGuid + ",Pad,x:k3,", MappingUse::kAccept, "names no axis"},
      {"hat without its bit", kGuid + ",Pad,dpup:h0,", MappingUse::kAccept, "names no axis"},
      {"trailing garbage after a button", kGuid + ",Pad,a:b0z,", MappingUse::kAccept, "names no axis"},
      {"nothing mapped", kGuid + ",Pad,platform:Linux,", MappingUse::kAccept, "maps no button or axis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MappingVerdict verdict = CheckMappingLine(c.line);
    EXPECT_EQ(verdict.use, c.use);
    // Contains finds an empty string in any text, so expecting no message needs an exact
    // comparison.
    if (c.note[0] == '\0') {
      EXPECT_EQ(verdict.note, "");
    } else {
      EXPECT_TRUE(Contains(verdict.note, c.note)) << verdict.note;
    }
  }
}

TEST(GamepadMappingText, KeepsGoodLinesInOrderAndReportsEachBadOneByLine) {
  GamepadMappings m;
  AddMappings(
      "pads.txt",
      "# my pads\r\n\r\n" + kPad + "\r\nnot a mapping\n  " + kOtherPad + "  \n" + kGuid + ",Pad,a:q0,b:b1\n",
      m);
  EXPECT_EQ(m.text, kPad + "\n" + kOtherPad + "\n" + kGuid + ",Pad,a:q0,b:b1\n");
  ASSERT_EQ(m.errors.size(), 2u);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix.
  EXPECT_EQ(m.errors[0].rfind("frobble-blocks: gamepad mappings: pads.txt: line 4 ", 0), 0u) << m.errors[0];
  EXPECT_TRUE(Contains(m.errors[0], "line not used"));
  EXPECT_TRUE(Contains(m.errors[1], "line 6 \"a:q0\" names no axis")) << m.errors[1];
  EXPECT_TRUE(Contains(m.errors[1], "the rest of the line is used"));
}

// The community list holds lines for every platform: a Linux player hears of none of
// the others', however many, and gets every Linux line.
TEST(GamepadMappingText, OtherPlatformsLinesAreLeftOutWithoutAWord) {
  std::string list;
  for (const char* platform : {"Windows", "Mac OS X", "Android", "iOS"}) {
    // Goes past the reporting limit, so even the summary message would appear if these lines were
    // counted as faults. Each also holds a half-axis output, which would be reported on a Linux
    // line; the platform field comes after it, so the whole line has to be looked at before
    // judging.
    for (int i = 0; i < kMaxReportedMappingErrors + 2; ++i)
      list += kOtherGuid + ",Pad " + std::to_string(i) + ",a:b0,+leftx:b1,platform:" + platform + ",\n";
  }
  list += kPad + "\n";
  GamepadMappings m;
  AddMappings("gamecontrollerdb.txt", list, m);
  EXPECT_EQ(m.text, kPad + "\n");
  // The streamed errors[0] is evaluated only when the check fails, so an empty list is not
  // indexed.
  EXPECT_TRUE(m.errors.empty()) << m.errors[0];
}

TEST(GamepadMappingText, BinaryContentIsRefusedWholeAndJunkDoesNotFloodTheTerminal) {
  GamepadMappings binary;
  // The explicit length is needed because the literal starts with a zero byte and would otherwise
  // make an empty string. The good line ahead of it must be refused along with the rest.
  AddMappings("b", kPad + "\n" + std::string("\0\x01\x02", 3), binary);
  EXPECT_EQ(binary.text, "");
  ASSERT_EQ(binary.errors.size(), 1u);
  EXPECT_TRUE(Contains(binary.errors[0], "not a text file"));

  GamepadMappings junk;
  std::string content = kPad + "\n";
  for (int i = 0; i < kMaxReportedMappingErrors + 3; ++i) content += "junk\n";
  AddMappings("j", content, junk);
  EXPECT_EQ(junk.text, kPad + "\n");
  // The limit plus 3 bad lines give one message each up to the limit, then one summary that counts
  // the remaining 3.
  ASSERT_EQ(junk.errors.size(), static_cast<std::size_t>(kMaxReportedMappingErrors + 1));
  EXPECT_TRUE(Contains(junk.errors.back(), "3 more lines with faults")) << junk.errors.back();
}

TEST(GamepadMappingFile, FollowsTheConfigFolderRules) {
  // A null pointer stands for an unset variable. XDG_CONFIG_HOME counts only as an absolute path,
  // otherwise .config under HOME is used, and with neither the result is empty, meaning there is
  // no file to read.
  struct Case {
    const char* xdg;
    const char* home;
    const char* path;
  } cases[] = {
      {"/cfg", "/home/p", "/cfg/frobble-blocks/gamecontrollerdb.txt"},
      {nullptr, "/home/p", "/home/p/.config/frobble-blocks/gamecontrollerdb.txt"},
      {"", "/home/p", "/home/p/.config/frobble-blocks/gamecontrollerdb.txt"},
      {"relative/cfg", "/home/p", "/home/p/.config/frobble-blocks/gamecontrollerdb.txt"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GamepadMappingsFile(c.xdg, c.home), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

class GamepadMappingSources : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.File("gamecontrollerdb.txt");
};

TEST_F(GamepadMappingSources, TheEnvironmentComesAfterTheFileSoItWinsForTheSamePad) {
  WriteFile(file, kPad + "\n");
  // For the same GUID GLFW lets a later mapping replace an earlier one, so position in the text
  // decides which of the two applies.
  const std::string override = kGuid + ",Test Pad,a:b5,\n";
  GamepadMappings m = ReadGamepadMappings(override.c_str(), file);
  EXPECT_EQ(m.text, kPad + "\n" + override);
  EXPECT_TRUE(m.errors.empty());

  GamepadMappings none = ReadGamepadMappings(nullptr, dir.File("missing.txt"));
  EXPECT_EQ(none.text, "");
  EXPECT_TRUE(none.errors.empty()) << "a missing file is the usual case";
}

TEST_F(GamepadMappingSources, AFileThatIsNoMappingListIsReportedOnceAndTheVariableStillCounts) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    const char* fault;
  } cases[] = {
      {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0755); }, "not a regular file"},
      {"a FIFO (must not wait for a writer)", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
       "not a regular file"},
      {"binary",
       [](const std::string& p) {
         // The length of 6 keeps the two zero bytes at the end. The literal is split because E is
         // a hex digit and would be read as part of \x7f.
         WriteFile(p, std::string("\x7f"
                                  "ELF\0\0",
                                  6));
       },
       "not a text file"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh folder, since the same file name is in turn a directory, a FIFO and
    // a regular file.
    TempDir here;
    const std::string path = here.File("gamecontrollerdb.txt");
    c.make(path);
    // The variable's text has no newline at its end, and one is added.
    GamepadMappings m = ReadGamepadMappings(kOtherPad.c_str(), path);
    EXPECT_EQ(m.text, kOtherPad + "\n") << c.what;
    ASSERT_EQ(m.errors.size(), 1u) << c.what;
    EXPECT_TRUE(Contains(m.errors[0], path + ": ")) << c.what << ": " << m.errors[0];
    EXPECT_TRUE(Contains(m.errors[0], c.fault)) << c.what << ": " << m.errors[0];
  }
}

TEST_F(GamepadMappingSources, AFileLargerThanTheCapIsCutAfterItsLastWholeLineThereWithOneLine) {
  struct Case {
    const char* what;
    std::size_t bytes;  // of mapping lines before the last one
    bool cut;
  };
  const std::string line = kPad + "\n";
  // Rounds down to whole lines. A line is 96 bytes, so a cap of 1 MiB holds 10922 of them; the
  // first case writes 10921, or 1048416 bytes, and the 58 bytes of kOtherPad still fit.
  const std::size_t linesInCap = kMaxMappingFileBytes / line.size();
  const Case cases[] = {
      {"just under the cap", (linesInCap - 1) * line.size(), false},
      {"just over the cap", kMaxMappingFileBytes, true},
      {"eight times the cap", 8 * kMaxMappingFileBytes, true},
  };
  for (const Case& c : cases) {
    std::string content;
    while (content.size() < c.bytes) content += line;
    // This last line differs from the others, so finding it in the result tells whether the file
    // was read to its end or cut.
    content += kOtherPad + "\n";
    WriteFile(file, content);
    const auto start = std::chrono::steady_clock::now();
    GamepadMappings m = ReadGamepadMappings(nullptr, file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(m.text.size(), kMaxMappingFileBytes) << c.what;
    // A cut must not cost the player the lines before it: the text still starts with a complete
    // line.
    EXPECT_EQ(m.text.rfind(line, 0), 0u) << c.what << ": the lines within the cap are used";
    EXPECT_EQ(Contains(m.text, kOtherPad), !c.cut) << c.what;
    ASSERT_EQ(m.errors.size(), c.cut ? 1u : 0u) << c.what;
    if (c.cut) {
      EXPECT_TRUE(Contains(m.errors[0], file + ": larger than 1 MiB")) << m.errors[0];
    }
    EXPECT_LT(seconds, 5.0) << c.what << ": the whole file was read";
  }
}

// The cast matters where char is signed: UTF-8 bytes would be negative there and count as below
// 0x20. Bytes from 0x80 up are not reported, so the test below looks for 0x9B separately.
bool HasControlCharacters(const std::string& s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

TEST_F(GamepadMappingSources, ControlCharactersInBadLinesAndNamesAreShownEscaped) {
  // ESC ] 0 ; ... BEL retitles a terminal, ESC [ 2 J clears it.
  const std::string title = "\x1B]0;owned\x07", clear = "\x1B[2J";
  // The file name itself carries the clear sequence, so a message that names the file has to
  // escape it as well.
  const std::string strange = dir.File("pads" + clear + ".txt");
  WriteFile(strange,
            kGuid + ",Pad,a:b" + title + ",\n" + clear + "junk\n" + kGuid + ",Pad,a:b\x9B" + "2J,\n");
  GamepadMappings m = ReadGamepadMappings((kGuid + ",Pad,x:" + clear + "\n").c_str(), strange);
  // Three messages come from the file, in line order, and the fourth from the variable, which is
  // read after it. The indexes used below depend on this.
  ASSERT_EQ(m.errors.size(), 4u) << ::testing::PrintToString(m.errors);
  for (const std::string& e : m.errors) {
    EXPECT_FALSE(HasControlCharacters(e)) << e;
    // Some terminals take the single byte 0x9B as the start of a control sequence, just like ESC
    // followed by a bracket.
    EXPECT_EQ(e.find('\x9B'), std::string::npos) << "a lone C1 byte: " << e;
    EXPECT_NE(e.find("\\x1B[2J"), std::string::npos) << e;
  }
  EXPECT_NE(m.errors[0].find("a:b\\x1B]0;owned\\x07"), std::string::npos) << m.errors[0];
  EXPECT_NE(m.errors[2].find("a:b\\x9B2J"), std::string::npos) << m.errors[2];

  // UTF-8 text stays readable; its C1 controls (U+0080..U+009F) do not.
  EXPECT_EQ(ShownOnTerminal("Manette \xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAE"),
            "Manette \xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAE");
  // A tab is escaped too, both bytes of the C1 control are written out, and 0xFF, which cannot
  // occur in UTF-8, is shown as a byte. The literal is split so that the 1 is not read as a
  // further hex digit of \x9B.
  EXPECT_EQ(ShownOnTerminal("a\tb\xC2\x9B"
                            "1m\x7F\xFF"),
            "a\\x09b\\xC2\\x9B1m\\x7F\\xFF");
}

TEST(StartWindow, GrowsByTheWholeContentScaleAndStillFitsTheDesktop) {
  // The expected size is 640 x 480 times the whole part of the scale: 2.99 gives 2. The factor
  // drops until the window fits, so 3 on 1920 x 1080 becomes 2, as 1440 is higher than 1080 but
  // 960 is not. A desktop of 0 x 0 sets no limit. NAN and scales below 1 give factor 1, and a huge
  // scale stops at 16, which matters because converting 1e30 to int is undefined.
  struct Case {
    float scale;
    int desktopWidth, desktopHeight;
    WindowSize size;
  } cases[] = {
      {1.0f, 1280, 1024, {640, 480}},      {1.25f, 1920, 1080, {640, 480}},
      {2.0f, 2560, 1440, {1280, 960}},     {3.0f, 3840, 2160, {1920, 1440}},
      {2.99f, 3840, 2160, {1280, 960}},    {2.0f, 0, 0, {1280, 960}},  // desktop size unknown
      {3.0f, 1920, 1080, {1280, 960}},                                 // 1920 x 1440 would not fit
      {2.0f, 1024, 768, {640, 480}},  // even 1 x does not fit: never below 640 x 480
      {0.5f, 1280, 1024, {640, 480}},      {NAN, 1280, 1024, {640, 480}},
      {1e30f, 0, 0, {640 * 16, 480 * 16}},
  };
  for (const Case& c : cases) {
    WindowSize got = StartWindowSize(c.scale, c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(got, c.size) << "scale " << c.scale << " on " << c.desktopWidth << " x " << c.desktopHeight
                           << ": got " << got.width << " x " << got.height;
  }
}

}  // namespace
