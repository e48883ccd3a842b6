// The installed game: `cmake --install` into a scratch root and the Debian package made
// by CPack, unpacked with dpkg -x. Each is started through its link in bin/, far from the
// build folder, must find its data folder, show the menu and a game, and quit with F4
// (status 0). The package declares the libraries the game runs on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Distinct colours in a screenshot: a blank or black window has one or two.
int Colours(const std::string& png) {
  return std::atoi(RunCommand("identify -format '%k' " + png + " 2>/dev/null").c_str());
}

// Starts the game at `exe`, plays a little and quits; returns the exit status.
void PlayInstalledGame(const std::string& exe, TempDir& dir) {
  ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe;
  GameProcess game(dir.Path(), {}, exe);
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  const std::string menu = dir.File("menu.png");
  Shot shot;
  ASSERT_TRUE(game.SettledScreenshot(menu, shot)) << "the menu never settled";
  EXPECT_GT(Colours(menu), 50) << "the menu shows pictures from the data folder";
  ASSERT_TRUE(game.KeyToScreen("Return", "play")) << game.Screen();
  game.Key("Left");
  const std::string play = dir.File("play.png");
  ASSERT_TRUE(game.SettledScreenshot(play, shot, 0.04)) << "the play screen never settled";
  EXPECT_GT(Colours(play), 50);
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status)) << "still running after F4";
  EXPECT_EQ(status, 0) << game.Output();
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
  TempDir dir;
};

TEST_F(Installed, CmakeInstallIntoAScratchRootPlaysFromItsLinkInBin) {
  const std::string root = dir.File("root");
  ASSERT_EQ(std::system(("DESTDIR=" + root + " cmake --install " FROBBLE_BINARY_DIR " --prefix /usr >" +
                         dir.File("install.log") + " 2>&1")
                            .c_str()),
            0)
      << ReadFile(dir.File("install.log"));
  for (const char* f : {"/usr/libexec/frobble-blocks/data",
                        "/usr/share/applications/org.frobbleblocks.frobble_blocks.desktop",
                        "/usr/share/metainfo/org.frobbleblocks.frobble_blocks.metainfo.xml",
                        "/usr/share/icons/hicolor/48x48/apps/org.frobbleblocks.frobble_blocks.png",
                        "/usr/share/icons/hicolor/scalable/apps/org.frobbleblocks.frobble_blocks.svg",
                        "/usr/share/man/man6/frobble-blocks.6"}) {
    EXPECT_EQ(access((root + f).c_str(), F_OK), 0) << f;
  }
  PlayInstalledGame(root + "/usr/bin/frobble-blocks", dir);
}

TEST_F(Installed, TheDebianPackageDeclaresItsLibrariesAndPlaysFromItsInstalledPath) {
  const std::string pkg = dir.File("pkg");
  ASSERT_EQ(std::system(("cd " FROBBLE_BINARY_DIR " && cpack -G DEB -B " + pkg + " >" +
                         dir.File("cpack.log") + " 2>&1")
                            .c_str()),
            0)
      << ReadFile(dir.File("cpack.log"));
  const std::string deb = RunCommand("ls " + pkg + "/frobble-blocks_*.deb | head -n 1");
  ASSERT_FALSE(deb.empty());
  const std::string depends = RunCommand("dpkg-deb -f " + deb + " Depends");
  for (const char* lib : {"libglfw3", "libopenal1", "libgl1", "libstb0"}) {
    EXPECT_NE(depends.find(lib), std::string::npos) << lib << " missing from: " << depends;
  }
  const std::string root = dir.File("debroot");
  ASSERT_EQ(std::system(("dpkg -x " + deb + " " + root).c_str()), 0);
  EXPECT_EQ(RunCommand("readlink " + root + "/usr/bin/frobble-blocks"),
            "../libexec/frobble-blocks/frobble-blocks");
  PlayInstalledGame(root + "/usr/bin/frobble-blocks", dir);
}

}  // namespace
