// The real game under faults it must survive: a data folder whose files are missing, cut
// to half or replaced by noise; a state folder it cannot write to and a disk that is
// full; no sound device; its window closed while it loads; and full-screen switches in
// a burst while it loads and while it plays, with its memory watched. Each time it must
// start, play and quit with status 0, with no sanitizer report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>

#include "framework/app/text_codec.h"
#include "game/save/save_data.h"
#include "game/save/settings_slots.h"
#include "tests/reliability/read_only_folder.h"
#include "tests/reliability/reliability_support.h"
#include "tests/support/screen_checks.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FaultE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
  TempDir dir;
};

// What a player does in a few seconds: starts a game from the menu (or goes back to the
// one on the pause screen), moves, turns and drops the piece, pauses and resumes, and
// leaves the window for another one and comes back (which saves and pauses the game).
// Each key waits for the screen it is meant for.
void PlayALittle(GameProcess& game, OtherWindow& other) {
  game.Focus();
  Shot seen;
  // Not in the game's folder, which the test may have made read-only.
  const std::string shot =
      (fs::temp_directory_path() / ("frobble-" + std::to_string(game.Pid()) + "-seen.png")).string();
  // The loader runs again whenever the window's size changes: should it come back while
  // the test is on its way to play, the test starts again from the screen it leaves.
  const auto settled = [&] {
    const std::string screen = game.Screen();
    return screen == "menu" || screen == "pause" || screen == "play" || !game.Running();
  };
  for (int attempt = 0; attempt < 3 && game.Screen() != "play"; ++attempt) {
    ASSERT_TRUE(WaitUntil(settled, 60)) << "the loader did not finish\n" << game.StatsWritten();
    const std::string screen = game.Screen();
    if (screen == "menu") {
      ASSERT_TRUE(game.ScreenshotWhen(shot, seen, screens::MenuInPlace)) << "no menu";
      game.KeyToScreen("Return", "play");
    } else if (screen == "pause") {
      ASSERT_TRUE(game.ScreenshotWhen(shot, seen, screens::PauseInPlace)) << "no pause menu";
      game.KeyToScreen("Escape", "play");
    }
  }
  ASSERT_EQ(game.Screen(), "play") << game.StatsWritten();
  for (const char* key : {"Left", "z", "Right", "x", "space", "a", "d", "Down"}) game.Key(key);
  ASSERT_TRUE(game.KeyToScreen("Escape", "pause")) << game.Screen();
  ASSERT_TRUE(game.ScreenshotWhen(shot, seen, screens::PauseInPlace)) << "no pause menu";
  ASSERT_TRUE(game.KeyToScreen("Escape", "play")) << game.Screen();

  const int suspends = game.EventCount("suspend"), resumes = game.EventCount("resume");
  other.Focus();
  ASSERT_TRUE(game.WaitForEvent("suspend", suspends + 1)) << "no suspension without the focus";
  game.Focus();
  ASSERT_TRUE(game.WaitForEvent("resume", resumes + 1)) << "no resume with the focus back";
  ASSERT_TRUE(game.WaitForScreen("pause")) << "a game comes back paused";
  std::remove(shot.c_str());
}

// Quits with F4 and expects status 0 and a clean output.
void QuitCleanly(GameProcess& game) {
  ASSERT_TRUE(game.Running()) << "the game ended early:\n" << game.Output();
  game.Focus();
  game.Key("F4");
  int status = -1;
  ASSERT_TRUE(game.Wait(20, status)) << "still running after F4";
  EXPECT_EQ(status, 0) << game.Output();
  EXPECT_EQ(SanitizerReport(game.Output()), "");
}

const std::vector<std::string> kWholeState = {"Settings Loaded", "Badges Loaded", "Highscores Loaded"};

// ---- Damaged data ----

enum class Damage { Missing, HalfLength, Noise };

void DamageData(const fs::path& data, Damage damage) {
  if (damage == Damage::Missing) {
    fs::remove_all(data);
    return;
  }
  std::mt19937 rng(17);
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes = ReadFile(entry.path().string());
    if (damage == Damage::HalfLength) {
      bytes.resize(bytes.size() / 2);
    } else {
      for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
    }
    WriteFile(entry.path().string(), bytes);
  }
}

class DamagedData : public FaultE2E, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedData, TheGameStartsPlaysSavesAndQuits) {
  const std::string exe = CopyGame(dir.Path());
  DamageData(fs::path(dir.Path()) / "data", GetParam());
  OtherWindow other;
  {
    GameProcess game(dir.Path(), {}, exe);
    ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
    ASSERT_TRUE(WaitForOutput(game, "Highscores Loaded", 20)) << game.Output();
    PlayALittle(game, other);
    QuitCleanly(game);
  }
  ASSERT_TRUE(FileExists(dir.File(".zorvexstate"))) << "leaving the window saves";
  EXPECT_EQ(LoadStatusLines(dir.Path()), kWholeState);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedData,
                         ::testing::Values(Damage::Missing, Damage::HalfLength, Damage::Noise),
                         [](const auto& info) {
                           switch (info.param) {
                             case Damage::Missing:
                               return std::string("Missing");
                             case Damage::HalfLength:
                               return std::string("CutToHalf");
                             default:
                               return std::string("RandomBytes");
                           }
                         });

// ---- A state folder that cannot be written, a full disk ----

// A state file with a score in it, as an earlier run would have left. Its settings
// predate the load-time fix-ups, so any save that reached the disk would change it.
std::string EarlierState() {
  SaveSettings settings{};
  SaveBadges badges{};
  SaveScores scores{};
  settings[Setting::kSoundMode] = 1;
  badges[3] = true;
  scores[0] = 4500;
  scores[30] = 4500;
  return EncodeUtf8(BuildSaveString(settings, badges, scores, 3));
}

// Plays with saves that cannot reach the disk and checks that the earlier file is intact
// and that no temporary file is left beside it. `fault` starts once the game runs (its
// output log is open by then) and ends before the game is started again.
template <typename Fault>
void PlayWithFailingSaves(const std::string& workDir, const std::vector<std::string>& env, Fault makeFault) {
  WriteFile(workDir + "/.zorvexstate", EarlierState());
  const std::string before = ReadFile(workDir + "/.zorvexstate");
  OtherWindow other;
  {
    GameProcess game(workDir, env);
    ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
    ASSERT_TRUE(WaitForOutput(game, "Highscores Loaded", 20));
    [[maybe_unused]] auto fault = makeFault();
    PlayALittle(game, other);  // leaving the window saves, and the save fails
    PlayALittle(game, other);
    QuitCleanly(game);
  }
  EXPECT_EQ(ReadFile(workDir + "/.zorvexstate"), before);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(workDir)) {
    if (entry.path().filename().string().rfind(".zorvexstate", 0) == 0) ++files;
  }
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
  EXPECT_EQ(LoadStatusLines(workDir), kWholeState);
}

TEST_F(FaultE2E, AStateFolderThatCannotBeWrittenKeepsTheEarlierFile) {
  {
    ReadOnlyFolder probe(dir.Path());
    if (!probe.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
  }
  PlayWithFailingSaves(dir.Path(), {}, [this] { return std::make_unique<ReadOnlyStateFolder>(dir.Path()); });
}

TEST_F(FaultE2E, AFullDiskKeepsTheEarlierFile) {
  // Every write to the state file or its temporary file fails with ENOSPC.
  PlayWithFailingSaves(dir.Path(), ShimEnv({"FROBBLE_FULL_DISK=/.zorvexstate"}), [] { return 0; });
}

// ---- Links and folders of other users ----

// Every name in `folder` with its content ("" for what is not a regular file).
std::map<std::string, std::string> Listing(const std::string& folder) {
  std::map<std::string, std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const bool file = entry.is_regular_file() && !entry.is_symlink();
    names[entry.path().filename().string()] = file ? ReadFile(entry.path().string()) : "";
  }
  return names;
}

int LinesWith(const std::string& output, const std::string& text) {
  int lines = 0;
  for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++lines;
  return lines;
}

// The game as `uid` (root, or an ordinary player through setpriv), in `workDir`.
std::unique_ptr<GameProcess> StartAs(uid_t uid, const std::string& workDir, const TempDir& scratch) {
  const std::string stats = scratch.File("stats.log"), exe = scratch.File("as-player");
  chmod(scratch.Path().c_str(), 0755);
  WriteFile(stats, "");
  chmod(stats.c_str(), 0666);
  std::string program = FROBBLE_GAME_EXE;
  if (uid != 0) {
    const std::string id = std::to_string(uid);
    WriteFile(exe, "#!/bin/sh\nexec setpriv --reuid=" + id + " --regid=" + id + " --clear-groups '" +
                       program + "' \"$@\"\n");
    chmod(exe.c_str(), 0755);
    program = exe;
  }
  return std::make_unique<GameProcess>(
      workDir,
      std::vector<std::string>{"FROBBLE_STATS=" + stats, "HOME=" + workDir, "XDG_CONFIG_HOME=" + workDir},
      program);
}

TEST_F(FaultE2E, ALinkAnotherUserPlantedIsNotSavedThroughAndTheGamePlaysOn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
  struct Case {
    const char* name;
    uid_t player, planter;
  };
  const Case cases[] = {{"the game run by root", 0, 65534}, {"the game run by a player", 65534, 65533}};
  OtherWindow other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir play, victim, scratch;
    // A folder open to everyone, where anyone may leave a link to the player's files.
    chmod(play.Path().c_str(), 0777);
    chmod(victim.Path().c_str(), 0755);
    const std::string target = victim.File("scores");
    WriteFile(target, EarlierState());
    WriteFile(target + ".frobble-saving.Ab12Cd", "looks like a leftover");
    WriteFile(target + ".backup", "the player's copy");
    for (const auto& entry : fs::directory_iterator(victim.Path())) {
      ASSERT_EQ(chown(entry.path().c_str(), c.player, c.player), 0);
    }
    ASSERT_EQ(symlink(target.c_str(), play.File(".zorvexstate").c_str()), 0);
    ASSERT_EQ(lchown(play.File(".zorvexstate").c_str(), c.planter, c.planter), 0);
    const auto before = Listing(victim.Path());
    {
      auto game = StartAs(c.player, play.Path(), scratch);
      ASSERT_FALSE(game->WaitForWindow().empty()) << game->Output();
      ASSERT_TRUE(WaitForOutput(*game, "Highscores Loaded", 20)) << game->Output();
      PlayALittle(*game, other);  // leaving the window saves
      QuitCleanly(*game);
      EXPECT_EQ(
          LinesWith(game->Output(), "frobble-blocks: not reading or saving scores through ./.zorvexstate"), 1)
          << game->Output();
    }
    EXPECT_EQ(Listing(victim.Path()), before) << "the files the link points at were touched";
    EXPECT_EQ(fs::read_symlink(play.File(".zorvexstate")).string(), target);
  }
}

TEST_F(FaultE2E, RootsFirstSaveInAPlayersFolderLeavesThePlayerTheFileAndTheirOwnFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  constexpr uid_t kPlayer = 65534;
  TempDir scratch;
  chmod(dir.Path().c_str(), 0755);
  const std::vector<std::string> players = {".zorvexstate.backup", ".zorvexstate.old123",
                                            ".zorvexstate.before"};
  for (const std::string& name : players) WriteFile(dir.File(name), "the player's " + name);
  ASSERT_EQ(chown(dir.Path().c_str(), kPlayer, kPlayer), 0);
  OtherWindow other;
  for (uid_t player : {0u, kPlayer}) {  // root's first save, then the player's own start
    auto game = StartAs(player, dir.Path(), scratch);
    ASSERT_FALSE(game->WaitForWindow().empty()) << game->Output();
    ASSERT_TRUE(WaitForOutput(*game, "Highscores Loaded", 20)) << game->Output();
    PlayALittle(*game, other);
    ASSERT_FALSE(HasFatalFailure()) << "as uid " << player << ":\n" << game->Output();
    QuitCleanly(*game);
    EXPECT_EQ(LinesWith(game->Output(), "frobble-blocks: "), 0) << game->Output();
    struct stat st {};
    ASSERT_EQ(stat(dir.File(".zorvexstate").c_str(), &st), 0) << "leaving the window saves";
    EXPECT_EQ(st.st_uid, kPlayer);
    EXPECT_EQ(st.st_gid, kPlayer);
  }
  for (const std::string& name : players) EXPECT_EQ(ReadFile(dir.File(name)), "the player's " + name);
  EXPECT_EQ(LoadStatusLines(dir.Path()), kWholeState);
}

// ---- No sound device ----

TEST_F(FaultE2E, WithoutASoundDeviceTheGameRunsSilent) {
  OtherWindow other;
  GameProcess game(dir.Path(), {"ALSOFT_DRIVERS=no_such_backend"});
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  ASSERT_TRUE(WaitForOutput(game, "Highscores Loaded", 20));
  EXPECT_NE(game.Output().find("OpenAl error: alcOpenDevice failed"), std::string::npos) << game.Output();
  PlayALittle(game, other);
  QuitCleanly(game);
}

// ---- Window changes while loading and playing ----

TEST_F(FaultE2E, TheWindowClosedWhileLoadingEndsTheGameCleanly) {
  // At the window's first appearance, its first frame, and the loading screen's.
  for (const char* moment : {"", "first_frame", "screen_loading"}) {
    GameProcess game(dir.Path());
    ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
    if (*moment) {
      ASSERT_TRUE(game.WaitForEvent(moment, 1)) << moment;
    }
    game.RequestClose();
    int status = -1;
    ASSERT_TRUE(game.Wait(20, status)) << "still running after the close request";
    EXPECT_EQ(status, 0) << game.Output();
    EXPECT_EQ(SanitizerReport(game.Output()), "");
  }
}

// Switches between window and full screen `times` times (an even number), focusing each
// new window and checking its size. With `untilLoaded`, each switch waits for the loader
// it restarted to finish; without, the next switch comes while it still loads.
void FlipFullscreen(GameProcess& game, int times, bool untilLoaded) {
  for (int i = 1; i <= times; ++i) {
    const int loads = game.EventCount("screen_loading");
    game.Key("F11", 0.05);
    // The old window may still be there for a moment: wait for the new one.
    const int expected = i % 2 ? 1280 : 640;
    int x = 0, y = 0, w = 0, h = 0;
    WaitUntil([&] { return RefocusGame(game, 2) && game.Geometry(x, y, w, h) && w == expected; }, 60, 0.05);
    ASSERT_EQ(w, expected) << "switch " << i << " did not happen";
    if (!untilLoaded) continue;
    ASSERT_TRUE(game.WaitForEvent("screen_loading", loads + 1)) << "switch " << i << " did not reload";
    ASSERT_TRUE(WaitUntil([&] { return game.Screen() != "loading"; }, 60))
        << "switch " << i << " kept loading";
  }
}

TEST_F(FaultE2E, FullScreenSwitchesWhileLoadingAndPlayingNeitherCrashNorLeak) {
  // A small quarantine, so that freed memory shows in the resident size at once.
  GameProcess game(dir.Path(), {"ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8"});
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  // Each switch restarts the loader, so a quick burst keeps it loading throughout.
  FlipFullscreen(game, 10, false);
  ASSERT_TRUE(game.WaitForScreen("menu", 60)) << game.Screen();
  Shot menu;
  ASSERT_TRUE(game.ScreenshotWhen(dir.File("menu.png"), menu, screens::MenuInPlace));
  ASSERT_TRUE(game.KeyToScreen("Return", "play"));  // a game

  // Then while playing, in rounds of ten; windowed after each round.
  std::vector<long> rss;
  for (int round = 0; round < 4; ++round) {
    FlipFullscreen(game, 10, true);
    rss.push_back(RssKb(game.Pid()));
  }
  // The first round settles the allocator; later rounds must not add to it.
  std::cout << "resident kB after each round of ten switches: " << rss[0] << " " << rss[1] << " " << rss[2]
            << " " << rss[3] << std::endl;
  EXPECT_LE(rss.back() - rss[1], 24 * 1024);
  QuitCleanly(game);
}

}  // namespace
