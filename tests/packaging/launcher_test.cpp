// The launcher that the package puts in games/: the real script, run in a scratch tree
// beside a stand-in program that reports its working directory and arguments, with
// HOME and XDG_DATA_HOME pointing at temporary folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kLauncher = FROBBLE_BINARY_DIR "/packaging/frobble-blocks";

struct Launch {
  std::string pwd;   // the program's working directory
  std::string args;  // the arguments it got
  std::string err;   // the launcher's standard error
  int status = -1;
};

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(kLauncher)) << kLauncher;
    ASSERT_EQ(std::system(("mkdir -p '" + root + "/games' '" + root + "/lib/games/frobble-blocks' '" + home +
                           "' '" + work + "' && cp '" + kLauncher + "' '" + root + "/games/'")
                              .c_str()),
              0);
    const std::string program = root + "/lib/games/frobble-blocks/frobble-blocks";
    WriteFile(program, "#!/bin/sh\npwd\necho \"$*\"\n");
    chmod(program.c_str(), 0755);
  }

  // Runs the launcher (or `via`, a path that leads to it) from the working folder with
  // only the given environment.
  Launch Run(const std::string& env, const std::string& via = "") {
    const std::string errFile = dir.File("stderr.txt");
    const std::string exe = via.empty() ? root + "/games/frobble-blocks" : via;
    const std::string out = RunCommand("cd '" + work + "' && env -i PATH=/usr/bin:/bin " + env + " '" + exe +
                                       "' --a 'b c' 2>'" + errFile + "'; echo \"status=$?\"");
    Launch r;
    std::size_t first = out.find('\n'), second = out.find('\n', first + 1);
    r.pwd = out.substr(0, first);
    r.args = out.substr(first + 1, second - first - 1);
    r.status = std::atoi(out.substr(out.rfind("status=") + 7).c_str());
    r.err = ReadFile(errFile);
    return r;
  }

  std::string Mode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "missing";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", st.st_mode & 07777);
    return buf;
  }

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
    EXPECT_FALSE(FileExists(work + "/.zorvexstate")) << c.what << ": nothing is copied there";
  }
}

TEST_F(Launcher, FindsTheProgramThroughALinkToItself) {
  const std::string link = dir.File("link-to-launcher");
  ASSERT_EQ(symlink((root + "/games/frobble-blocks").c_str(), link.c_str()), 0);
  Launch r = Run(homeEnv, link);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.pwd, home + "/.local/share/frobble-blocks");
}

}  // namespace
