// The state store: one UTF-8 string in ./.zorvexstate, replaced whole on every save so
// that a failed or interrupted save leaves the previous file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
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
#include <map>
#include <random>
#include <thread>

#include "framework/app/bb_game.h"
#include "framework/app/state_file.h"
#include "framework/app/text_codec.h"
#include "tests/support/temp_dir.h"

namespace {

// The store uses a path relative to the current folder, so each test runs inside a fresh folder of
// its own. The member order matters: cwd takes its path from dir and is destroyed before it, so
// the folder object outlives the change of directory.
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

  // An empty state is written as an empty file, not by deleting the file. LoadState gives the same
  // empty string for both, so the file has to be read separately to tell them apart.
  EXPECT_EQ(game.SaveState(String()), 0);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "");
  EXPECT_EQ(game.LoadState(), String());
}

TEST_F(StateStore, ReadsFilesWrittenInUtf16) {
  // The length 6 is needed because the zeros would end the text early: two bytes of little-endian
  // byte-order mark, then '1' and '|' as two bytes each.
  WriteFile(dir.File(".zorvexstate"), std::string("\xFF\xFE"
                                                  "1\0|\0",
                                                  6));
  EXPECT_EQ(game.LoadState(), String("1|"));
}

TEST_F(StateStore, KeepsAnExistingFilesModeAndLeavesNoTemporaryFiles) {
  // For a new file the mode is 0666 less the umask bits: 022 gives 0644 and 027 gives 0640. For an
  // existing file the umask must have no effect, so 0666 stays 0666 even under 077.
  struct Case {
    int oldMode;  // -1: no file yet
    mode_t umask;
    mode_t mode;
  };
  const Case cases[] = {
      {-1, 022, 0644},    // a new file: the umask applies
      {-1, 027, 0640},    //
      {0640, 022, 0640},  // an existing file keeps its mode, whatever the umask
      {0664, 022, 0664},  // shared with the group
      {0666, 077, 0666},  //
      {0600, 0, 0600},    //
  };
  const std::string path = dir.File(".zorvexstate");
  // The umask can be read only by setting it, so this call both clears it and keeps the old value
  // to put back at the end.
  const mode_t before = umask(0);
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    if (c.oldMode >= 0) {
      WriteFile(path, "old|");
      // Creating a file is subject to the umask but chmod is not, so the mode is set exactly here,
      // after the content is in.
      chmod(path.c_str(), static_cast<mode_t>(c.oldMode));
    }
    umask(c.umask);
    EXPECT_EQ(game.SaveState("b"), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << std::oct << "old " << c.oldMode << ", umask " << c.umask;
    // One entry means the state file stands alone; a temporary file left by the save would make it
    // two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  }
  umask(before);
}

TEST_F(StateStore, AnUnwritableFolderReportsMinusOneAndKeepsTheOldFile) {
  if (geteuid() == 0) {
    // root writes anywhere: drop to an unprivileged user in a child to test this.
    ASSERT_EQ(game.SaveState("old|"), 0);
    chmod(dir.Path().c_str(), 0555);
    ChildResult r = RunInChild([&] {
      // The group has to change first, since a process that has given up root may no longer change
      // it. Status 3 marks a failed setup, apart from the 1 of a wrong result.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      BBGame child;
      // An exit status cannot carry -1 (it would arrive as 255), so the comparison is made in the
      // child and only its outcome is passed back. _exit also skips the exit handlers and static
      // destructors copied from the test process.
      _exit(child.SaveState("new|") == -1 ? 0 : 1);
    });
    // The folder is opened again before the checks, so a failing ASSERT cannot leave behind a
    // folder whose entries cannot be removed.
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
    // By default SIGXFSZ kills the process. Ignored, it lets the write past the limit return an
    // error, which is what SaveState has to report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    BBGame child;
    // 100000 characters against a limit of 8 bytes: the failure comes in the write and not when
    // the file is opened, hence -2 and not the -1 of a refused folder.
    _exit(child.SaveState(String(std::string(100000, 'x'))) == -2 ? 0 : 1);
  });
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "old|");
}

TEST_F(StateStore, AProcessKilledInTheMiddleOfASaveLeavesAWholeFile) {
  // Each string repeats one letter and both have the same length, so a file mixed from two saves,
  // or cut short, equals neither of them.
  const std::string a(400000, 'a'), b(400000, 'b');
  ASSERT_EQ(game.SaveState(String(a)), 0);
  // The fixed seed repeats the same series of delays on every run, though where in a save each
  // kill lands still depends on scheduling.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      BBGame child;
      // The loop has no end, so only the kill stops the child. It starts with b over the a already
      // stored and alternates, so every save changes the whole content.
      for (int i = 0;; ++i) child.SaveState(String(i % 2 ? a : b));
    }
    // Waits from 2000 to 21999 microseconds, so that the kills fall at different stages of the
    // saves.
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
    kill(pid, SIGKILL);
    // Once the child has been waited for it can write no more, so the read below sees the file's
    // final state.
    waitpid(pid, nullptr, 0);
    std::string content = ReadFile(dir.File(".zorvexstate"));
    // On failure only the size is printed, not 400000 characters.
    ASSERT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
  }
}

// The child runs as an ordinary user: root reads and writes whatever the modes say.
void AsPlayer() {
  // When the tests already run without root, nothing changes and the child keeps the user it has.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
}

// Counts newline characters: an empty text gives 0, and a last line without its newline is not
// counted.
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
         // Without root the child owns the file it has to fail on, and 0600 would let it read.
         // Mode 0 shuts out the owner too.
         if (geteuid() != 0) chmod(p.c_str(), 0);
       }},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0666); }},
      {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0777); }},
  };
  // The folder is open to all, so the folder's permissions would allow a new file to be renamed
  // into place. The refusal has to come from the store itself.
  chmod(dir.Path().c_str(), 0777);
  for (const Unreadable& c : cases) {
    std::filesystem::remove_all(path);
    c.make(path);
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0) << c.name;
    ChildResult r = RunInChild([] {
      AsPlayer();
      BBGame child;
      // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A load
      // that waited would show up as "blocked" below instead of as a status.
      if (child.LoadState() != String()) _exit(4);
      // The second save checks that the refusal lasts. With the load that makes three failures,
      // and the line count below still allows only one message.
      if (child.SaveState("0|") != -1 || child.SaveState("0|") != -1) _exit(5);
      _exit(child.StateSavesFailing() ? 0 : 6);
    });
    ASSERT_TRUE(r.exited) << c.name << (r.timedOut ? ": blocked" : ": crashed");
    EXPECT_EQ(r.status, 0) << c.name << ": 4 read something, 5 saved, 6 no failure shown";
    EXPECT_EQ(Lines(r.err), 1) << c.name << ":\n" << r.err;
    EXPECT_NE(r.err.find(".zorvexstate"), std::string::npos) << r.err;
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0) << c.name;
    // A save that renamed a new file into place would change the inode number, even if the new
    // file had the same content and mode.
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
  // 06777 is both set-id bits and every permission for all. Without the set-id bits 0777 is left,
  // and without the execute bits 0666, the value checked below.
  chmod(dir.File("dotfiles/state").c_str(), 06777);
  // A relative link target is resolved from the folder that holds the link, not from the current
  // folder; here the two are the same.
  symlink("dotfiles/state", dir.File(".zorvexstate").c_str());
  ASSERT_EQ(game.SaveState("new|"), 0);
  struct stat link {
  }, target{};
  // lstat describes the link itself, while stat further down follows it to the file. Both are
  // needed to show that the link stayed and that its target changed.
  ASSERT_EQ(lstat(dir.File(".zorvexstate").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link was replaced";
  ASSERT_EQ(stat(dir.File("dotfiles/state").c_str(), &target), 0);
  EXPECT_EQ(ReadFile(dir.File("dotfiles/state")), "new|");
  EXPECT_EQ(target.st_mode & 07777, 0666u) << "the old mode without its set-id and execute bits";
  EXPECT_EQ(game.LoadState(), String("new|"));
  // The count is taken in the target's folder, where a temporary file for the real file would be
  // left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("dotfiles")), {}), 1);

  // A link to a file not yet there: the file is made where the link points.
  std::filesystem::remove(dir.File(".zorvexstate"));
  symlink("dotfiles/later", dir.File(".zorvexstate").c_str());
  ASSERT_EQ(game.SaveState("first|"), 0);
  EXPECT_EQ(ReadFile(dir.File("dotfiles/later")), "first|");
}

TEST_F(StateStore, AReadOnlyFileStaysAndAFolderThatRefusesNewFilesIsWrittenInPlace) {
  // Putting a new file in place needs write permission on the folder, and writing in place needs
  // it on the file. The first row is the special one: the folder would allow a replacement, but
  // the file's read-only mode is respected and the save reports -1.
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
    // The case before may have left its folder mode in force if it ended early, and the old file
    // can be removed only from a writable folder.
    chmod(dir.Path().c_str(), 0777);
    std::filesystem::remove(path);
    WriteFile(path, "old|");
    // Under root the file is given to the user the child becomes, so the owner's bits decide: 0644
    // lets the child write, 0444 does not.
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
  // This folder has to be made before its parent is closed to new entries. It stays open to all,
  // so the child can save in it later.
  std::filesystem::create_directory(dir.File("open"));
  chmod(dir.File("open").c_str(), 0777);
  chmod(dir.Path().c_str(), 0555);
  ChildResult r = RunInChild([] {
    AsPlayer();
    BBGame child;
    // Two failures in a row, so that the single line counted below proves the message is not
    // repeated for each failed save.
    if (child.SaveState("a|") != -1 || child.SaveState("b|") != -1 || !child.StateSavesFailing()) _exit(1);
    // The state path is relative, so changing folder moves the same game object to a place where
    // saving works. That success has to clear the failing flag.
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
    // Any write beyond 8 bytes raises the signal and leaves the temporary file half made, with no
    // chance for the process to tidy up.
    rlimit limit{8, 8};  // SIGXFSZ keeps its default: the process dies in the write
    setrlimit(RLIMIT_FSIZE, &limit);
    BBGame child;
    child.SaveState(String(std::string(100000, 'x')));
  });
  ASSERT_FALSE(r.exited) << "the file-size limit did not end the save";
  auto count = [this] { return std::distance(std::filesystem::directory_iterator(dir.Path()), {}); };
  // Two entries, the state file and the temporary one, are the starting condition for the clean-up
  // check below. Without it that check could pass with nothing to remove.
  ASSERT_EQ(count(), 2) << "the killed save left no temporary file to clean up";
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "old|");
  BBGame next;
  // Loading is enough to clean up: no save comes between this call and the count of one.
  EXPECT_EQ(next.LoadState(), String("old|"));
  EXPECT_EQ(count(), 1) << "the start did not remove the temporary file";
}

// A huge file is damaged state: read no further than the limit, at a bounded cost.
TEST_F(StateStore, AHugeFileIsTakenAsDamagedWithoutReadingItWhole) {
  {
    std::FILE* f = std::fopen(dir.File(".zorvexstate").c_str(), "wb");
    const std::string block(1 << 20, '|');
    // Twenty blocks of 1 MiB make a file of 20 MiB.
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
        // On Linux ru_maxrss is a peak counted in KiB, so 64 * 1024 stands for 64 MiB and the
        // difference is how far loading raised the peak.
        _exit(after.ru_maxrss - before.ru_maxrss < 64 * 1024 ? 0 : 2);
      },
      60);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0) << "1: the content was taken as state, 2: it cost over 64 MiB";
  // A damaged file may be replaced, unlike one that could not be read: saving works at once and
  // the file shrinks to two bytes.
  EXPECT_EQ(game.SaveState("0|"), 0);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "0|");
}

// ---- Links that someone else could have planted ----

constexpr uid_t kPlayer = 1000, kOther = 2000;

// LinkRefusal works on plain owner and mode numbers, so these cases need neither real links nor
// root. In 0775 and 0757 the group or the others have the write bit. In a sticky folder such as
// 01777 an entry can be renamed or removed only by its owner, the folder's owner or root.
TEST(LinkRule, FollowsOnlyLinksOfThePlayerOrRootWhereNoOtherUserCanChangeThem) {
  struct Case {
    uid_t link, folder;
    mode_t mode;
    uid_t user;
    const char* refusal;  // part of the reason; empty: followed
  };
  const Case cases[] = {
      {kPlayer, kPlayer, 0755, kPlayer, ""},
      {kPlayer, kPlayer, 0700, kPlayer, ""},
      {0, kPlayer, 0755, kPlayer, ""},   // root's link in the player's folder
      {kPlayer, 0, 0755, kPlayer, ""},   // the player's link in root's folder
      {kPlayer, 0, 01777, kPlayer, ""},  // sticky: only the player may replace it
      {kPlayer, kOther, 01777, kPlayer, ""},
      {0, 0, 0700, 0, ""},  // root's own
      {0, 0, 01777, 0, ""},
      {kOther, kPlayer, 0755, kPlayer, "link belongs to another user (uid 2000)"},
      {kOther, 0, 01777, kPlayer, "link belongs to another user"},
      {kPlayer, 0, 01777, 0, "link belongs to another user (uid 1000)"},  // root and the player's link
      {kPlayer, kPlayer, 0775, kPlayer, "other users can write"},
      {kPlayer, kPlayer, 0757, kPlayer, "other users can write"},
      {kPlayer, 0, 0777, kPlayer, "other users can write"},
      {0, 0, 01777, kPlayer, "other users can write"},  // root's link in a sticky folder: not the player's
      {0, 0, 0777, 0, "other users can write"},
      {kPlayer, kOther, 0755, kPlayer, "folder that holds the link belongs to another user (uid 2000)"},
      {0, kOther, 0700, 0, "belongs to another user"},
  };
  for (const Case& c : cases) {
    const std::string why = LinkRefusal(c.link, c.folder, c.mode, c.user);
    // An expected refusal need only contain the given words, but a link to be followed must give
    // no reason at all.
    EXPECT_TRUE(c.refusal[0] ? why.find(c.refusal) != std::string::npos : why.empty())
        << std::oct << "link of " << std::dec << c.link << " in a folder of " << c.folder << " mode "
        << std::oct << c.mode << " followed by " << std::dec << c.user << ": \"" << why << "\"";
  }
}

// Runs `body` in a child as `uid` (and its group), so that root can be any player.
ChildResult AsUser(uid_t uid, const std::function<void()>& body) {
  return RunInChild([&] {
    // The change of user is skipped when the process already is that user. A body may return
    // instead of calling _exit, and its caller then expects status 0.
    if (uid != geteuid() && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(3);
    body();
  });
}

void Own(const std::string& path, uid_t uid) {
  // lchown changes the link itself, where chown would change the file it points at. A failing
  // ASSERT here leaves only this helper; the test that called it goes on.
  ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path;
}

// Every name in `folder` with its content ("" for what is not a regular file).
std::map<std::string, std::string> Listing(const std::string& folder) {
  // The map sorts by name, so two listings can be compared whatever order the directory gives its
  // entries in.
  std::map<std::string, std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names[entry.path().filename().string()] =
        entry.is_regular_file() && !entry.is_symlink() ? ReadFile(entry.path()) : "";
  }
  return names;
}

// A game run as `player` in `play`, whose .zorvexstate is a link toward victim/target:
// the player's own file beside a leftover temporary file and a backup. A link that
// someone else could have planted is neither read nor saved through, nothing of the
// player's is touched, and the one line says why; a safe one is written through.
TEST(PlantedLink, IsNeitherReadNorWrittenThroughAndTheFilesItPointsAtStay) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  // Two unprivileged users are needed: one plays, and the other owns the links the player must not
  // follow.
  constexpr uid_t kNobody = 65534, kStranger = 65533;
  struct Case {
    const char* name;
    uid_t player;
    mode_t playMode;
    uid_t playOwner, linkOwner;
    std::string link;  // from play/
    bool followed;
  };
  const Case cases[] = {
      {"root; a stranger's link in a folder open to all", 0, 0777, 0, kNobody, "../victim/target", false},
      {"root; its own link in a folder open to all", 0, 0777, 0, 0, "../victim/target", false},
      {"root; its own link in a sticky folder", 0, 01777, 0, 0, "../victim/target", true},
      {"root; the player's link in the player's folder", 0, 0755, kNobody, kNobody, "../victim/target",
       false},
      {"root; its own link, then a stranger's in a folder open to all", 0, 0755, 0, 0, "../open/next", false},
      {"root; its own link through a stranger's link to a folder", 0, 0755, 0, 0, "../open/folder/target",
       false},
      {"a player; a stranger's link in a sticky folder", kNobody, 01777, 0, kStranger, "../victim/target",
       false},
      {"a player; root's link in a sticky folder", kNobody, 01777, 0, 0, "../victim/target", false},
      {"a player; their own link in a sticky folder", kNobody, 01777, 0, kNobody, "../victim/target", true},
      {"a player; their own link in a folder the group may write", kNobody, 0775, kNobody, kNobody,
       "../victim/target", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string play = dir.File("play"), victim = dir.File("victim"), open = dir.File("open");
    for (const std::string& folder : {play, victim, open}) std::filesystem::create_directory(folder);
    WriteFile(victim + "/target", "precious|");
    WriteFile(victim + "/target.frobble-saving.Ab12Cd", "left by a killed save");
    WriteFile(victim + "/target.backup", "a copy");
    for (const std::string& file :
         {victim, victim + "/target", victim + "/target.frobble-saving.Ab12Cd", victim + "/target.backup"})
      Own(file, c.player);
    // The mode given when a folder is created is cut by the umask, so opening it to all takes a
    // separate chmod.
    chmod(open.c_str(), 0777);
    ASSERT_EQ(symlink("../victim/target", (open + "/next").c_str()), 0);
    // This link stands in the middle of a path: "../open/folder/target" ends in an ordinary file,
    // so a check of the last name alone would miss it.
    ASSERT_EQ(symlink("../victim", (open + "/folder").c_str()), 0);
    Own(open + "/next", kStranger);
    Own(open + "/folder", kStranger);
    ASSERT_EQ(symlink(c.link.c_str(), (play + "/.zorvexstate").c_str()), 0);
    Own(play + "/.zorvexstate", c.linkOwner);
    Own(play, c.playOwner);
    chmod(play.c_str(), c.playMode);
    // Taken once owners, modes and links are all in place, so any difference afterwards comes from
    // the game.
    const auto victimBefore = Listing(victim), playBefore = Listing(play);

    ChildResult r = AsUser(c.player, [&] {
      if (chdir(play.c_str()) != 0) _exit(2);
      BBGame game;
      const String loaded = game.LoadState();
      const int saved = game.SaveState("new|");
      // The line holds what was loaded, the save's result and the failing flag: "precious| 0 0"
      // when the link is followed, " -1 1" when it is refused. The body then returns, because
      // _exit would drop text that printf still holds in its buffer.
      std::printf("%s %d %d\n", EncodeUtf8(loaded).c_str(), saved, game.StateSavesFailing() ? 1 : 0);
    });
    ASSERT_TRUE(r.exited && r.status == 0) << r.status << r.err;
    if (c.followed) {
      EXPECT_EQ(r.out, "precious| 0 0\n") << r.err;
      EXPECT_EQ(ReadFile(victim + "/target"), "new|");
      EXPECT_FALSE(FileExists(victim + "/target.frobble-saving.Ab12Cd")) << "no cleanup beside the real file";
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.out, " -1 1\n") << "read through it, saved or showed no failure";
      // The listing includes the leftover temporary file, so even the usual clean-up must not
      // reach through a refused link.
      EXPECT_EQ(Listing(victim), victimBefore) << "the player's files were touched";
      EXPECT_EQ(Listing(play), playBefore);
      // The load and the save are both refused, yet share one message.
      EXPECT_EQ(Lines(r.err), 1) << r.err;
      EXPECT_NE(r.err.find("not reading or saving scores through ./.zorvexstate"), std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("a folder of your own"), std::string::npos) << r.err;
    }
  }
}

// ---- The player's files beside the state file ----

TEST(SaveTemporaryName, OnlyTheGamesMarkAndSixRandomCharactersMakeOne) {
  struct Case {
    const char* name;
    bool temporary;
  };
  const Case cases[] = {
      {".zorvexstate.frobble-saving.Ab12Cd", true},
      {".zorvexstate.frobble-saving.000000", true},
      {".zorvexstate.backup", false},
      {".zorvexstate.before", false},
      {".zorvexstate.old123", false},
      {".zorvexstate.copy.4242", false},
      {".zorvexstate.frobble-saving.Ab12C", false},
      {".zorvexstate.frobble-saving.Ab12Cde", false},
      {".zorvexstate.frobble-saving.Ab-2Cd", false},
      {"other.frobble-saving.Ab12Cd", false},
      {".zorvexstate", false},
  };
  // The mark has to be followed by exactly six letters or digits: "Ab12C" has five, "Ab12Cde"
  // seven and "Ab-2Cd" a dash. ".old123" has six characters but no mark, so it counts as the
  // player's own file.
  for (const Case& c : cases) EXPECT_EQ(IsSaveTemporaryName(".zorvexstate", c.name), c.temporary) << c.name;
}

// Holds the folder lock of `folder` in a child until the object goes.
class OtherCopyHoldingTheLock {
 public:
  // Returns only after the child has reported on its lock attempt through the first pipe, so the
  // caller need not guess how long to wait. If a pipe cannot be made there is no child and
  // Locked() stays false.
  explicit OtherCopyHoldingTheLock(const std::string& folder) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child inherits a copy of this write end. While it stayed open, the read below would
      // never see the end of the pipe and the child would hold the lock for ever.
      close(release_[1]);
      int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
      char c = flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      // Nothing is ever sent: the read waits until the parent closes its end and then returns 0.
      // The exit closes fd and with it frees the lock.
      _exit(read(release_[0], &c, 1) >= 0 ? 0 : 1);
    }
    // With the parent's copy closed, a child that dies before reporting ends the pipe, so the read
    // below returns 0 instead of waiting for ever.
    close(ready[1]);
    close(release_[0]);
    char c = 'n';
    locked_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~OtherCopyHoldingTheLock() {
    // Closing this end is the signal to let go. Waiting for the child afterwards means the lock is
    // free by the time the destructor returns.
    close(release_[1]);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Locked() const { return locked_; }

 private:
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool locked_ = false;
};

TEST_F(StateStore, OnlyTemporaryFilesThatNoSaveHoldsAreRemovedAndNeverWithoutTheLock) {
  // Both names fit the pattern of a save's temporary file. What sets them apart is the lock held
  // on the second.
  const std::string left = dir.File(".zorvexstate.frobble-saving.Ab12Cd");
  const std::string inUse = dir.File(".zorvexstate.frobble-saving.Xy98Zw");
  const std::vector<std::string> players = {".zorvexstate.backup", ".zorvexstate.before",
                                            ".zorvexstate.old123", ".zorvexstate.copy.4242",
                                            ".zorvexstate~",       "notes.txt"};
  for (const std::string& name : players) WriteFile(dir.File(name), "the player's " + name);
  WriteFile(dir.File(".zorvexstate"), "1|");
  WriteFile(left, "left by a killed save");
  WriteFile(inUse, "another copy's save in progress");
  // That save holds its temporary file's lock, as WriteStateFile does until its rename.
  int held = open(inUse.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  {
    // Another copy keeps the folder locked past the wait: this start neither waits for
    // ever nor cleans up, since a save may be under way.
    OtherCopyHoldingTheLock other(dir.Path());
    ASSERT_TRUE(other.Locked());
    // The state is still read without the folder lock; only the clean-up depends on it.
    EXPECT_EQ(game.LoadState(), String("1|"));
    EXPECT_TRUE(FileExists(left)) << "removed after the lock wait gave up";
  }
  // The other copy is gone with the end of the block above, so this load gets the folder lock and
  // judges each temporary file by its own lock.
  EXPECT_EQ(game.LoadState(), String("1|"));
  EXPECT_FALSE(FileExists(left)) << "a killed save's file stayed";
  EXPECT_TRUE(FileExists(inUse)) << "a save in progress lost its file";
  // No other descriptor shares this lock, so closing the file releases it and the leftover becomes
  // fair to remove.
  close(held);
  ASSERT_EQ(game.SaveState("2|"), 0);
  EXPECT_FALSE(FileExists(inUse)) << "no longer held, and not removed by a save";
  for (const std::string& name : players) EXPECT_EQ(ReadFile(dir.File(name)), "the player's " + name);
  EXPECT_EQ(ReadFile(dir.File(".zorvexstate")), "2|");
}

// ---- A read that fails for a moment ----

// What makes the file unreadable for a moment, and undoes it.
struct Moment {
  const char* name;
  std::function<void(const std::string&path)> begin, end;
};

const Moment kMoments[] = {
    {"mode 000", [](const std::string& p) { chmod(p.c_str(), 0); },
     [](const std::string& p) { chmod(p.c_str(), 0600); }},
    {"a folder in its place",
     [](const std::string& p) {
       // The real file is moved aside rather than deleted, so its content survives and the second
       // function can put it back unchanged.
       std::filesystem::rename(p, p + ".aside");
       std::filesystem::create_directory(p);
     },
     [](const std::string& p) {
       std::filesystem::remove(p);
       std::filesystem::rename(p + ".aside", p);
     }},
};

// A save reads the file first, as the game's does to merge another copy's games.
int ReadAndSave(BBGame& game, const String& state) {
  // The lock spans the read and the write, so another copy that honours it cannot save in between
  // and have its changes overwritten. The load's result is dropped here: if the read failed, the
  // game object itself has to remember it and refuse the save.
  game.LockState();
  game.LoadState();
  int result = game.SaveState(state);
  game.UnlockState();
  return result;
}

TEST_F(StateStore, AFileUnreadableBetweenTwoSavesFailsOnlyTheSaveThatReadItThen) {
  chmod(dir.Path().c_str(), 0777);
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.name);
    const std::string path = dir.File(".zorvexstate");
    std::filesystem::remove_all(path);
    ChildResult r = RunInChild([&] {
      AsPlayer();  // for whom mode 000 means something
      BBGame child;
      // There is no file yet, which counts as a successful read of an empty state, so the first
      // save must work.
      if (child.LoadState() != String() || ReadAndSave(child, "a|") != 0) _exit(2);
      m.begin(path);
      // This game has read the file well before, but that does not count: the read just before
      // this save failed, so writing "b|" could overwrite content it has not seen.
      if (ReadAndSave(child, "b|") != -1 || !child.StateSavesFailing()) _exit(4);
      m.end(path);
      if (ReadAndSave(child, "c|") != 0 || child.StateSavesFailing()) _exit(5);
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0) << "2: the first save failed, 4: the unreadable moment's save did not, "
                              "5: the next save failed\n"
                           << r.err;
    EXPECT_EQ(ReadFile(path), "c|");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("cannot read ./.zorvexstate before saving"), std::string::npos) << r.err;
    // After a good start the game keeps playing with what it has, so the message must not speak of
    // defaults.
    EXPECT_EQ(r.err.find("defaults"), std::string::npos) << r.err;
  }
}

TEST_F(StateStore, AFileUnreadableAtTheStartIsSavedOverOnlyOnceAReadSucceeds) {
  chmod(dir.Path().c_str(), 0777);
  for (const Moment& m : kMoments) {
    SCOPED_TRACE(m.name);
    const std::string path = dir.File(".zorvexstate");
    std::filesystem::remove_all(path);
    WriteFile(path, "1000|");
    // Only a file's owner or root may change its mode, and the child does so through m.begin and
    // m.end after giving up root.
    if (geteuid() == 0) chown(path.c_str(), 65534, 65534);
    ChildResult r = RunInChild([&] {
      AsPlayer();
      // The file is made unreadable before the game object exists, so its very first load fails.
      m.begin(path);
      BBGame child;
      // Two refusals: a save with no new read after the failed start, and one whose own read fails
      // again.
      if (child.LoadState() != String() || child.SaveState("0|") != -1 || ReadAndSave(child, "0|") != -1)
        _exit(2);
      m.end(path);
      // The read inside ReadAndSave now succeeds, and that alone lifts the refusal; no new game
      // object is needed.
      if (ReadAndSave(child, "1000|0|") != 0 || child.StateSavesFailing()) _exit(3);
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0) << "2: saved over the unread file, 3: refused after a read succeeded\n" << r.err;
    EXPECT_EQ(ReadFile(path), "1000|0|");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
}

// ---- root in a player's place ----

TEST(RootsSave, LeavesANewFileToTheFoldersOwnerAndAnOldOneToItsOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  struct Case {
    const char* name;
    uid_t folderOwner;
    int fileOwner;  // -1: no file yet
    uid_t owner;    // the file's owner after root's save
  };
  const Case cases[] = {
      {"first save in a player's folder", 65534, -1, 65534},
      {"a player's file in the player's folder", 65534, 65534, 65534},
      {"a file of another user's in the player's folder", 65534, 65533, 65533},
      {"first save in root's folder", 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string play = dir.File("play"), path = play + "/.zorvexstate";
    std::filesystem::create_directory(play);
    if (c.fileOwner >= 0) {
      WriteFile(path, "old|");
      // Content and owner are set while root still owns the folder; the folder is handed over
      // last.
      Own(path, static_cast<uid_t>(c.fileOwner));
    }
    Own(play, c.folderOwner);
    ChildResult r = AsUser(0, [&] {
      if (chdir(play.c_str()) != 0) _exit(2);
      BBGame game;
      _exit(game.SaveState("root's|") == 0 ? 0 : 4);
    });
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    // The user numbers double as group numbers here, so one expected value serves both checks.
    EXPECT_EQ(st.st_gid, c.owner);
    // In root's own folder there is no player whose next start could be tried.
    if (c.owner == 0) continue;
    // So that the player's own next start saves there.
    ChildResult next = AsUser(c.owner, [&] {
      if (chdir(play.c_str()) != 0) _exit(2);
      BBGame game;
      // Ownership alone does not prove the file usable: the owner must be able both to read what
      // root saved and to save again.
      _exit(game.LoadState() == String("root's|") && game.SaveState("player's|") == 0 ? 0 : 4);
    });
    EXPECT_TRUE(next.exited && next.status == 0) << next.err;
    EXPECT_EQ(ReadFile(path), "player's|");
  }
}

}  // namespace
