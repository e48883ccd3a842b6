// The state store: one UTF-8 string in ./.zorvexstate, replaced whole on every save so
// that a failed or interrupted save leaves the previous file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "framework/app/bb_game.h"
#include "framework/app/text_codec.h"
#include "tests/support/temp_dir.h"

namespace {

class StateStore : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedChdir cwd{dir.Path()};
  BBGame game;
};

TEST_F(StateStore, WritesUtf8AndReadsItBack) {
  EXPECT_EQ(game.LoadState(), String());  // nothing stored yet
  EXPECT_EQ(game.SaveState(String(u"caf\u00e9|1|")), 0);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "caf\xC3\xA9|1|");
  EXPECT_EQ(game.LoadState(), String(u"caf\u00e9|1|"));

  EXPECT_EQ(game.SaveState(String()), 0);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "");
  EXPECT_EQ(game.LoadState(), String());
}

TEST_F(StateStore, ReadsFilesWrittenInUtf16) {
  WriteFile(dir.File(".zorvexstate"), std::string("\xFF\xFE" "1\0|\0", 6));
  EXPECT_EQ(game.LoadState(), String("1|"));
}

TEST_F(StateStore, KeepsTheFilesPermissionsAndLeavesNoTemporaryFiles) {
  ASSERT_EQ(game.SaveState("a"), 0);
  chmod(dir.File(".zorvexstate").c_str(), 0640);
  ASSERT_EQ(game.SaveState("b"), 0);
  struct stat st {};
  ASSERT_EQ(stat(dir.File(".zorvexstate").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(StateStore, AnUnwritableFolderReportsMinusOneAndKeepsTheOldFile) {
  if (geteuid() == 0) {
    // root writes anywhere: drop to an unprivileged user in a child to test this.
    ASSERT_EQ(game.SaveState("old|"), 0);
    chmod(dir.Path().c_str(), 0555);
    ChildResult r = RunInChild([&] {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      BBGame child;
      _exit(child.SaveState("new|") == -1 ? 0 : 1);
    });
    chmod(dir.Path().c_str(), 0755);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
  } else {
    ASSERT_EQ(game.SaveState("old|"), 0);
    chmod(dir.Path().c_str(), 0555);
    EXPECT_EQ(game.SaveState("new|"), -1);
    chmod(dir.Path().c_str(), 0755);
  }
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "old|");
}

TEST_F(StateStore, AFailingWriteReportsMinusTwoAndKeepsTheOldFile) {
  ASSERT_EQ(game.SaveState("old|"), 0);
  // A file-size limit makes the write fail part-way, as a full disk would.
  ChildResult r = RunInChild([] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    BBGame child;
    _exit(child.SaveState(String(std::string(100000, 'x'))) == -2 ? 0 : 1);
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "old|");
}

TEST_F(StateStore, AProcessKilledInTheMiddleOfASaveLeavesAWholeFile) {
  const std::string a(400000, 'a'), b(400000, 'b');
  ASSERT_EQ(game.SaveState(String(a)), 0);
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      BBGame child;
      for (int i = 0;; ++i) child.SaveState(String(i % 2 ? a : b));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string content = ReadFile(dir.File(".zorvexstate"));
    ASSERT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
  }
}

}  // namespace
