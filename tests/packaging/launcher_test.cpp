// The launcher that the package puts in games/: the real script, run in a scratch tree
// beside a stand-in program that reports its working directory and arguments, with
// HOME and XDG_DATA_HOME pointing at temporary folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the packaged launcher script as a real process and checks what it prints and what it leaves
// on disk. SetUp copies the script into a scratch tree and puts a small shell program where the
// script looks for the game; Run then starts the script with an emptied environment and splits the
// output into a Launch record. Tests arrange files under the home folder, call Run, and compare
// the working directory, folder modes, state files and messages. Folders and files outlive a
// single Run, so repeated calls within one test check what a later start does with them.
const std::string kLauncher = FROBBLE_BINARY_DIR "/packaging/frobble-blocks";

struct Launch {
  std::string pwd;   // the program's working directory
  std::string args;  // the arguments it got
  std::string err;   // the launcher's standard error
  // No real exit status is negative, so -1 marks a record that Run has not filled.
  int status = -1;
};

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(kLauncher)) << kLauncher;
    // The single quotes are needed because home contains a space. The && chain gives 0 only if
    // both mkdir and cp succeed.
    ASSERT_EQ(std::system(("mkdir -p '" + root + "/games' '" + root + "/lib/games/frobble-blocks' '" + home +
                           "' '" + work + "' && cp '" + kLauncher + "' '" + root + "/games/'")
                              .c_str()),
              0);
    const std::string program = root + "/lib/games/frobble-blocks/frobble-blocks";
    // Prints exactly two lines, the working directory and then the arguments joined by spaces. Run
    // splits its output by that order.
    WriteFile(program, "#!/bin/sh\npwd\necho \"$*\"\n");
    chmod(program.c_str(), 0755);
  }

  // Runs the launcher (or `via`, a path that leads to it) from the working folder with
  // only the given environment.
  Launch Run(const std::string& env, const std::string& via = "") {
    // Standard error goes to a file of its own, so that launcher messages cannot shift the output
    // lines parsed below.
    const std::string errFile = dir.File("stderr.txt");
    const std::string exe = via.empty() ? root + "/games/frobble-blocks" : via;
    // env -i keeps the tester's own HOME and XDG_DATA_HOME out, so passing an empty env really
    // means neither is set. The env text goes in unquoted to allow several assignments, which
    // leaves quoting of values to the caller. The semicolon before echo reports the status even
    // when the launcher fails.
    const std::string out = RunCommand("cd '" + work + "' && env -i PATH=/usr/bin:/bin " + env + " '" + exe +
                                       "' --a 'b c' 2>'" + errFile + "'; echo \"status=$?\"");
    Launch r;
    // For "/x/work\n--a b c\nstatus=0" first is 7 and second is 15, so the arguments are the 7
    // characters starting at index 8.
    std::size_t first = out.find('\n'), second = out.find('\n', first + 1);
    r.pwd = out.substr(0, first);
    r.args = out.substr(first + 1, second - first - 1);
    // Searching from the end finds the line echoed by the shell even if the program printed the
    // same word earlier; 7 is the length of "status=".
    r.status = std::atoi(out.substr(out.rfind("status=") + 7).c_str());
    r.err = ReadFile(errFile);
    return r;
  }

  // Gives the permission bits as four octal digits, including setuid, setgid and sticky, so a
  // private folder reads "0700". A failed stat gives a word instead, which then shows up in the
  // failed comparison.
  std::string Mode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "missing";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", st.st_mode & 07777);
    return buf;
  }

  // Members are initialized in declaration order, so dir must stay ahead of the paths built from
  // it, and home ahead of homeEnv.
  TempDir dir;
  std::string root = dir.File("usr");
  std::string home = dir.File("home of player");  // a space, as home folders may have
  std::string work = dir.File("work");
  std::string homeEnv = "HOME='" + home + "'";
};

TEST_F(Launcher, StartsTheProgramInAPrivatePerUserFolderWithItsArguments) {
  const std::string folder = home + "/.local/share/frobble-blocks";
  Launch r = Run(homeEnv);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.pwd, folder);
  EXPECT_EQ(r.args, "--a b c");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Mode(folder), "0700");

  // An existing folder is used as it is.
  chmod(folder.c_str(), 0750);
  // 0750 lets the group read but not write, which the launcher accepts. The unchanged mode shows
  // that it does not tighten a folder it finds.
  EXPECT_EQ(Run(homeEnv).pwd, folder);
  EXPECT_EQ(Mode(folder), "0750");
}

TEST_F(Launcher, FollowsXdgDataHomeWhenItIsAnAbsolutePath) {
  struct Case {
    std::string xdg;
    std::string folder;
  } cases[] = {
      {dir.File("xdg"), dir.File("xdg") + "/frobble-blocks"},
      {"", home + "/.local/share/frobble-blocks"},
      {"relative/data", home + "/.local/share/frobble-blocks"},
  };
  // The last two cases resolve to the same folder, so the third run finds the one the second made
  // and must leave it at 0700.
  for (const Case& c : cases) {
    Launch r = Run(homeEnv + " XDG_DATA_HOME='" + c.xdg + "'");
    EXPECT_EQ(r.pwd, c.folder) << c.xdg;
    EXPECT_EQ(Mode(c.folder), "0700") << c.xdg;
    EXPECT_EQ(r.err, "") << c.xdg;
  }
}

TEST_F(Launcher, CopiesAnOldHomeStateOnceAndNeverOverwritesOrDeletes) {
  const std::string folder = home + "/.local/share/frobble-blocks";
  WriteFile(home + "/.zorvexstate", "old scores");
  Run(homeEnv);
  EXPECT_EQ(ReadFile(folder + "/.zorvexstate"), "old scores");
  EXPECT_EQ(ReadFile(home + "/.zorvexstate"), "old scores") << "the old file stays";

  // The game has since saved newer scores; the old file must not come back over them,
  // and no copy is left lying around.
  WriteFile(folder + "/.zorvexstate", "new scores");
  Launch r = Run(homeEnv);
  EXPECT_EQ(ReadFile(folder + "/.zorvexstate"), "new scores");
  EXPECT_EQ(ReadFile(home + "/.zorvexstate"), "old scores");
  // ls -A lists dot files too, so a temporary copy under another name would show here.
  EXPECT_EQ(RunCommand("ls -A '" + folder + "'"), ".zorvexstate");
  EXPECT_EQ(r.err, "");
}

TEST_F(Launcher, AFolderThatCannotBeUsedLeavesTheGameInTheWorkingDirectoryWithOneLine) {
  WriteFile(dir.File("a file"), "");
  WriteFile(home + "/.zorvexstate", "old scores");
  struct Case {
    const char* what;
    std::string env;
  } cases[] = {
      {"a file in the way", homeEnv + " XDG_DATA_HOME='" + dir.File("a file") + "'"},
      {"no HOME and no XDG_DATA_HOME", ""},
      {"relative HOME", "HOME=relative"},
  };
  for (const Case& c : cases) {
    Launch r = Run(c.env);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.pwd, work) << c.what;
    EXPECT_EQ(r.args, "--a b c") << c.what;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("scores are kept in " + work), std::string::npos) << c.what << ": " << r.err;
    // In the first case HOME is valid and holds an old state file, so a copy would be possible; it
    // must still not land in the working directory.
    EXPECT_FALSE(FileExists(work + "/.zorvexstate")) << c.what << ": nothing is copied there";
  }
}

TEST_F(Launcher, FindsTheProgramThroughALinkToItself) {
  const std::string link = dir.File("link-to-launcher");
  // The link lies outside the games folder, so a launcher that searched relative to the path it
  // was called by would not find the program.
  ASSERT_EQ(symlink((root + "/games/frobble-blocks").c_str(), link.c_str()), 0);
  Launch r = Run(homeEnv, link);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.pwd, home + "/.local/share/frobble-blocks");
}

TEST_F(Launcher, ADataFolderSomeoneElseCouldChangeIsNotUsed) {
  const std::string folder = home + "/.local/share/frobble-blocks", elsewhere = dir.File("elsewhere");
  WriteFile(home + "/.zorvexstate", "old scores");
  // The why text is both the expected reason in the message and the key that picks the case
  // needing root. Where group or other write bits matter, chmod follows mkdir because the umask
  // can strip them from mkdir's mode.
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a link to a folder of the player's",
       [&] {
         mkdir(elsewhere.c_str(), 0700);
         ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
       },
       "it is a link"},
      {"another user's folder", [&] { mkdir(folder.c_str(), 0700), chown(folder.c_str(), 65534, 65534); },
       "it belongs to another user"},
      {"a folder the group may write", [&] { mkdir(folder.c_str(), 0770), chmod(folder.c_str(), 0770); },
       "other users may write to it"},
      {"a sticky folder open to all", [&] { mkdir(folder.c_str(), 0700), chmod(folder.c_str(), 01777); },
       "other users may write to it"},
  };
  for (const Case& c : cases) {
    // Removing .local deletes only a link, not its target, so elsewhere is named as well. Without
    // this reset the next mkdir or symlink would fail on what the last case left.
    RunCommand("rm -rf '" + home + "/.local' '" + elsewhere + "' && mkdir -p '" + home + "/.local/share'");
    c.make();
    // Only root can give a folder to another user, so for anyone else the chown has no effect and
    // the case is passed over.
    if (std::string(c.why).find("another user") != std::string::npos && geteuid() != 0) continue;
    Launch r = Run(homeEnv);
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.pwd, work) << c.what;
    EXPECT_EQ(r.err,
              "frobble-blocks: cannot use " + folder + ": " + c.why + "; scores are kept in " + work + "\n")
        << c.what;
    // The trailing slash makes ls look inside a link's target, so a copy made through the link
    // would be seen too.
    EXPECT_EQ(RunCommand("ls -A '" + folder + "/'"), "") << c.what << ": the old state was copied there";
  }
}

TEST_F(Launcher, RootMakesTheMissingFoldersAndTheCopyThePlayers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  constexpr uid_t kPlayer = 65534;
  const std::string folder = home + "/.local/share/frobble-blocks";
  // Home lies inside this folder, which belongs to root, so other users need search permission
  // here to reach it.
  chmod(dir.Path().c_str(), 0755);
  WriteFile(home + "/.zorvexstate", "old scores");
  ASSERT_EQ(chown(home.c_str(), kPlayer, kPlayer), 0);
  ASSERT_EQ(chown((home + "/.zorvexstate").c_str(), kPlayer, kPlayer), 0);
  for (int start = 0; start < 2; ++start) {  // the second start finds the player's folder
    Launch r = Run(homeEnv);
    EXPECT_EQ(r.pwd, folder) << r.err;
    EXPECT_EQ(r.err, "");
  }
  // The parents count too: a .local left to root would keep the player from creating anything else
  // in it.
  for (const std::string& made :
       {home + "/.local", home + "/.local/share", folder, folder + "/.zorvexstate"}) {
    struct stat st {};
    ASSERT_EQ(lstat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_uid, kPlayer) << made;
    EXPECT_EQ(st.st_gid, kPlayer) << made;
  }
  EXPECT_EQ(Mode(folder), "0700");
  EXPECT_EQ(ReadFile(folder + "/.zorvexstate"), "old scores");
  EXPECT_EQ(RunCommand("ls -A '" + folder + "'"), ".zorvexstate");
}

TEST_F(Launcher, MessagesShowBackslashesWholeAndControlCharactersEscaped) {
  const std::string strange = dir.File("a\\cfile \\n\x1B[2J");  // echo would end at \c
  WriteFile(strange, "");
  Launch r = Run(homeEnv + " XDG_DATA_HOME='" + strange + "'");
  EXPECT_EQ(r.pwd, work);
  // Backslashes come out unchanged, while the escape byte becomes the four characters \033. A
  // folder that cannot be created gets no reason after its name, unlike the refused folders above.
  EXPECT_EQ(r.err, "frobble-blocks: cannot use " + dir.File("a\\cfile \\n\\033[2J") +
                       "/frobble-blocks; scores are kept in " + work + "\n");
}

// True once the process has ended (gone, or a zombie no one reaps).
bool Ended(pid_t pid) {
  const std::string stat = RunCommand("cat /proc/" + std::to_string(pid) + "/stat 2>/dev/null");
  // The line reads "123 (sh) S ...", and the name in parentheses may itself contain spaces or
  // parentheses. Searching for the last one finds the true end of the name; the state letter is
  // two characters further on.
  const std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || stat.compare(paren + 2, 1, "Z") == 0;
}

TEST_F(Launcher, StoppedWhileCopyingTheOldStateItLeavesNoCopyBehind) {
  const std::string folder = home + "/.local/share/frobble-blocks";
  WriteFile(home + "/.zorvexstate", "old scores");
  // A cp that copies, says so, and then takes its time.
  const std::string bin = dir.File("slow bin"), copied = dir.File("copied");
  mkdir(bin.c_str(), 0755);
  // This script calls /bin/cp by its full path so as not to find itself through PATH. The marker
  // file appears only after the copy succeeded, and exec turns the shell into sleep, leaving no
  // extra process between.
  WriteFile(bin + "/cp", "#!/bin/sh\n/bin/cp \"$@\" && : >'" + copied + "' && exec sleep 600\n");
  chmod((bin + "/cp").c_str(), 0755);
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // A marker left from the first round would end the wait at once, and the signal could arrive
    // before any copy was made.
    std::remove(copied.c_str());
    // In a session of its own, as a terminal's job: the signal reaches the launcher and its cp.
    const pid_t pid =
        std::atoi(RunCommand("cd '" + work + "' && env -i PATH='" + bin + ":/usr/bin:/bin' " + homeEnv +
                             " setsid '" + root + "/games/frobble-blocks' >/dev/null 2>&1 & echo $!")
                      .c_str());
    // A failed parse gives 0, and kill with 0 would signal the test's own process group, so the
    // test must stop here.
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(copied); }, 60)) << "the copy never started";
    ASSERT_EQ(kill(-pid, signal), 0);
    ASSERT_TRUE(WaitUntil([&] { return Ended(pid); }, 60)) << "the launcher did not stop";
    EXPECT_EQ(RunCommand("ls -A '" + folder + "'"), "") << "the copy was left behind";
  }
  // Run sets its own PATH without the slow folder, so the ordinary cp is used again.
  Launch r = Run(homeEnv);  // the next start copies the old state after all
  EXPECT_EQ(ReadFile(folder + "/.zorvexstate"), "old scores");
  EXPECT_EQ(RunCommand("ls -A '" + folder + "'"), ".zorvexstate");
}

}  // namespace
