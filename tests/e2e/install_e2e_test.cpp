// The installed game: `cmake --install` into a scratch root, and the Debian package made
// by CPack, checked by lintian, installed into a scratch root by dpkg and removed again.
// Each is laid out as Debian's games are and started from usr/games by a player whose
// home folder holds an old state file: the game finds its data, the old scores move to
// the player's data folder, and the game saves there, not in the working directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/screen_checks.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

// Runs a shell command with its output in `log`; its exit status.
int Shell(const std::string& command, const std::string& log) {
  int rc = std::system(("(" + command + ") >'" + log + "' 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Distinct colours in a screenshot: a blank or black window has one or two.
int Colours(const std::string& png) {
  return std::atoi(RunCommand("identify -format '%k' " + png + " 2>/dev/null").c_str());
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string Mode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string((st.st_mode >> 6) & 7) + std::to_string((st.st_mode >> 3) & 7) +
         std::to_string(st.st_mode & 7);
}

void ExpectDebianLayout(const std::string& root) {
  const std::string usr = root + "/usr";
  EXPECT_EQ(ReadFile(usr + "/games/frobble-blocks").rfind("#!/bin/sh\n", 0), 0u) << "the launcher";
  EXPECT_TRUE(IsExecutableFile(usr + "/games/frobble-blocks"));
  EXPECT_TRUE(IsExecutableFile(usr + "/lib/games/frobble-blocks/frobble-blocks"));
  EXPECT_EQ(RunCommand("readlink '" + usr + "/lib/games/frobble-blocks/data'"),
            "../../../share/games/frobble-blocks/data");
  EXPECT_NE(RunCommand("ls '" + usr + "/share/games/frobble-blocks/data/' | head -n 1"), "");
  for (const char* f :
       {"/share/applications/org.frobbleblocks.frobble_blocks.desktop",
        "/share/metainfo/org.frobbleblocks.frobble_blocks.metainfo.xml",
        "/share/icons/hicolor/48x48/apps/org.frobbleblocks.frobble_blocks.png",
        "/share/icons/hicolor/scalable/apps/org.frobbleblocks.frobble_blocks.svg",
        "/share/doc/frobble-blocks/changelog.gz", "/share/doc/frobble-blocks/examples/settings.conf"}) {
    EXPECT_TRUE(FileExists(usr + f)) << f;
  }
  EXPECT_EQ(ReadFile(usr + "/share/doc/frobble-blocks/copyright").rfind("Format: ", 0), 0u) << "DEP-5 header";
  // The manual page is compressed and says where scores and gamepad mappings live.
  const std::string man = RunCommand("gzip -dc '" + usr + "/share/man/man6/frobble-blocks.6.gz'");
  EXPECT_NE(man.find(".local/share}/frobble\\-blocks/.zorvexstate"), std::string::npos) << man;
  EXPECT_NE(man.find("gamecontrollerdb.txt"), std::string::npos);
  EXPECT_FALSE(FileExists(usr + "/bin/frobble-blocks")) << "the game is reached through usr/games";
}

// Another window takes the focus while it lives; the game suspends, and saves.
class OtherWindow {
 public:
  OtherWindow() {
    char prog[] = "xclock";
    char* argv[] = {prog, nullptr};
    if (posix_spawnp(&pid_, prog, nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    WaitUntil(
        [&] {
          window_ = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                               " 2>/dev/null | head -n 1");
          return !window_.empty() || pid_ < 0;
        },
        20);
    if (!window_.empty()) std::system(("xdotool windowfocus --sync " + window_ + " 2>/dev/null").c_str());
  }
  ~OtherWindow() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Shown() const { return !window_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string window_;
};

// Starts the game through usr/games under `root` as a player whose home folder holds an
// old state file, checks the data folder was found and where the scores went, and quits.
void PlayAsAPlayer(const std::string& root, TempDir& dir) {
  const std::string home = dir.File("home"), work = dir.File("work");
  const std::string folder = home + "/.local/share/frobble-blocks";
  const std::string stats = dir.File("stats.txt");
  ASSERT_EQ(std::system(("mkdir -p '" + home + "' '" + work + "'").c_str()), 0);
  WriteFile(home + "/.zorvexstate", "scores of an earlier version");

  GameProcess game(work, {"HOME=" + home, "XDG_DATA_HOME=", "FROBBLE_STATS=" + stats},
                   root + "/usr/games/frobble-blocks");
  ASSERT_FALSE(game.WaitForWindow(60).empty()) << game.Output();
  EXPECT_EQ(Mode(folder), "700");
  EXPECT_EQ(ReadFile(folder + "/.zorvexstate"), "scores of an earlier version") << "copied before the start";
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu", 90)) << game.Output();
  const std::string menu = dir.File("menu.png");
  Shot shot;
  ASSERT_TRUE(game.ScreenshotWhen(menu, shot, screens::MenuInPlace)) << "no menu";
  EXPECT_GT(Colours(menu), 50) << "the menu shows pictures from the data folder";

  {
    OtherWindow other;
    ASSERT_TRUE(other.Shown());
    EXPECT_TRUE(
        WaitUntil([&] { return ReadFile(folder + "/.zorvexstate") != "scores of an earlier version"; }, 30))
        << "losing the focus saves, in the player's folder";
  }
  EXPECT_FALSE(FileExists(work + "/.zorvexstate")) << "nothing saved in the working directory";
  EXPECT_EQ(ReadFile(home + "/.zorvexstate"), "scores of an earlier version") << "the old file stays";

  // The focus comes back; F4 quits once an update sees it.
  game.Focus();
  int status = -1;
  ASSERT_TRUE(game.QuitWithF4(status)) << "still running after F4";
  EXPECT_EQ(status, 0) << game.Output();
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
  TempDir dir;
};

TEST_F(Installed, CmakeInstallLaysOutTheGameAsDebianDoesAndPlaysFromUsrGames) {
  const std::string root = dir.File("root"), log = dir.File("install.log");
  ASSERT_EQ(Shell("DESTDIR='" + root + "' cmake --install " FROBBLE_BINARY_DIR " --prefix /usr", log), 0)
      << ReadFile(log);
  ExpectDebianLayout(root);
  PlayAsAPlayer(root, dir);
}

TEST_F(Installed, TheDebianPackagePassesLintianInstallsPlaysAndRemovesWithoutATrace) {
  const std::string pkg = dir.File("pkg"), log = dir.File("cpack.log");
  ASSERT_EQ(Shell("cd " FROBBLE_BINARY_DIR " && cpack -G DEB -B '" + pkg + "'", log), 0) << ReadFile(log);
  const std::string deb = RunCommand("ls " + pkg + "/frobble-blocks_*.deb | head -n 1");
  ASSERT_FALSE(deb.empty());
  const std::string depends = RunCommand("dpkg-deb -f " + deb + " Depends");
  for (const char* lib : {"libglfw3", "libopenal1", "libgl1", "libpng16-16", "libvorbisfile3"}) {
    EXPECT_NE(depends.find(lib), std::string::npos) << lib << " missing from: " << depends;
  }
  // Pictures and Ogg Vorbis no longer go through stb.
  EXPECT_EQ(depends.find("libstb"), std::string::npos) << depends;
  EXPECT_EQ(RunCommand("dpkg-deb -f " + deb + " Maintainer"), "Frobble Blocks team <team@frobbleblocks.org>");

  if (std::system("command -v lintian >/dev/null") == 0) {
    const std::string lintian = dir.File("lintian.log");
    EXPECT_EQ(Shell("lintian --fail-on error,warning '" + deb + "'", lintian), 0) << ReadFile(lintian);
  } else {
    ADD_FAILURE() << "lintian is missing: scripts/deps.sh installs it";
  }

  // dpkg installs into a root of its own, with an empty database, and removes again.
  const std::string root = dir.File("debroot");
  const std::string dpkg = "dpkg --root='" + root + "' --log='" + dir.File("dpkg.log") + "' ";
  ASSERT_EQ(Shell("mkdir -p '" + root + "/var/lib/dpkg/info' '" + root + "/var/lib/dpkg/updates' && touch '" +
                      root + "/var/lib/dpkg/status' '" + root + "/var/lib/dpkg/available'",
                  log),
            0);
  ASSERT_EQ(Shell(dpkg + "--force-depends -i '" + deb + "'", log), 0) << ReadFile(log);
  ExpectDebianLayout(root);
  PlayAsAPlayer(root, dir);

  ASSERT_EQ(Shell(dpkg + "--purge frobble-blocks", log), 0) << ReadFile(log);
  EXPECT_EQ(RunCommand("cd '" + root +
                       "' && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path "
                       "'./var/lib/dpkg' -not -path './var/lib/dpkg/*'"),
            "")
      << "left behind after removal";
}

}  // namespace
