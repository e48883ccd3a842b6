// The mapping checks against GLFW itself, line by line: a pad made up for GLFW's Linux
// joystick code (the device folder, the device and its queries answered here, in place
// of the C library's) lets the test see whether GLFW took a line, by the name GLFW then
// gives the pad. Every line the checks pass on must be one GLFW takes, and every line
// they leave out one it drops.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/eventfd.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "framework/platform/gamepad_mappings.h"
#include "tests/support/temp_dir.h"

namespace fake_pad {

std::string folder;  // stands for /dev/input while set: holds one entry, "event0"
int fd = -1;         // the made-up device, once GLFW opened it

constexpr int kButtons = 16;
constexpr int kAxes = 6;  // ABS_X .. ABS_RZ, and one hat (ABS_HAT0X/Y)

void SetBit(void* bits, int bit) {
  static_cast<unsigned char*>(bits)[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
}

// The evdev queries GLFW makes of a device; -1 for any other.
int Answer(unsigned long request, void* out) {
  const unsigned nr = _IOC_NR(request), size = _IOC_SIZE(request);
  if (_IOC_TYPE(request) != 'E') return -1;
  if (nr >= 0x40 && nr < 0x40 + ABS_CNT) {  // EVIOCGABS
    input_absinfo info{};
    info.minimum = -32768;
    info.maximum = 32767;
    std::memcpy(out, &info, sizeof info);
    return 0;
  }
  if (nr == _IOC_NR(EVIOCGID)) {
    const input_id id{BUS_USB, 0xABCD, 0xEF01, 0x0111};
    std::memcpy(out, &id, sizeof id);
    return 0;
  }
  std::memset(out, 0, size);
  if (nr == _IOC_NR(EVIOCGNAME(0))) {
    std::strncpy(static_cast<char*>(out), "Made-up Pad", size - 1);
  } else if (nr == 0x20) {
    SetBit(out, EV_KEY);
    SetBit(out, EV_ABS);
  } else if (nr == 0x20 + EV_KEY) {
    for (int b = 0; b < kButtons; ++b) SetBit(out, BTN_GAMEPAD + b);
  } else if (nr == 0x20 + EV_ABS) {
    for (int a = 0; a < kAxes; ++a) SetBit(out, ABS_X + a);
    SetBit(out, ABS_HAT0X);
    SetBit(out, ABS_HAT0Y);
  } else {
    return -1;
  }
  return static_cast<int>(size);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace fake_pad

// The C library's calls GLFW's joystick code makes, seen first here.
extern "C" DIR* opendir(const char* name) {
  static auto real = fake_pad::Next<DIR* (*)(const char*)>("opendir");
  if (!fake_pad::folder.empty() && std::strcmp(name, "/dev/input") == 0)
    return real(fake_pad::folder.c_str());
  return real(name);
}

extern "C" int open(const char* path, int flags, ...) {
  static auto real = fake_pad::Next<int (*)(const char*, int, ...)>("open");
  if (!fake_pad::folder.empty() && std::strcmp(path, "/dev/input/event0") == 0) {
    // Reads find nothing waiting, as on a pad nobody touches.
    fake_pad::fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fake_pad::fd;
  }
  va_list args;
  va_start(args, flags);
  const int mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, int) : 0;
  va_end(args);
  return real(path, flags, mode);
}

extern "C" int ioctl(int fd, unsigned long request, ...) {
  static auto real = fake_pad::Next<int (*)(int, unsigned long, ...)>("ioctl");
  va_list args;
  va_start(args, request);
  void* out = va_arg(args, void*);
  va_end(args);
  if (fd >= 0 && fd == fake_pad::fd) return fake_pad::Answer(request, out);
  return real(fd, request, out);
}

namespace {

const std::string kGuid = "03000000cdab000001ef000011010000";  // what GLFW makes of the pad's ids

class GamepadMappingsInGlfw : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    fake_pad::folder = dir.File("input");
    ASSERT_EQ(mkdir(fake_pad::folder.c_str(), 0755), 0);
    WriteFile(fake_pad::folder + "/event0", "");
    ASSERT_TRUE(glfwInit());
    ASSERT_TRUE(glfwJoystickPresent(GLFW_JOYSTICK_1));
    ASSERT_STREQ(glfwGetJoystickGUID(GLFW_JOYSTICK_1), kGuid.c_str());
  }
  void TearDown() override {
    glfwTerminate();
    fake_pad::folder.clear();
    fake_pad::fd = -1;
  }

  // Whether GLFW takes the line: a mapping known to be taken goes first, so that the
  // pad's name afterwards tells which of the two GLFW holds.
  bool GlfwTakes(const std::string& line) {
    glfwUpdateGamepadMappings((kGuid + ",Known,a:b0,\n").c_str());
    EXPECT_STREQ(glfwGetGamepadName(GLFW_JOYSTICK_1), "Known");
    glfwUpdateGamepadMappings((line + "\n").c_str());
    const char* name = glfwGetGamepadName(GLFW_JOYSTICK_1);
    return name && std::strcmp(name, "Candidate") == 0;
  }

  TempDir dir;
};

TEST_F(GamepadMappingsInGlfw, TheChecksPassOnExactlyTheLinesGlfwTakes) {
  const std::string head = kGuid + ",Candidate,";
  struct Case {
    const char* what;
    std::string line;
    MappingUse use;
  } cases[] = {
      {"every element",
       head + "a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,guide:b8,leftshoulder:b4,rightshoulder:b5,"
              "leftstick:b9,rightstick:b10,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,"
              "lefty:a1,rightx:a3,righty:a4~,lefttrigger:a2,righttrigger:a5,platform:Linux,",
       MappingUse::kAccept},
      {"half-axis inputs", head + "lefttrigger:+a2,righttrigger:-a5,a:b0", MappingUse::kAccept},
      {"fields of newer lists", head + "crc:1a2b,a:b0,hint:!SDL_X:=1,sdk>=:2.0.16,", MappingUse::kAccept},
      {"upper-case GUID", "03000000CDAB000001EF000011010000,Candidate,a:b1", MappingUse::kAccept},
      {"unknown input and no colon", head + "a:q0,junk,b:b1,", MappingUse::kAccept},
      {"nothing mapped", head + "platform:Linux,", MappingUse::kAccept},
      {"empty elements", head + ",,a:b0,,", MappingUse::kAccept},
      {"half-axis output", head + "a:b0,+leftx:h0.2,-leftx:h0.8,", MappingUse::kDrop},
      {"half-axis output after an unknown input", head + "a:q0,-leftx:b1,", MappingUse::kDrop},
      {"Windows line", head + "a:b0,platform:Windows,", MappingUse::kOtherPlatform},
      {"Mac OS X line", head + "a:b0,platform:Mac OS X,", MappingUse::kOtherPlatform},
      {"lower-case linux", head + "a:b0,platform:linux,", MappingUse::kOtherPlatform},
      {"GUID of 31 digits", kGuid.substr(1) + ",Candidate,a:b0,", MappingUse::kDrop},
      {"no comma after the name", head.substr(0, head.size() - 1), MappingUse::kDrop},
      {"name of 128 characters", kGuid + "," + std::string(128, 'n') + ",a:b0,", MappingUse::kDrop},
      {"longer than GLFW reads", head + "a:b0," + std::string(1024 - head.size() - 5, 'x'),
       MappingUse::kDrop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(CheckMappingLine(c.line).use, c.use);
    GamepadMappings m;
    AddMappings("test", c.line, m);
    const bool passedOn = !m.text.empty();
    EXPECT_EQ(passedOn, c.use == MappingUse::kAccept);
    EXPECT_EQ(GlfwTakes(c.line), passedOn);
    // A dropped line is reported in one line; another platform's goes without a word.
    if (c.use == MappingUse::kDrop) {
      EXPECT_EQ(m.errors.size(), 1u);
    } else if (c.use == MappingUse::kOtherPlatform) {
      EXPECT_TRUE(m.errors.empty());
    }
  }
}

}  // namespace
