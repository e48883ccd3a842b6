// The real game played as a player would, keyboard only and mouse only: menu, a
// difficulty, play, pause, options, resume, game over, the score saved and shown in the
// menu, credits, quit. Screenshots of every screen are kept in the build folder
// (tests/e2e/shots/) for people to look at; the checks compare screens by colour and
// brightness and read the state file the game wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/app/text_codec.h"
#include "game/save/save_data.h"
#include "game/save/settings_slots.h"
#include "game/screens/menu_layout.h"
#include "tests/support/game_process.h"
#include "tests/support/screen_checks.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"

namespace {

ino_t StateInode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PlayE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    shots = std::string(FROBBLE_BINARY_DIR) + "/tests/e2e/shots";
    std::filesystem::create_directories(shots);
    // The game saves only what changed, and a game of 0 points into empty lists changes
    // nothing: an earlier score in each last-ten list makes the game over's save show.
    SaveSettings settings{};
    settings[Setting::kSoundMode] = 1;
    SaveScores scores{};
    for (int d = 0; d < kMaxGames; ++d) scores[static_cast<std::size_t>(10 * (kMaxGames + d))] = 1;
    WriteFile(dir.File(".zorvexstate"),
              EncodeUtf8(BuildSaveString(settings, SaveBadges{}, scores, kMaxGames)));
  }

  // A screenshot of the screen once it shows what `inPlace` looks for, kept for people
  // to look at.
  Shot Take(GameProcess& game, const std::string& name, const std::function<bool(const Shot&)>& inPlace) {
    Shot shot;
    EXPECT_TRUE(game.ScreenshotWhen(shots + "/" + name + ".png", shot, inPlace))
        << name << " never came into place";
    return shot;
  }

  // Reads the state file back as the game would: every section must be valid.
  void ExpectValidState() {
    std::string bytes = ReadFile(dir.File(".zorvexstate"));
    ASSERT_FALSE(bytes.empty());
    SaveSettings settings{};
    settings[Setting::kSoundMode] = 1;
    SaveBadges badges{};
    SaveScores scores{};
    std::vector<String> lines = ParseSaveString(DecodeText(bytes), settings, badges, scores, kMaxGames);
    ASSERT_EQ(lines.size(), 3u) << bytes;
    EXPECT_EQ(lines[0], String("Settings Loaded"));
    EXPECT_EQ(lines[1], String("Badges Loaded"));
    EXPECT_EQ(lines[2], String("Highscores Loaded"));
  }

  // Plays on with `drop` until the game has ended and the menu has saved the score.
  void PlayUntilGameOver(GameProcess& game, const std::function<void()>& drop, const std::string& prefix) {
    const std::string state = dir.File(".zorvexstate");
    const ino_t before = StateInode(state);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int shot = 0;
    while (StateInode(state) == before && std::chrono::steady_clock::now() < deadline && game.Running()) {
      drop();
      game.Screenshot(shots + "/" + prefix + "_late" + std::to_string(shot++ % 3) + ".png");
    }
    ASSERT_NE(StateInode(state), before) << "no game over within two minutes";
  }

  TempDir dir;
  std::string shots;
};

TEST_F(PlayE2E, KeyboardOnly) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  Shot menu = Take(game, "kb_1_menu", screens::MenuInPlace);
  double r, g, b;
  menu.MeanRgb(400, 220, 60, 60, r, g, b);
  EXPECT_GT(b, r + 40) << "the menu's background is blue";

  ASSERT_TRUE(game.KeyToFocus("Down", "fast")) << game.FocusReported();
  ASSERT_TRUE(game.KeyToScreen("Return", "play")) << game.Screen();
  Shot play = Take(game, "kb_2_play", screens::PlayShown);
  EXPECT_GT(play.DifferenceFrom(menu), 0.3) << "the play screen replaced the menu";

  ASSERT_TRUE(game.KeyToScreen("Escape", "pause")) << game.Screen();
  Shot pause = Take(game, "kb_3_pause", screens::PauseInPlace);
  EXPECT_LT(pause.MeanLuma(), play.MeanLuma() * 0.8) << "the pause screen darkens the play screen";

  ASSERT_TRUE(game.KeyToFocus("Down", "options")) << game.FocusReported();  // the options button
  ASSERT_TRUE(game.KeyToScreen("Return", "options")) << game.Screen();
  Shot options = Take(game, "kb_4_options", screens::OptionsInPlace);
  options.MeanRgb(300, 430, 40, 40, r, g, b);
  EXPECT_GT(r, b + 40) << "the options box is drawn over the pause screen";

  ASSERT_TRUE(game.KeyToScreen("Escape", "pause")) << game.Screen();  // closes the options and saves them
  ASSERT_TRUE(WaitUntil([&] { return FileExists(dir.File(".zorvexstate")); }, 30));
  Take(game, "kb_4_options_closed", screens::PauseInPlace);
  ASSERT_TRUE(game.KeyToScreen("Escape", "play")) << game.Screen();  // resumes
  Shot resumed = Take(game, "kb_5_resumed", screens::PlayShown);
  EXPECT_GT(resumed.MeanLuma(), pause.MeanLuma());

  PlayUntilGameOver(
      game, [&] { game.Key("Down", 0.6); }, "kb_6");
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Screen();
  Take(game, "kb_7_menu_after_game", screens::MenuInPlace);
  ExpectValidState();

  ASSERT_TRUE(game.KeyToFocus("Right", "panel")) << game.FocusReported();
  ASSERT_TRUE(game.KeyToScreen("Return", "credits")) << game.Screen();
  Shot credits = Take(game, "kb_8_credits", screens::CreditsInPlace);
  EXPECT_GT(credits.DifferenceFrom(menu), 0.3) << "the credits cover the menu";
  ASSERT_TRUE(game.KeyToScreen("Return", "menu")) << game.Screen();  // any action key closes them
  int status = -1;
  ASSERT_TRUE(game.KeyToExit("Escape", status)) << "Back in the menu did not quit";  // Back on the plain menu
  EXPECT_EQ(status, 0) << game.Output();
  EXPECT_EQ(game.Output().find("ERROR"), std::string::npos) << game.Output();
}

TEST_F(PlayE2E, MouseOnly) {
  GameProcess game(dir.Path());
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  Shot menu = Take(game, "mouse_1_menu", screens::MenuInPlace);

  const MenuLayout::Point start = MenuLayout::StartIcon(640, 480);
  // The start icon under the score panel.
  ASSERT_TRUE(game.ClickToScreen(static_cast<int>(start.x), static_cast<int>(start.y), "play"))
      << "the click started no game: " << game.Screen();
  Shot play = Take(game, "mouse_2_play", screens::PlayShown);
  EXPECT_GT(play.DifferenceFrom(menu), 0.3) << "the click started a game";

  game.Drag(320, 150, 320, 260);  // drag down: fast drop
  game.Click(320, 200, 0.3);      // a tap turns the piece

  ASSERT_TRUE(game.ClickToScreen(16, 16, "pause")) << game.Screen();  // the pause button
  Shot pause = Take(game, "mouse_3_pause", screens::PauseInPlace);
  EXPECT_LT(pause.MeanLuma(), play.MeanLuma() * 0.8);

  ASSERT_TRUE(game.ClickToScreen(64, 296, "options")) << game.Screen();  // the options gear
  Shot options = Take(game, "mouse_4_options", screens::OptionsInPlace);
  double r, g, b;
  options.MeanRgb(300, 430, 40, 40, r, g, b);
  EXPECT_GT(r, b + 40);

  ASSERT_TRUE(game.ClickToScreen(100, 60, "pause")) << game.Screen();  // the options box's back button
  Take(game, "mouse_4_options_closed", screens::PauseInPlace);
  ASSERT_TRUE(game.ClickToScreen(64, 196, "play")) << game.Screen();  // Resume
  Shot resumed = Take(game, "mouse_5_resumed", screens::PlayShown);
  EXPECT_GT(resumed.MeanLuma(), pause.MeanLuma());

  PlayUntilGameOver(
      game, [&] { game.Drag(320, 120, 320, 240, 0.2); }, "mouse_6");
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Screen();
  Take(game, "mouse_7_menu_after_game", screens::MenuInPlace);
  ExpectValidState();

  // The score panel takes the focus, then opens the credits.
  ASSERT_TRUE(game.ClickToScreen(570, 200, "credits")) << game.Screen();
  Shot credits = Take(game, "mouse_8_credits", screens::CreditsInPlace);
  EXPECT_GT(credits.DifferenceFrom(menu), 0.3);
  ASSERT_TRUE(game.ClickToScreen(300, 300, "menu")) << game.Screen();  // a press anywhere closes them

  game.RequestClose();
  int status = -1;
  ASSERT_TRUE(game.Wait(10, status));
  EXPECT_EQ(status, 0) << game.Output();
}

}  // namespace
