// The player's settings file with the real game: keys bound in the file move and turn
// the piece and run the menus while the old keys do nothing, music_volume = 0 silences
// the music in a capture of OpenAL's output while the effects keep their level, and a
// file with bad lines (or no regular file at all) still starts the game, one line on
// standard error for each problem.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRate = 22050;  // the capture's sample rate (alsoft.conf below)

// The capture's 16-bit mono samples from the data chunk to the end of the file. The
// chunk's size is only written when the device closes, so it is not used.
std::vector<int> CapturedSamples(const std::string& path) {
  const std::string bytes = ReadFile(path);
  std::vector<int> samples;
  const std::size_t data = bytes.find("data");
  if (bytes.compare(0, 4, "RIFF") != 0 || data == std::string::npos) return samples;
  for (std::size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return samples;
}

// Where the capture is now, in seconds of sound (the header is under 100 bytes).
double CapturedSeconds(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<double>(size) / 2 / kRate;
}

// Waits until the mixer has written `seconds` of sound past `from`. On a loaded machine
// the mixer falls behind the clock, so the file is watched, not the clock.
bool WaitCaptured(const std::string& path, double from, double seconds) {
  return WaitUntil([&] { return CapturedSeconds(path) >= from + seconds; }, 90, 0.01);
}

struct Level {
  double energy = 0;  // sum of squares, samples scaled to -1..1
  double rms = 0;
  double silentShare = 0;  // share of samples that are exactly 0
};

Level Measure(const std::vector<int>& samples, double fromSeconds, double toSeconds) {
  Level level;
  const auto from = static_cast<std::size_t>(fromSeconds * kRate);
  const std::size_t to = std::min(samples.size(), static_cast<std::size_t>(toSeconds * kRate));
  if (to <= from) return level;
  int silent = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double v = samples[i] / 32768.0;
    level.energy += v * v;
    silent += samples[i] == 0 ? 1 : 0;
  }
  level.rms = std::sqrt(level.energy / static_cast<double>(to - from));
  level.silentShare = static_cast<double>(silent) / static_cast<double>(to - from);
  return level;
}

// What one run heard: the loading jingle alone (an effect; the menu plays no music), and
// the first seconds of play after the start's click (the music, and an effect when a
// piece lands).
struct Heard {
  Level jingle;
  Level play;
};

class SettingsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
    std::filesystem::create_directories(dir.File("config/frobble-blocks"));
  }

  std::string SettingsPath() const { return dir.File("config/frobble-blocks/settings.conf"); }

  // The environment of a game that reads our settings folder and, with `capture`, writes
  // what OpenAL mixes to capture.wav (dither and limiter off: the samples stay as mixed).
  std::vector<std::string> Environment(bool capture) {
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + dir.File("config")};
    if (capture) {
      WriteFile(dir.File("alsoft.conf"),
                "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
                "dither = false\noutput-limiter = false\n[wave]\nfile = " +
                    Capture() + "\n");
      env.push_back("ALSOFT_CONF=" + dir.File("alsoft.conf"));
      env.push_back("ALSOFT_DRIVERS=wave");
    }
    return env;
  }
  std::string Capture() const { return dir.File("capture.wav"); }

  // From the menu: two seconds of capture for the jingle, then a game started with
  // `start` and three and a half seconds of play.
  void HearMenuAndPlay(GameProcess& game, const std::string& start, double& jingleEnd, double& playStart) {
    ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
    ASSERT_TRUE(WaitCaptured(Capture(), CapturedSeconds(Capture()), 2.0));
    jingleEnd = CapturedSeconds(Capture());
    ASSERT_TRUE(game.KeyToScreen(start, "play")) << game.Screen();
    playStart = CapturedSeconds(Capture());
    ASSERT_TRUE(WaitCaptured(Capture(), playStart, 3.5));
  }

  Heard Analyse(double jingleEnd, double playStart) {
    const std::vector<int> samples = CapturedSamples(Capture());
    // The start's click (0.23 s) is over half a second after the key.
    return {Measure(samples, 0, jingleEnd), Measure(samples, playStart + 0.5, playStart + 3.5)};
  }

  TempDir dir;
};

// Play with the new keys and the old ones: the new ones act, the old ones do nothing.
void PlayWithChosenKeys(GameProcess& game) {
  // T held a moment too long on the menu may already have turned the first piece.
  const int turnsBefore = game.EventCount("piece_turn");
  ASSERT_TRUE(game.KeyToEvent("j", "piece_left")) << "J did not move the piece left";
  ASSERT_TRUE(game.KeyToEvent("l", "piece_right")) << "L did not move the piece right";
  EXPECT_EQ(game.EventCount("piece_turn"), turnsBefore) << "J, bound to left, still turns the piece";
  ASSERT_TRUE(game.KeyToEvent("t", "piece_turn")) << "T did not turn the piece";

  const int turns = game.EventCount("piece_turn");
  const int lefts = game.EventCount("piece_left");
  const int rights = game.EventCount("piece_right");
  for (const char* old : {"z", "space", "Return", "Left", "a", "Right", "d"}) game.Key(old);
  // The back key is the default one: once the pause screen shows, every key before it
  // has been through an update of play.
  ASSERT_TRUE(game.KeyToScreen("Escape", "pause")) << game.Screen();
  EXPECT_EQ(game.EventCount("piece_turn"), turns) << "an old turn key still turns the piece";
  EXPECT_EQ(game.EventCount("piece_left"), lefts) << "an old key still moves the piece left";
  EXPECT_EQ(game.EventCount("piece_right"), rights) << "an old key still moves the piece right";
}

// The pause menu confirms with T, not with the old Return.
void PauseWithChosenKeys(GameProcess& game) {
  ASSERT_TRUE(game.KeyToFocus("Down", "options")) << game.FocusReported();
  ASSERT_TRUE(game.KeyToFocus("Up", "resume")) << game.FocusReported();
  const int plays = game.EventCount("screen_play");
  game.Key("Return");
  ASSERT_TRUE(game.KeyToFocus("Up", "quit")) << "Return resumed the game: " << game.Screen();
  EXPECT_EQ(game.EventCount("screen_play"), plays);
  ASSERT_TRUE(game.KeyToScreen("t", "menu")) << game.Screen();  // quits the game
}

// The menu follows the new keys: L and J move between dial and panel, the old Right and
// Return do nothing, and L (a default confirming key) no longer starts a game.
void MenuWithChosenKeys(GameProcess& game) {
  const std::string dial = game.FocusReported();
  ASSERT_TRUE(dial == "slow" || dial == "medium" || dial == "fast") << dial;
  const std::string other = dial == "fast" ? "medium" : "fast";
  const int panels = game.EventCount("focus_panel");
  const int plays = game.EventCount("screen_play");
  game.Key("Right");
  game.Key("Return");
  ASSERT_TRUE(game.KeyToFocus(dial == "fast" ? "Up" : "Down", other)) << game.FocusReported();
  EXPECT_EQ(game.EventCount("focus_panel"), panels) << "the old Right key moved the focus";
  EXPECT_EQ(game.EventCount("screen_play"), plays) << "the old Return key started a game";
  ASSERT_TRUE(game.KeyToFocus("l", "panel")) << game.FocusReported();
  ASSERT_TRUE(game.KeyToFocus("j", other)) << game.FocusReported();
  EXPECT_EQ(game.Screen(), "menu");
  EXPECT_EQ(game.EventCount("screen_play"), plays) << "L still confirms";
}

TEST_F(SettingsE2E, ChosenKeysPlayAndRunTheMenusOldKeysDoNothingAndTheMusicIsSilent) {
  // The game as it comes: the music plays in the first seconds of a game.
  double baseJingleEnd = 0, basePlayStart = 0;
  {
    GameProcess game(dir.Path(), Environment(true));
    ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
    game.Focus();
    HearMenuAndPlay(game, "Return", baseJingleEnd, basePlayStart);
    int status = -1;
    ASSERT_TRUE(game.QuitWithF4(status));
  }
  const Heard base = Analyse(baseJingleEnd, basePlayStart);
  std::filesystem::remove(Capture());
  std::filesystem::remove(dir.File(".zorvexstate"));

  WriteFile(SettingsPath(), "turn = T, pad:X\nleft = J\nright = L\nmusic_volume = 0\n");
  double jingleEnd = 0, playStart = 0;
  {
    GameProcess game(dir.Path(), Environment(true));
    ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
    game.Focus();
    HearMenuAndPlay(game, "t", jingleEnd, playStart);
    PlayWithChosenKeys(game);
    PauseWithChosenKeys(game);
    MenuWithChosenKeys(game);
    int status = -1;
    ASSERT_TRUE(game.KeyToExit("Escape", status)) << game.Screen();
    EXPECT_EQ(status, 0) << game.Output();
    EXPECT_EQ(game.Output().find("settings.conf"), std::string::npos) << game.Output();
  }
  const Heard chosen = Analyse(jingleEnd, playStart);
  std::printf("jingle energy %.2f (defaults) %.2f (music_volume 0)\n", base.jingle.energy,
              chosen.jingle.energy);
  std::printf("play rms %.4f silent %.3f (defaults), rms %.4f silent %.3f (music_volume 0)\n", base.play.rms,
              base.play.silentShare, chosen.play.rms, chosen.play.silentShare);
  // The effects keep their level: the same jingle, sample for sample but for where the
  // mixer's blocks fall.
  EXPECT_GT(base.jingle.energy, 100);
  EXPECT_NEAR(chosen.jingle.energy / base.jingle.energy, 1.0, 0.05);
  // The music plays in every stretch of a game as it comes; with music_volume = 0 play
  // is silent but for an effect when a piece lands.
  EXPECT_GT(base.play.rms, 0.02);
  EXPECT_LT(base.play.silentShare, 0.2);
  EXPECT_LT(chosen.play.rms, base.play.rms / 4);
  EXPECT_GT(chosen.play.silentShare, 0.6);
}

TEST_F(SettingsE2E, BadLinesAreReportedOneEachAndTheGoodOnesApplied) {
  WriteFile(SettingsPath(),
            "# my keys\n"
            "right = L\n"
            "left = Nope\n"
            "music_volume = 250\n"
            "[keys]\n"
            "turn_other = F11\n"
            "just words\n"
            "effects_volume = 80\n");
  GameProcess game(dir.Path(), Environment(false));
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  const std::string out = game.Output();
  const std::string file = "frobble-blocks: " + SettingsPath() + ":";
  for (const char* line : {"3: unknown key name 'Nope'; line ignored\n",
                           "4: volume '250' is out of range (0 to 100); line ignored\n",
                           "5: the file has no [sections]; line ignored\n",
                           "6: 'F11' is a hot key and cannot be bound; line ignored\n",
                           "7: not a 'name = value' line; line ignored\n"}) {
    EXPECT_NE(out.find(file + line), std::string::npos) << line << out;
  }
  std::size_t reported = 0;
  for (std::size_t at = 0; (at = out.find(file, at)) != std::string::npos; at += file.size()) ++reported;
  EXPECT_EQ(reported, 5u) << out;

  ASSERT_TRUE(game.KeyToFocus("l", "panel")) << "right = L was not applied: " << game.FocusReported();
  int status = -1;
  ASSERT_TRUE(game.KeyToExit("Escape", status)) << game.Screen();
  EXPECT_EQ(status, 0) << game.Output();
}

TEST_F(SettingsE2E, AFifoInThePlaceOfTheFileCostsOneLineAndNothingElse) {
  ASSERT_EQ(mkfifo(SettingsPath().c_str(), 0600), 0);
  GameProcess game(dir.Path(), Environment(false));
  ASSERT_FALSE(game.WaitForWindow().empty()) << game.Output();
  game.Focus();
  ASSERT_TRUE(game.WaitForScreen("menu")) << game.Output();
  EXPECT_NE(game.Output().find("frobble-blocks: " + SettingsPath() +
                               ": not a regular file, not read; playing with the default settings\n"),
            std::string::npos)
      << game.Output();
  ASSERT_TRUE(game.KeyToFocus("Right", "panel")) << "the default keys are in force: " << game.FocusReported();
  int status = -1;
  ASSERT_TRUE(game.KeyToExit("Escape", status)) << game.Screen();
  EXPECT_EQ(status, 0) << game.Output();
}

TEST(SettingsHelp, HelpSaysWhereTheFileIsLookedFor) {
  const std::string exe = FROBBLE_GAME_EXE;
  const std::string xdg = RunCommand("XDG_CONFIG_HOME=/srv/cfg HOME=/home/p '" + exe + "' --help");
  EXPECT_NE(xdg.find("Usage: frobble-blocks"), std::string::npos) << xdg;
  EXPECT_NE(xdg.find("${XDG_CONFIG_HOME:-$HOME/.config}/frobble-blocks/settings.conf"), std::string::npos)
      << xdg;
  EXPECT_TRUE(xdg.ends_with("\nThis run looks for it at /srv/cfg/frobble-blocks/settings.conf")) << xdg;
  const std::string relative = RunCommand("XDG_CONFIG_HOME=cfg HOME=/home/p '" + exe + "' --help");
  EXPECT_TRUE(relative.ends_with("\nThis run looks for it at /home/p/.config/frobble-blocks/settings.conf"))
      << relative;
  const std::string none = RunCommand("env -u XDG_CONFIG_HOME HOME=home '" + exe + "' --help");
  EXPECT_TRUE(
      none.ends_with("\nWith neither XDG_CONFIG_HOME nor HOME an absolute folder, no settings file is read."))
      << none;
}

}  // namespace
