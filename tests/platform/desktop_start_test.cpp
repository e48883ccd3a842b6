// What the desktop platform settles before its first window: the players' own gamepad
// mappings (checked, read from the environment and a real file) and the size of the
// first window on a high-density monitor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "framework/platform/gamepad_mappings.h"
#include "framework/platform/glfw_game.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kGuid = "03000000f0b000001234000010010000";
const std::string kOtherGuid = "05000000ABCDEF000000000001000000";
const std::string kPad = kGuid + ",Test Pad,a:b0,b:b1,leftx:a0,lefty:a1,dpup:h0.1,platform:Linux,";
const std::string kOtherPad = kOtherGuid + ",Other Pad,a:b2,start:b9,";

bool Contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

TEST(GamepadMappingLine, AcceptsWhatGlfwParsesAndNamesTheFaultOtherwise) {
  struct Case {
    const char* what;
    std::string line;
    const char* fault;  // part of the message; empty: accepted
  } cases[] = {
      {"plain mapping", kPad, ""},
      {"upper-case GUID, no trailing comma", kOtherGuid + ",Pad,a:b0", ""},
      {"half axes, inverted axis, fields of newer lists",
       kGuid + ",Pad,crc:1a2b,+leftx:h0.2,-leftx:h0.8,lefty:a1~,righttrigger:+a5,hint:!SDL_X:=1,", ""},
      {"empty elements between commas", kGuid + ",Pad,,a:b0,,", ""},
      {"GUID of 31 digits", kGuid.substr(1) + ",Pad,a:b0,", "32-digit"},
      {"GUID with a non-hex digit", "g" + kGuid.substr(1) + ",Pad,a:b0,", "32-digit"},
      {"no comma at all", kGuid, "32-digit"},
      {"name without a comma after it", kGuid + ",Pad", "no comma after the name"},
      {"name of 128 characters", kGuid + "," + std::string(128, 'n') + ",a:b0,", "name longer"},
      {"element without a colon", kGuid + ",Pad,a:b0,junk,", "\"junk\" is not name:value"},
      {"element with an empty name", kGuid + ",Pad,:b0,", "is not name:value"},
      {"button with no number", kGuid + ",Pad,a:b,", "\"a:b\" names no axis"},
      {"unknown input kind", kGuid + ",Pad,x:k3,", "names no axis"},
      {"hat without its bit", kGuid + ",Pad,dpup:h0,", "names no axis"},
      {"trailing garbage after a button", kGuid + ",Pad,a:b0z,", "names no axis"},
      {"nothing mapped", kGuid + ",Pad,platform:Linux,", "maps no button or axis"},
      {"longer than GLFW reads", kPad + std::string(1024 - kPad.size(), 'x'), "longer than 1023"},
  };
  for (const Case& c : cases) {
    std::string fault = CheckMappingLine(c.line);
    if (c.fault[0] == '\0') {
      EXPECT_EQ(fault, "") << c.what;
    } else {
      EXPECT_TRUE(Contains(fault, c.fault)) << c.what << ": " << fault;
    }
  }
}

TEST(GamepadMappingText, KeepsGoodLinesInOrderAndReportsEachBadOneByLine) {
  GamepadMappings m;
  AddMappings("pads.txt", "# my pads\r\n\r\n" + kPad + "\r\nnot a mapping\n  " + kOtherPad + "  \n", m);
  EXPECT_EQ(m.text, kPad + "\n" + kOtherPad + "\n");
  ASSERT_EQ(m.errors.size(), 1u);
  EXPECT_EQ(m.errors[0].rfind("frobble-blocks: gamepad mappings: pads.txt: line 4 ", 0), 0u) << m.errors[0];
  EXPECT_TRUE(Contains(m.errors[0], "line not used"));
}

TEST(GamepadMappingText, BinaryContentIsRefusedWholeAndJunkDoesNotFloodTheTerminal) {
  GamepadMappings binary;
  AddMappings("b", kPad + "\n" + std::string("\0\x01\x02", 3), binary);
  EXPECT_EQ(binary.text, "");
  ASSERT_EQ(binary.errors.size(), 1u);
  EXPECT_TRUE(Contains(binary.errors[0], "not a text file"));

  GamepadMappings junk;
  std::string content = kPad + "\n";
  for (int i = 0; i < kMaxReportedMappingErrors + 3; ++i) content += "junk\n";
  AddMappings("j", content, junk);
  EXPECT_EQ(junk.text, kPad + "\n");
  ASSERT_EQ(junk.errors.size(), static_cast<std::size_t>(kMaxReportedMappingErrors + 1));
  EXPECT_TRUE(Contains(junk.errors.back(), "3 more malformed lines")) << junk.errors.back();
}

TEST(GamepadMappingFile, FollowsTheConfigFolderRules) {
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
      {"too large",
       [](const std::string& p) {
         WriteFile(p, "");
         ASSERT_EQ(truncate(p.c_str(), static_cast<off_t>(kMaxMappingFileBytes + 1)), 0);
       },
       "larger than"},
      {"binary",
       [](const std::string& p) {
         WriteFile(p, std::string("\x7f"
                                  "ELF\0\0",
                                  6));
       },
       "not a text file"},
  };
  for (const Case& c : cases) {
    TempDir here;
    const std::string path = here.File("gamecontrollerdb.txt");
    c.make(path);
    GamepadMappings m = ReadGamepadMappings(kOtherPad.c_str(), path);
    EXPECT_EQ(m.text, kOtherPad + "\n") << c.what;
    ASSERT_EQ(m.errors.size(), 1u) << c.what;
    EXPECT_TRUE(Contains(m.errors[0], path + ": ")) << c.what << ": " << m.errors[0];
    EXPECT_TRUE(Contains(m.errors[0], c.fault)) << c.what << ": " << m.errors[0];
  }
}

TEST(StartWindow, GrowsByTheWholeContentScaleAndStillFitsTheDesktop) {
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
