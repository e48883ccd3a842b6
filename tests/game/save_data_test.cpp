// The save string: its exact format against a second, independent writer, the section
// checksums with 32-bit wrap-around, each damaged section falling back alone, the field
// reading of junk and out-of-range numbers, and Save/Load through the state file.
#include "game/save/save_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "framework/app/errors.h"
#include "framework/app/text_codec.h"
#include "game/save/settings_slots.h"
#include "tests/game/save_format.h"
#include "tests/support/game_harness.h"

namespace {

struct Sections {
  SaveSettings settings{};
  SaveBadges badges{};
  SaveScores scores{};
};

// What OnCreate leaves before Load.
Sections Defaults() {
  Sections s;
  s.settings[Setting::kSoundMode] = 1;
  return s;
}

// A full table with negative and extreme values, so every checksum wraps.
Sections FullTable() {
  Sections s = Defaults();
  for (int k = 0; k < kSettings; ++k) s.settings[k] = (k * 7919) % 1000 - 300;
  s.settings[24] = INT_MAX;
  s.settings[23] = INT_MIN;
  s.settings[Setting::kLoadFixA] = 64;
  s.settings[Setting::kLoadFixB] = 99;
  s.settings[Setting::kLoadFixC] = 10;
  s.settings[Setting::kLoadFixD] = 1;
  s.badges[31] = true;  // word 0 = -2147483648 alone
  for (int m : {0, 5, 31}) s.badges[32 * 5 + m] = true;
  s.badges[255] = true;
  for (int i = 0; i < 60; ++i) s.scores[i] = (i * 104729) % 20000 - 5000;
  s.scores[0] = INT_MAX;
  s.scores[35] = INT_MIN;
  return s;
}

std::vector<std::string> Narrow(const std::vector<String>& lines) {
  std::vector<std::string> out;
  for (const String& l : lines) out.push_back(l.ToLatin1());
  return out;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(text.substr(start));
  return out;
}

std::string Join(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i + 1 < fields.size(); ++i) out += fields[i] + "|";
  return out + fields.back();
}

TEST(SaveString, FirstStartHas203FieldsAndSettingsChecksum1483) {
  Sections s = Defaults();
  // Reading nothing still applies the fix-ups.
  auto messages = Narrow(ParseSaveString("", s.settings, s.badges, s.scores, 3));
  EXPECT_EQ(messages, std::vector<std::string>{"Highscores Loaded"});

  std::string text = BuildSaveString(s.settings, s.badges, s.scores, 3).ToLatin1();
  std::string expected = "0|0|0|0|0|1|0|0|0|0|64|64|10|0|1|0|0|0|0|0|0|0|0|0|0|1483|";
  for (int i = 0; i < 9 + 8 * 21; ++i) expected += "0|";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(Split(text).size(), 204u);  // 203 fields and the empty piece after the last "|"
}

TEST(SaveString, FullTableMatchesTheFormatAndRoundTrips) {
  const Sections full = FullTable();
  std::string text = BuildSaveString(full.settings, full.badges, full.scores, 3).ToLatin1();
  EXPECT_EQ(text, save_format::Expected(full.settings, full.badges, full.scores));
  auto fields = Split(text);
  EXPECT_EQ(fields[26], "-2147483648");  // badge word 0
  EXPECT_EQ(fields[24], "2147483647");

  Sections loaded = Defaults();
  auto messages = Narrow(ParseSaveString(String(text), loaded.settings, loaded.badges, loaded.scores, 3));
  EXPECT_EQ(messages, (std::vector<std::string>{"Settings Loaded", "Badges Loaded", "Highscores Loaded"}));
  EXPECT_EQ(loaded.settings, full.settings);
  EXPECT_EQ(loaded.badges, full.badges);
  EXPECT_EQ(loaded.scores, full.scores);

  // The same string without rows 3..7 loads the same way.
  fields.resize(26 + 9 + 3 * 21);
  fields.push_back("");
  Sections shortLoad = Defaults();
  ParseSaveString(String(Join(fields)), shortLoad.settings, shortLoad.badges, shortLoad.scores, 3);
  EXPECT_EQ(shortLoad.scores, full.scores);
}

TEST(SaveString, EachDamagedSectionFallsBackAlone) {
  const Sections full = FullTable();
  const auto good = Split(BuildSaveString(full.settings, full.badges, full.scores, 3).ToLatin1());

  struct Case {
    const char* name;
    std::size_t field;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"a setting", 5, {"Settings Checksum Invalid", "Badges Loaded", "Highscores Loaded"}},
      {"the settings checksum", 25, {"Settings Checksum Invalid", "Badges Loaded", "Highscores Loaded"}},
      {"a badge word", 27, {"Settings Loaded", "Badge Checksum Invalid", "Highscores Loaded"}},
      {"a score of difficulty 2", 35 + 21 + 4, {"Settings Loaded", "Badges Loaded", "Highscores Loaded"}},
      {"the row checksum of difficulty 2",
       35 + 21 + 20,
       {"Settings Loaded", "Badges Loaded", "Highscores Loaded"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fields = good;
    fields[c.field] = std::to_string(std::atoll(fields[c.field].c_str()) + 1);
    Sections s = Defaults();
    auto messages = Narrow(ParseSaveString(String(Join(fields)), s.settings, s.badges, s.scores, 3));
    EXPECT_EQ(messages, c.messages);

    const bool settingsBad = c.field <= 25;
    const bool badgesBad = c.field >= 26 && c.field <= 34;
    const bool row2Bad = c.field >= 35 + 21 && c.field < 35 + 42;
    if (settingsBad) {
      SaveSettings expected{};
      expected[5] = 1;
      expected[10] = expected[11] = 64;
      expected[12] = 10;
      expected[14] = 1;
      EXPECT_EQ(s.settings, expected);
    } else {
      EXPECT_EQ(s.settings, full.settings);
    }
    EXPECT_EQ(s.badges, badgesBad ? SaveBadges{} : full.badges);
    for (int i = 0; i < kScoreTableSize; ++i) {
      bool difficulty2 = (i >= 10 && i < 20) || (i >= 40 && i < 50);
      EXPECT_EQ(s.scores[i], row2Bad && difficulty2 ? 0 : full.scores[i]) << "entry " << i;
    }
  }
}

TEST(SaveString, ShortStringsReadOnlyTheSectionsTheyHold) {
  const Sections full = FullTable();
  const auto good = Split(BuildSaveString(full.settings, full.badges, full.scores, 3).ToLatin1());
  // Cut after n fields (no trailing "|": the last field is the last piece).
  struct Case {
    std::size_t fields;
    std::vector<std::string> messages;
    bool settings, badges;
    int rows;
  };
  const std::string kS = "Settings Loaded", kB = "Badges Loaded", kH = "Highscores Loaded";
  const Case cases[] = {
      // Too short for the settings: the badge section is then looked for from the start,
      // where the settings' values fail its checksum.
      {25, {"Badge Checksum Invalid", kH}, false, false, 0},
      {26, {kS, kH}, true, false, 0},
      {34, {kS, kH}, true, false, 0},
      {35, {kS, kB, kH}, true, true, 0},
      {55, {kS, kB, kH}, true, true, 0},
      {56, {kS, kB, kH}, true, true, 1},
      {98, {kS, kB, kH}, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::vector<std::string> fields(good.begin(), good.begin() + static_cast<long>(c.fields));
    Sections s = Defaults();
    auto messages = Narrow(ParseSaveString(String(Join(fields)), s.settings, s.badges, s.scores, 3));
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(s.settings[24], c.settings ? INT_MAX : 0);
    EXPECT_EQ(s.badges[31], c.badges);
    EXPECT_EQ(s.scores[0], c.rows >= 1 ? INT_MAX : 0);
    EXPECT_EQ(s.scores[20], c.rows >= 3 ? full.scores[20] : 0);
  }
}

TEST(SaveField, ReadsLikeAtoiWithDefinedOverflow) {
  struct Case {
    std::u16string text;
    int value;
  };
  const Case cases[] = {
      {u"", 0},
      {u"123", 123},
      {u"-45", -45},
      {u"+7", 7},
      {u" \t\n\v\f\r-8", -8},
      {u"12abc", 12},
      {u"abc12", 0},
      {u"- 5", 0},
      {u"2147483647", 2147483647},
      {u"2147483648", INT_MIN},  // the low 32 bits
      {u"4294967297", 1},
      {u"-2147483649", INT_MAX},
      {u"9223372036854775807", -1},
      {u"9223372036854775808", -1},  // saturates at the 64-bit limit, low bits all ones
      {u"99999999999999999999999", -1},
      {u"-9223372036854775808", 0},
      {u"-99999999999999999999999", 0},
      {u"\u0135", 5},                        // narrowed to its low byte, '5'
      {u"1\u01002", 1},                      // a unit whose low byte is 0 ends the field
      {std::u16string(62, u' ') + u"5", 5},  // the 63rd character is still read
      {std::u16string(63, u' ') + u"5", 0},  // the 64th is not
      {u"123456789012345678901234567890123456789012345678901234567890123", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.text).ToLatin1());
    EXPECT_EQ(ReadSaveField(String(c.text)), c.value);
  }
}

TEST(SaveField, AgreesWithTheCLibraryOnNarrowText) {
  // glibc's atoi is strtol folded to int; compare on texts that fit the 63-character window.
  const char* texts[] = {"0",
                         "-0",
                         "  +99x",
                         "18446744073709551615",
                         "-18446744073709551616",
                         "3000000000",
                         "-3000000000",
                         "\t42",
                         "0x1F",
                         "1e5",
                         "--1",
                         "12 34"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ReadSaveField(String(t)), static_cast<int>(std::strtol(t, nullptr, 10)));
  }
}

TEST(SaveString, JunkAndOutOfRangeFieldsReadAsTheirNumbersAndTheChecksumDecides) {
  Sections full = FullTable();
  auto fields = Split(BuildSaveString(full.settings, full.badges, full.scores, 3).ToLatin1());
  // Setting 0 becomes 4294967296 + its value plus junk: it reads the same, so the
  // checksum still holds; setting 1 becomes junk that reads 0, which breaks it.
  fields[0] = std::to_string(4294967296LL + full.settings[0]) + "junk";
  Sections s = Defaults();
  auto messages = Narrow(ParseSaveString(String(Join(fields)), s.settings, s.badges, s.scores, 3));
  EXPECT_EQ(messages.front(), "Settings Loaded");
  EXPECT_EQ(s.settings, full.settings);

  fields[1] = "x" + fields[1];
  s = Defaults();
  messages = Narrow(ParseSaveString(String(Join(fields)), s.settings, s.badges, s.scores, 3));
  EXPECT_EQ(messages.front(), full.settings[1] == 0 ? "Settings Loaded" : "Settings Checksum Invalid");
  EXPECT_EQ(s.settings[Setting::kSoundMode], 1);
}

// Save and Load through the state file and the console log.
TEST(SaveData, LoadPrintsStatusAndSaveWritesTheStateFile) {
  const Sections full = FullTable();
  GameHarness h;
  WriteFile(h.dir.File(".zorvexstate"), save_format::Expected(full.settings, full.badges, full.scores));
  testing::internal::CaptureStdout();
  h.Start();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Settings Loaded\nBadges Loaded\nHighscores Loaded\n");
  EXPECT_EQ(h.app->save.settings, full.settings);
  EXPECT_EQ(h.app->save.badges, full.badges);
  EXPECT_EQ(h.app->save.scoreTable, full.scores);

  h.app->save.scoreTable[12] = -77;
  testing::internal::CaptureStdout();
  h.app->save.Save();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // quiet unless DebugMode
  Sections changed = full;
  changed.scores[12] = -77;
  EXPECT_EQ(ReadFile(h.dir.File(".zorvexstate")),
            save_format::Expected(changed.settings, changed.badges, changed.scores));
}

TEST(SaveData, FirstStartPrintsOnlyHighscoresLoaded) {
  GameHarness h;
  testing::internal::CaptureStdout();
  h.Start();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Highscores Loaded\n");
  const int expected[kSettings] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 64, 64, 10, 0, 1};
  for (int k = 0; k < kSettings; ++k) EXPECT_EQ(h.app->save.settings[k], expected[k]) << k;
}

TEST(SaveData, DebugModePrintsTheWholeString) {
  GameHarness h;
  WriteFile(h.dir.File(".zorvexstate"), "1|2|junk");
  DebugMode = 1;
  testing::internal::CaptureStdout();
  h.Start();
  std::string loaded = testing::internal::GetCapturedStdout();
  EXPECT_EQ(loaded, "1|2|junk\nHighscores Loaded\n");

  testing::internal::CaptureStdout();
  h.app->save.Save();
  std::string saved = testing::internal::GetCapturedStdout();
  EXPECT_EQ(saved, ReadFile(h.dir.File(".zorvexstate")) + "\n");
  DebugMode = 0;
}

TEST(SaveData, DamagedFileIsRepairedAtTheNextSave) {
  const Sections full = FullTable();
  auto fields = Split(save_format::Expected(full.settings, full.badges, full.scores));
  fields[30] = "12";  // a badge word
  GameHarness h;
  WriteFile(h.dir.File(".zorvexstate"), Join(fields));
  testing::internal::CaptureStdout();
  h.Start();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Settings Loaded\nBadge Checksum Invalid\nHighscores Loaded\n");
  h.app->save.Save();
  EXPECT_EQ(ReadFile(h.dir.File(".zorvexstate")),
            save_format::Expected(full.settings, SaveBadges{}, full.scores));
}

// ---- Two copies of the game in one folder ----

SaveScores Lists(std::vector<int> top, std::vector<int> last) {
  SaveScores scores{};
  for (std::size_t i = 0; i < top.size(); ++i) scores[i] = top[i];         // difficulty 1
  for (std::size_t i = 0; i < last.size(); ++i) scores[30 + i] = last[i];  // its last ten
  return scores;
}

String StateOf(const SaveScores& scores, SaveBadges badges = {}, int sound = 1) {
  SaveSettings settings{};
  settings[Setting::kSoundMode] = sound;
  settings[Setting::kLoadFixA] = settings[Setting::kLoadFixB] = 64;
  settings[Setting::kLoadFixC] = 10;
  settings[Setting::kLoadFixD] = 1;
  return BuildSaveString(settings, badges, scores, 3);
}

// This copy's lists after it read `stored`, having last read or written `base`.
SaveScores Merged(const SaveScores& base, const SaveScores& ours, const SaveScores& stored) {
  SaveSettings settings{};
  SaveBadges badges{};
  SaveScores scores = ours;
  ParseSaveString(StateOf(ours), settings, badges, scores, 3);
  MergeStoredState(StateOf(base), StateOf(stored), settings, badges, scores, 3);
  return scores;
}

TEST(SaveMerge, GamesTheOtherCopySavedJoinBothListsOnce) {
  struct Case {
    const char* name;
    SaveScores base, ours, stored, merged;
  };
  const Case cases[] = {
      {"each copy finished one game", Lists({500, 300}, {300, 500}), Lists({500, 400, 300}, {400, 300, 500}),
       Lists({600, 500, 300}, {600, 300, 500}), Lists({600, 500, 400, 300}, {400, 600, 300, 500})},
      {"equal scores from both copies are both kept", Lists({}, {}), Lists({700}, {700}), Lists({700}, {700}),
       Lists({700, 700}, {700, 700})},
      {"full lists stay ten long", Lists({9, 8, 7, 6, 5, 4, 3, 2, 1, 1}, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       Lists({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {10, 1, 1, 2, 3, 4, 5, 6, 7, 8}),
       Lists({11, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {11, 1, 1, 2, 3, 4, 5, 6, 7, 8}),
       Lists({11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, {10, 11, 1, 1, 2, 3, 4, 5, 6, 7})},
      {"a damaged (all zero) stored difficulty brings nothing", Lists({500}, {500}),
       Lists({800, 500}, {800, 500}), Lists({}, {}), Lists({800, 500}, {800, 500})},
  };
  for (const Case& c : cases) EXPECT_EQ(Merged(c.base, c.ours, c.stored), c.merged) << c.name;
}

TEST(SaveMerge, BadgesAreUnitedAndTheOtherCopysSettingsWinOnlyOverUnchangedOnes) {
  SaveBadges theirs{};
  theirs[40] = true;
  for (int ourSound : {1, 2}) {
    SaveSettings settings{};
    SaveBadges badges{};
    SaveScores scores{};
    ParseSaveString(StateOf({}, {}, ourSound), settings, badges, scores, 3);
    badges[3] = true;
    MergeStoredState(StateOf({}), StateOf({}, theirs, 3), settings, badges, scores, 3);
    EXPECT_TRUE(badges[3] && badges[40]);
    EXPECT_EQ(settings[Setting::kSoundMode], ourSound == 1 ? 3 : 2) << "our sound mode " << ourSound;
  }
}

// Games finished one after another on difficulty 1, entered as the game over screen
// enters them: a score joins the top ten after the entries it does not beat, and the
// last ten most recent first.
SaveScores Play(SaveScores scores, std::initializer_list<int> games) {
  for (int g : games) {
    for (std::size_t i = 0; i < 10; ++i) {
      if (scores[i] >= g) continue;
      std::copy_backward(scores.begin() + i, scores.begin() + 9, scores.begin() + 10);
      scores[i] = g;
      break;
    }
    std::copy_backward(scores.begin() + 30, scores.begin() + 39, scores.begin() + 40);
    scores[30] = g;
  }
  return scores;
}

// The stored file counts only where it is ahead of the base: another copy's games join
// this copy's lists, while a file restored to an earlier state or a score removed by hand
// never pushes this copy's games out or brings a removed score back.
TEST(SaveMerge, StoredListsCountOnlyWhereTheyAreAheadOfTheBase) {
  // Twelve games: a full top ten (900 ... 200) and a last ten that is not sorted.
  const SaveScores start = Play({}, {100, 900, 200, 800, 300, 700, 400, 600, 500, 150, 250, 350});
  const SaveScores tenLow = Play(start, {10, 20, 30, 40, 50, 60, 70, 80, 90, 110});
  const SaveScores tenWithBest = Play(start, {10, 20, 30, 40, 950, 60, 70, 80, 90, 110});
  SaveScores removedByHand = start;  // 800 taken out, the rest moved up, checksum right
  std::copy(removedByHand.begin() + 2, removedByHand.begin() + 10, removedByHand.begin() + 1);
  removedByHand[9] = 0;
  SaveScores changedByHand = start;  // 800 made 850 in both lists
  changedByHand[1] = changedByHand[38] = 850;
  struct Case {
    const char* name;
    SaveScores base, ours, stored, merged;
  };
  const Case cases[] = {
      {"another copy ahead by one game", start, start, Play(start, {650}), Play(start, {650})},
      {"another copy ahead by ten games, one in the top ten", start, start,
       Play(start, {120, 130, 140, 950, 160, 170, 180, 190, 210, 220}),
       Play(start, {120, 130, 140, 950, 160, 170, 180, 190, 210, 220})},
      {"another copy ahead by ten games below the top ten", start, Play(start, {5}), tenLow,
       Play(tenLow, {5})},
      {"both copies ahead at once", start, Play(start, {450, 50}), Play(start, {650, 20, 30}),
       Play(start, {650, 20, 30, 450, 50})},
      {"file restored one game back, a top-ten game", Play(start, {750}), Play(start, {750, 60}), start,
       Play(start, {750, 60})},
      {"file restored one game back, below the top ten", Play(start, {50}), Play(start, {50, 60}), start,
       Play(start, {50, 60})},
      {"file restored ten games back", tenWithBest, Play(tenWithBest, {5}), start, Play(tenWithBest, {5})},
      {"a top-ten score removed by hand stays removed", start, Play(start, {450}), removedByHand,
       Play(removedByHand, {450})},
      {"a score changed by hand in both lists is put back", start, Play(start, {450}), changedByHand,
       Play(start, {450})},
  };
  for (const Case& c : cases) EXPECT_EQ(Merged(c.base, c.ours, c.stored), c.merged) << c.name;
}

// Random histories with many equal scores (thirty values), where a last ten can follow on
// from another by chance: another copy's games since the base join this copy's once,
// after them in the last ten; a file that went back by up to nine games leaves this
// copy's lists as they are.
TEST(SaveMerge, RandomHistoriesWithEqualScoresMoveOnlyForward) {
  std::mt19937 random(22);
  auto games = [&random](int fewest, int most) {
    std::vector<int> g(std::uniform_int_distribution<int>(fewest, most)(random));
    for (int& v : g) v = 10 * std::uniform_int_distribution<int>(1, 30)(random);
    return g;
  };
  auto play = [](SaveScores s, const std::vector<int>& g) {
    for (int v : g) s = Play(s, {v});
    return s;
  };
  for (int run = 0; run < 500; ++run) {
    const SaveScores older = play({}, games(0, 15));
    const std::vector<int> between = games(1, 9), ourGames = games(0, 4), theirGames = games(1, 9);
    const SaveScores base = play(older, between), ours = play(base, ourGames);
    std::vector<int> all = theirGames;
    all.insert(all.end(), ourGames.begin(), ourGames.end());
    ASSERT_EQ(Merged(base, ours, play(base, theirGames)), play(base, all))
        << "another copy ahead, run " << run;
    ASSERT_EQ(Merged(base, ours, older), ours) << "the file went back, run " << run;
  }
}

// What the game does with a finished game of difficulty 1 on its way back to the menu:
// enters the score and saves.
void FinishGame(MyApp& app, int score) {
  app.play.difficulty = 1;
  app.play.score = score;
  EnterScore(app.save.scoreTable, app.play.difficulty, app.play.score);
  app.save.Save();
}

// The real game's saves with the real store: the file is changed between them as a sync
// tool, the player or a failing disk would change it.
class SavesBetweenChanges : public testing::Test {
 protected:
  void StartWith(const SaveScores& scores) {
    WriteFile(File(), EncodeUtf8(StateOf(scores)));
    h.Start();
  }
  std::string File() const { return h.dir.File(".zorvexstate"); }
  // Finishes a game of difficulty 1, which enters it and saves.
  void Finish(int score) { FinishGame(*h.app, score); }
  SaveScores Stored() const {
    SaveSettings settings{};
    SaveBadges badges{};
    SaveScores scores{};
    ParseSaveString(String(ReadFile(File())), settings, badges, scores, 3);
    return scores;
  }
  GameHarness h;
};

// A save whose write reached the disk but that reported failure (a rewrite in place whose
// last flush failed) left this copy's own game in the file: the next save must not take
// it for another copy's game and enter it a second time.
TEST_F(SavesBetweenChanges, AFailedSaveThatReachedTheDiskIsNotCountedTwice) {
  StartWith(Lists({100}, {100}));
  h.game.failAfterWriting = true;
  Finish(900);
  ASSERT_EQ(h.game.saveResults, std::vector<int>{-2});
  ASSERT_EQ(Stored(), Lists({900, 100}, {900, 100}));
  h.game.failAfterWriting = false;
  Finish(400);
  EXPECT_EQ(h.game.saveResults.back(), 0);
  EXPECT_EQ(h.app->save.scoreTable, Lists({900, 400, 100}, {400, 900, 100}));
  EXPECT_EQ(Stored(), Lists({900, 400, 100}, {400, 900, 100}));
}

// The file missing for one save that fails (here a link to a folder that is not there:
// nothing to read, nothing can be written), then back with another copy's game: that
// game is the one new game in it.
TEST_F(SavesBetweenChanges, AFileMissingForAFailedSaveBringsNoGameTwice) {
  StartWith(Lists({900, 100}, {900, 100}));
  ASSERT_EQ(unlink(File().c_str()), 0);
  ASSERT_EQ(symlink("missing/.zorvexstate", File().c_str()), 0);
  Finish(400);
  ASSERT_NE(h.game.saveResults.back(), 0);
  ASSERT_EQ(unlink(File().c_str()), 0);
  WriteFile(File(), EncodeUtf8(StateOf(Lists({900, 700, 100}, {700, 900, 100}))));
  Finish(300);
  EXPECT_EQ(h.game.saveResults.back(), 0);
  EXPECT_EQ(h.app->save.scoreTable, Lists({900, 700, 400, 300, 100}, {300, 400, 700, 900, 100}));
  EXPECT_EQ(Stored(), Lists({900, 700, 400, 300, 100}, {300, 400, 700, 900, 100}));
}

// The file put back as it was ten games ago, none of which reached the top ten: its lists
// alone look like another copy's ten games, but this copy had them before, so its own
// games stay and are written back.
TEST_F(SavesBetweenChanges, AFilePutBackTenGamesKeepsThisCopysGames) {
  const SaveScores start = Play({}, {900, 800, 700, 600, 500, 400, 300, 200, 150, 100});
  StartWith(start);
  const std::string putBack = ReadFile(File());
  for (int score : {10, 20, 30, 40, 50, 60, 70, 80, 90, 95}) Finish(score);
  ASSERT_EQ(Stored(), Play(start, {10, 20, 30, 40, 50, 60, 70, 80, 90, 95}));
  WriteFile(File(), putBack);
  Finish(5);
  const SaveScores played = Play(start, {10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 5});
  EXPECT_EQ(h.app->save.scoreTable, played);
  EXPECT_EQ(Stored(), played);
}

// Two real processes with the real store in one folder: copy B, started before copy A
// finished a game, neither overwrites A's game when it merely loses the focus nor loses
// it when it saves a game of its own.
class Copy {
 public:
  // The child loads the state in `folder`, then runs each command byte it is sent:
  // 'g' finishes a game of difficulty 1 with `score`, 's' suspends (losing the focus).
  Copy(const std::string& folder, int score) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      GameHarness h;
      if (chdir(folder.c_str()) != 0) _exit(2);
      h.Start();
      char c = '.';
      while (true) {
        if (write(up[1], &c, 1) != 1 || read(down[0], &c, 1) != 1) _exit(0);
        if (c == 'g') {
          FinishGame(*h.app, score);
        } else if (c == 's') {
          h.app->OnSuspend();
          h.app->OnResume();
        }
      }
    }
    close(down[0]);
    close(up[1]);
    to_ = down[1];
    from_ = up[0];
    Ack();
  }
  ~Copy() {
    close(to_);
    close(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  bool Do(char command) { return write(to_, &command, 1) == 1 && Ack(); }

 private:
  bool Ack() {
    char c;
    return read(from_, &c, 1) == 1;
  }
  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

TEST(SaveMerge, TwoProcessesInOneFolderLoseNoFinishedGame) {
  TempDir folder;
  WriteFile(folder.File(".zorvexstate"), EncodeUtf8(StateOf(Lists({100}, {100}))));
  Copy a(folder.Path(), 900), b(folder.Path(), 400);
  auto lists = [&folder] {
    SaveSettings settings{};
    SaveBadges badges{};
    SaveScores scores{};
    ParseSaveString(String(ReadFile(folder.File(".zorvexstate"))), settings, badges, scores, 3);
    return scores;
  };
  ASSERT_TRUE(a.Do('g'));
  ASSERT_EQ(lists(), Lists({900, 100}, {900, 100}));
  struct stat before {
  }, after{};
  stat(folder.File(".zorvexstate").c_str(), &before);
  ASSERT_TRUE(b.Do('s'));
  stat(folder.File(".zorvexstate").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "a copy that changed nothing rewrote the file";
  EXPECT_EQ(lists(), Lists({900, 100}, {900, 100}));
  ASSERT_TRUE(b.Do('g'));
  EXPECT_EQ(lists(), Lists({900, 400, 100}, {400, 900, 100}));
  ASSERT_TRUE(a.Do('s'));  // A changed nothing since its save: the file stays B's merge
  EXPECT_EQ(lists(), Lists({900, 400, 100}, {400, 900, 100}));
}

}  // namespace
