// The runtime-error path and console output, each run in a child process: status and
// exact output, and no waiting on standard input (the child's input never ends).
#include <gtest/gtest.h>

#include <csignal>

#include "framework/app/bb_game.h"
#include "framework/app/errors.h"
#include "framework/platform/app.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_game.h"

namespace {

// Both streams are compared as well as the status, so a quit that printed even an empty report
// would not pass.
TEST(Errors, AnEmptyMessageQuitsWithStatusZeroAndPrintsNothing) {
  ChildResult r = RunInChild([] { Error(""); });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(Errors, AMessageIsReportedAndEndsWithStatus255WithoutReadingInput) {
  ChildResult r = RunInChild([] { Error("Image frame outside surface"); });
  ASSERT_TRUE(r.exited) << "timed out: " << r.timedOut;
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Zorvex Runtime Error : Image frame outside surface\n\n");
}

TEST(Errors, TheReportNarrowsTheMessageToItsLowBytes) {
  // U+0141 loses its high byte 0x01 and leaves 0x41, the letter A, so the report shows a different
  // letter and not a replacement mark.
  ChildResult r = RunInChild([] { Error(String(u"caf\u00e9 \u0141")); });
  ASSERT_TRUE(r.exited);
  // é keeps its byte (printed as UTF-8 again); U+0141 narrows to 0x41.
  EXPECT_EQ(r.out, "Zorvex Runtime Error : caf\xC3\xA9 A\n\n");
}

TEST(Errors, FatalSignalsAreReportedByName) {
  struct Case {
    int signal;
    const char* message;
  } cases[] = {
      {SIGSEGV, "Memory access violation"},
      {SIGILL, "Illegal instruction"},
      {SIGFPE, "Floating point exception"},
  };
  for (const Case& c : cases) {
    ChildResult r = RunInChild([&] {
      // The handlers go in inside the child, which leaves the signal handling of the test run
      // itself as it was.
      InstallSignalHandlers();
      std::raise(c.signal);
    });
    // A process ended by the signal itself would not count as exited, so this needs the handler to
    // turn the signal into an ordinary exit with 255.
    ASSERT_TRUE(r.exited) << c.message;
    EXPECT_EQ(r.status, 255) << c.message;
    EXPECT_EQ(r.out, std::string("Zorvex Runtime Error : ") + c.message + "\n\n");
  }
  // SIGTERM stands for the signals without a name of their own. This only looks up text, so it
  // needs no child.
  EXPECT_EQ(SignalMessage(SIGTERM), String("Unknown signal"));
}

TEST(Errors, PrintWritesUtf8LinesAndStopsAtACodeUnitZero) {
  ChildResult r = RunInChild([] {
    Print(String(u"\u00e9\u20ac"));
    // The length 5 is given because the literal would otherwise end at its zero. Print still stops
    // there, yet ends the line: "ab" and a newline.
    Print(String(std::u16string(u"ab\0cd", 5)));
    DebugLog("x");
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.out, "\xC3\xA9\xE2\x82\xAC\nab\nx\n");
}

class Throwing : public BBGameDelegate {
 public:
  // What is thrown is a pointer to a heap object, so a handler that catches the object by
  // reference would not match it.
  void UpdateGame() override { throw new ThrowableObject(); }
};

TEST(Errors, AnExceptionEscapingAHookIsReportedAsUncaught) {
  ChildResult r = RunInChild([] {
    TestGame game;
    Throwing delegate;
    game.SetDelegate(&delegate);
    game.StartGame();
    game.UpdateGame();
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Zorvex Runtime Error : Uncaught Zorvex Exception\n\n");
}

TEST(Errors, ASecondApplicationIsRefused) {
  ChildResult r = RunInChild([] {
    TestGame game;
    _game = &game;
    new App();
    // The first App has to succeed in silence: the exact output below leaves room for one report
    // only, the second one's.
    new App();
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "Zorvex Runtime Error : App has already been created\n\n");
}

}  // namespace
