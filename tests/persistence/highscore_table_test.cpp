/*
 * Tests HighscoreTable without the dialog: ranking a score into the fixed table, decoding a
 * "score,name" text with fallback to the default row, and storing and loading rows enciphered
 * through a SettingsStore. WithScores builds a table by ranking, and Scores reduces one to its
 * scores for comparison. Each storing test first sets up a TestFolder and then opens a store at
 * the default path.
 */
#include "persistence/highscore_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_folder.h"

namespace morvane {
namespace {

using testing::ReadFileText;
using testing::TestFolder;
using testing::WriteFileText;

// Non-positive scores are skipped, since the rows start at score 0. Ranking from the lowest up
// keeps the order: {500, 300, 300, 100} ranks 100, then 300 at row 0, then the second 300 below it
// at row 1, then 500 at row 0. Each name is "p" plus the score.
HighscoreTable WithScores(const std::vector<std::int32_t>& scores) {
  HighscoreTable table;
  // Ranking into an all-zero table from the lowest up builds it in order.
  for (auto it = scores.rbegin(); it != scores.rend(); ++it) {
    if (*it > 0) table.Rank(*it, "p" + std::to_string(*it));
  }
  return table;
}

std::vector<std::int32_t> Scores(const HighscoreTable& table) {
  std::vector<std::int32_t> out;
  for (const HighscoreRow& row : table.rows()) out.push_back(row.score);
  return out;
}

TEST(persistence_highscore, RankingCases) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> before;
    std::int32_t score;
    int row;
    std::vector<std::int32_t> after;
  };
  const std::vector<std::int32_t> zeros(10, 0);
  const Case cases[] = {
      {"first game", zeros, 120, 0, {120, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"below equal scores",
       {500, 300, 300, 100, 0, 0, 0, 0, 0, 0},
       300,
       3,
       {500, 300, 300, 300, 100, 0, 0, 0, 0, 0}},
      {"equal to the last row",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       5,
       -1,
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
      {"below the last row",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       1,
       -1,
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5}},
      {"higher than all",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       1000,
       0,
       {1000, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
      {"just beats the last row",
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 5},
       6,
       9,
       {90, 80, 70, 60, 50, 40, 30, 20, 10, 6}},
      {"zero into an empty table", zeros, 0, -1, zeros},
  };
  // Each starting table is checked first, and a copy is kept to verify the shift.
  for (const Case& c : cases) {
    HighscoreTable table = WithScores(c.before);
    ASSERT_EQ(Scores(table), c.before) << c.name;
    const HighscoreTable old = table;
    EXPECT_EQ(table.Rank(c.score, "New"), c.row) << c.name;
    EXPECT_EQ(Scores(table), c.after) << c.name;
    // Row -1 means the score was refused and the table is left unchanged.
    if (c.row >= 0) {
      EXPECT_EQ(table.row(c.row), (HighscoreRow{"New", c.score})) << c.name;
      // Rows below moved down by one with their names.
      for (int i = c.row + 1; i < HighscoreTable::kRows; ++i) {
        // Rows below the new entry moved down by one with their names, and the old last row
        // dropped off.
        EXPECT_EQ(table.row(i), old.row(i - 1)) << c.name << " row " << i;
      }
    }
  }
}

TEST(persistence_highscore, DecodesRowsAndFallsBackToTheDefault) {
  struct Case {
    const char* text;
    HighscoreRow row;
  };
  // Only the first comma splits, and the score must be a whole 32-bit number with nothing around
  // it; 9999999999 overflows, and "1 " has a space, so both give the default row.
  const Case cases[] = {
      {"250,Anna", {"Anna", 250}},
      {"-3,Minus", {"Minus", -3}},
      {"7,Smith, John", {"Smith, John", 7}},
      {"7,", {"", 7}},
      {"7,Müller", {"Müller", 7}},
      {"", {"Tavrix", 0}},
      {"no comma", {"Tavrix", 0}},
      {"abc,Anna", {"Tavrix", 0}},
      {",Anna", {"Tavrix", 0}},
      {"9999999999,Anna", {"Tavrix", 0}},
      {"1 ,Anna", {"Tavrix", 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HighscoreTable::DecodeRow(c.text), c.row) << '"' << c.text << '"';
  }
  EXPECT_EQ(HighscoreTable::EncodeRow({"Smith, John", -5}), "-5,Smith, John");
}

TEST(persistence_highscore, StoresAndLoadsThroughTheCipher) {
  TestFolder folder;
  SettingsStore store(SettingsStore::DefaultPath());
  TChiffre cipher;

  HighscoreTable empty;
  std::string error = "untouched";
  // A file with no rows loads as defaults without failing, and the error text is left as it was.
  ASSERT_TRUE(empty.Load(store, cipher, &error));
  EXPECT_EQ(error, "untouched");
  for (const HighscoreRow& row : empty.rows()) EXPECT_EQ(row, (HighscoreRow{"Tavrix", 0}));
  EXPECT_EQ(HighscoreTable::LoadPlayerName(store), "Tavrix");

  HighscoreTable table = WithScores({500, 300, 300, 100, 0, 0, 0, 0, 0, 0});
  table.SetName(1, "Smith, John");
  table.SetName(2, "");
  table.SetName(3, "Zoë ✓");
  ASSERT_TRUE(table.Store(store, cipher, "Smith, John"));

  // Rows are enciphered: the file shows lengths and commas, not the text.
  EXPECT_EQ(store.LoadText("common", "player0", ""), cipher.Encipher("500,p500"));
  // The plain row text must not appear anywhere in the file.
  EXPECT_EQ(ReadFileText(SettingsStore::DefaultPath()).find("p500"), std::string::npos);

  HighscoreTable loaded;
  ASSERT_TRUE(loaded.Load(store, cipher));
  EXPECT_EQ(loaded.rows(), table.rows());
  EXPECT_EQ(HighscoreTable::LoadPlayerName(store), "Smith, John");

  table.Clear();
  for (const HighscoreRow& row : table.rows()) EXPECT_EQ(row, (HighscoreRow{"Tavrix", 0}));
}

TEST(persistence_highscore, DamagedRowsReadAsDefaults) {
  TestFolder folder;
  SettingsStore store(SettingsStore::DefaultPath());
  TChiffre cipher;
  // Each damaged value, whether a score that is not a number, bytes the cipher did not produce or
  // an empty text, falls back to the default row on its own, and its neighbours load as stored.
  ASSERT_TRUE(store.StoreTexts("common", {{"player0", cipher.Encipher("80,Good")},
                                          {"player1", cipher.Encipher("eighty,Bad")},
                                          {"player2", "\xff\xfe"},
                                          {"player3", ""},
                                          {"player4", cipher.Encipher("40,Fine")}}));
  HighscoreTable table;
  ASSERT_TRUE(table.Load(store, cipher));
  EXPECT_EQ(table.row(0), (HighscoreRow{"Good", 80}));
  EXPECT_EQ(table.row(1), (HighscoreRow{"Tavrix", 0}));
  EXPECT_EQ(table.row(2), (HighscoreRow{"Tavrix", 0}));
  EXPECT_EQ(table.row(3), (HighscoreRow{"Tavrix", 0}));
  EXPECT_EQ(table.row(4), (HighscoreRow{"Fine", 40}));
}

TEST(persistence_highscore, UnreadableFileIsReportedOnce) {
  TestFolder folder;
  // A directory at the settings path makes the file unreadable: Load fails with a single message,
  // and Store refuses as well.
  std::filesystem::create_directories(SettingsStore::DefaultPath());
  SettingsStore store(SettingsStore::DefaultPath());
  HighscoreTable table;
  std::string error;
  EXPECT_FALSE(table.Load(store, RowCipher, &error));
  EXPECT_EQ(error, "Ungültiger Datentyp für 'player0'");
  for (const HighscoreRow& row : table.rows()) EXPECT_EQ(row, (HighscoreRow{"Tavrix", 0}));
  EXPECT_FALSE(table.Store(store, RowCipher, "Anna"));
  EXPECT_EQ(store.lastError(), "Fehler beim Setzen der Daten für 'player'");
}

}  // namespace
}  // namespace morvane
