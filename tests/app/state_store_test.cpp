// The state store: one UTF-8 string in ./.zorvexstate, replaced whole on every save so
// that a failed or interrupted save leaves the previous file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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
  WriteFile(dir.File(".zorvexstate"), std::string("\xFF\xFE"
                                                  "1\0|\0",
                                                  6));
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

// The child runs as an ordinary user: root reads and writes whatever the modes say.
void AsPlayer() {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
}

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// What is in the state file's place and cannot be read as state: the game plays with
// defaults, says why in one line, and never saves over it (even later, when it could).
struct Unreadable {
  const char* name;
  std::function<void(const std::string& path)> make;
};

TEST_F(StateStore, AFileThatCannotBeReadIsLeftAloneAndSaidSoOnce) {
  const std::string path = dir.File(".zorvexstate");
  const Unreadable cases[] = {
      {"root's file of mode 0600",
       [](const std::string& p) {
         WriteFile(p, "1000|");
         chmod(p.c_str(), 0600);
         if (geteuid() != 0) chmod(p.c_str(), 0);
       }},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0666); }},
      {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0777); }},
  };
  chmod(dir.Path().c_str(), 0777);
  for (const Unreadable& c : cases) {
    std::filesystem::remove_all(path);
    c.make(path);
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0) << c.name;
    ChildResult r = RunInChild([] {
      AsPlayer();
      BBGame child;
      if (child.LoadState() != String()) _exit(4);
      if (child.SaveState("0|") != -1 || child.SaveState("0|") != -1) _exit(5);
      _exit(child.StateSavesFailing() ? 0 : 6);
    });
    ASSERT_TRUE(r.exited) << c.name << (r.timedOut ? ": blocked" : ": crashed");
    EXPECT_EQ(r.status, 0) << c.name << ": 4 read something, 5 saved, 6 no failure shown";
    EXPECT_EQ(Lines(r.err), 1) << c.name << ":\n" << r.err;
    EXPECT_NE(r.err.find(".zorvexstate"), std::string::npos) << r.err;
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0) << c.name;
    EXPECT_EQ(after.st_ino, before.st_ino) << c.name << " was replaced";
    if (S_ISREG(after.st_mode)) {
      EXPECT_EQ(ReadFile(path), "1000|");
    }
  }
}

// Saves where the folder or the file say no, or a link stands in the file's place.
TEST_F(StateStore, ASymbolicLinkIsWrittenThroughWithoutSetIdBits) {
  std::filesystem::create_directory(dir.File("dotfiles"));
  WriteFile(dir.File("dotfiles/state"), "old|");
  chmod(dir.File("dotfiles/state").c_str(), 06777);
  symlink("dotfiles/state", dir.File(".zorvexstate").c_str());
  ASSERT_EQ(game.SaveState("new|"), 0);
  struct stat link {
  }, target{};
  ASSERT_EQ(lstat(dir.File(".zorvexstate").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced";
  ASSERT_EQ(stat(dir.File("dotfiles/state").c_str(), &target), 0);
  EXPECT_EQ(ReadFile(dir.File("dotfiles/state")), "new|");
  EXPECT_EQ(target.st_mode & 07777, 0666u) << "the old mode without its set-id and execute bits";
  EXPECT_EQ(game.LoadState(), String("new|"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("dotfiles")), {}), 1);

  // A link to a file not yet there: the file is made where the link points.
  std::filesystem::remove(dir.File(".zorvexstate"));
  symlink("dotfiles/later", dir.File(".zorvexstate").c_str());
  ASSERT_EQ(game.SaveState("first|"), 0);
  EXPECT_EQ(ReadFile(dir.File("dotfiles/later")), "first|");
}

TEST_F(StateStore, AReadOnlyFileStaysAndAFolderThatRefusesNewFilesIsWrittenInPlace) {
  struct Case {
    const char* name;
    mode_t folderMode, fileMode;
    int result;
    const char* content;
  };
  const Case cases[] = {
      {"read-only file in a writable folder", 0777, 0444, -1, "old|"},
      {"writable file in a folder that refuses new files", 0555, 0644, 0, "new|"},
      {"read-only file in a folder that refuses new files", 0555, 0444, -1, "old|"},
  };
  const std::string path = dir.File(".zorvexstate");
  for (const Case& c : cases) {
    chmod(dir.Path().c_str(), 0777);
    std::filesystem::remove(path);
    WriteFile(path, "old|");
    if (geteuid() == 0) chown(path.c_str(), 65534, 65534);
    chmod(path.c_str(), c.fileMode);
    chmod(dir.Path().c_str(), c.folderMode);
    ChildResult r = RunInChild([&c] {
      AsPlayer();
      BBGame child;
      _exit(child.SaveState("new|") == c.result ? 0 : 1);
    });
    chmod(dir.Path().c_str(), 0777);
    EXPECT_TRUE(r.exited && r.status == 0) << c.name << ": the save did not report " << c.result;
    EXPECT_EQ(ReadFile(path), c.content) << c.name;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.fileMode) << c.name;
  }
}

TEST_F(StateStore, TheFirstFailingSaveSaysWhyOnceAndASaveThatWorksEndsIt) {
  std::filesystem::create_directory(dir.File("open"));
  chmod(dir.File("open").c_str(), 0777);
  chmod(dir.Path().c_str(), 0555);
  ChildResult r = RunInChild([] {
    AsPlayer();
    BBGame child;
    if (child.SaveState("a|") != -1 || child.SaveState("b|") != -1 || !child.StateSavesFailing()) _exit(1);
    if (chdir("open") != 0) _exit(2);
    _exit(child.SaveState("c|") == 0 && !child.StateSavesFailing() ? 0 : 3);
  });
  chmod(dir.Path().c_str(), 0755);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0) << "1: the failing saves were not reported as failing, 3: the working one was";
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("not being saved"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(dir.File("open/.zorvexstate")), "c|");
}

TEST_F(StateStore, ASaveKilledPartWayLeavesNothingPastTheNextSave) {
  ASSERT_EQ(game.SaveState("old|"), 0);
  ChildResult r = RunInChild([] {
    rlimit limit{8, 8};  // SIGXFSZ keeps its default: the process dies in the write
    setrlimit(RLIMIT_FSIZE, &limit);
    BBGame child;
    child.SaveState(String(std::string(100000, 'x')));
  });
  ASSERT_FALSE(r.exited) << "the file-size limit did not end the save";
  auto count = [this] { return std::distance(std::filesystem::directory_iterator(dir.Path()), {}); };
  ASSERT_EQ(count(), 2) << "the killed save left no temporary file to clean up";
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "old|");
  BBGame next;
  EXPECT_EQ(next.LoadState(), String("old|"));
  EXPECT_EQ(count(), 1) << "the start did not remove the temporary file";
}

// A huge file is damaged state: read no further than the limit, at a bounded cost.
TEST_F(StateStore, AHugeFileIsTakenAsDamagedWithoutReadingItWhole) {
  {
    std::FILE* f = std::fopen(dir.File(".zorvexstate").c_str(), "wb");
    const std::string block(1 << 20, '|');
    for (int i = 0; i < 20; ++i) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
  ChildResult r = RunInChild(
      [] {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        BBGame child;
        if (child.LoadState() != String()) _exit(1);
        getrusage(RUSAGE_SELF, &after);
        _exit(after.ru_maxrss - before.ru_maxrss < 64 * 1024 ? 0 : 2);
      },
      60);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0) << "1: the content was taken as state, 2: it cost over 64 MiB";
  EXPECT_EQ(game.SaveState("0|"), 0);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "0|");
}

}  // namespace
