// The mapping checks against GLFW itself: every line the checks accept is taken by
// glfwUpdateGamepadMappings without an error, so the players' messages and GLFW agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "framework/platform/gamepad_mappings.h"

namespace {

TEST(GamepadMappingsInGlfw, AcceptedLinesRaiseNoGlfwError) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(glfwInit());
  const std::string g = "03000000f0b000001234000010010000";
  GamepadMappings m;
  AddMappings("test",
              g +
                  ",Pad One,a:b0,b:b1,x:b2,y:b3,back:b6,start:b7,guide:b8,leftshoulder:b4,"
                  "rightshoulder:b5,leftstick:b9,rightstick:b10,dpup:h0.1,dpright:h0.2,dpdown:h0.4,"
                  "dpleft:h0.8,leftx:a0,lefty:a1,rightx:a3,righty:a4~,lefttrigger:a2,righttrigger:a5,"
                  "platform:Linux,\n" +
                  g +
                  ",Pad Two,a:b0,lefttrigger:+a2,righttrigger:-a5,crc:12ab,hint:!X:=1,\n"
                  "05000000ABCDEF000000000001000000,Pad Three,a:b1,platform:Windows,\n",
              m);
  ASSERT_TRUE(m.errors.empty()) << m.errors[0];
  glfwGetError(nullptr);
  EXPECT_EQ(glfwUpdateGamepadMappings(m.text.c_str()), GLFW_TRUE);
  const char* why = nullptr;
  EXPECT_EQ(glfwGetError(&why), GLFW_NO_ERROR) << (why ? why : "");

  // The same check sees GLFW refuse a line the reader leaves out.
  const std::string shortGuid = g.substr(1) + ",Pad,a:b0,\n";
  ASSERT_FALSE(CheckMappingLine(shortGuid.substr(0, shortGuid.size() - 1)).empty());
  glfwUpdateGamepadMappings(shortGuid.c_str());
  EXPECT_NE(glfwGetError(nullptr), GLFW_NO_ERROR);
  glfwTerminate();
}

}  // namespace
