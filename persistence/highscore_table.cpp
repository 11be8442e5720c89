/*
 * Keeps the ten high-score rows in memory and converts them to and from the settings. Each row is
 * written as "score,name", enciphered with the given TChiffre, under the key "player" plus its
 * index. Store hands the remembered name and all rows to one StoreTexts call. Load always fills
 * all ten rows, turning any text that does not decode into the default row.
 */
#include "persistence/highscore_table.h"

#include <utility>
#include <vector>

namespace morvane {

namespace {

HighscoreRow DefaultRow() {
  return HighscoreRow{std::string(kDefaultPlayerName), 0};
}

}  // namespace

HighscoreTable::HighscoreTable() {
  Clear();
}

std::string HighscoreTable::RowKey(int row) {
  return std::string(kPlayerKey) + std::to_string(row);
}

HighscoreRow HighscoreTable::DecodeRow(std::string_view text) {
  const std::size_t comma = text.find(',');
  HighscoreRow row;
  // The text before the first comma must parse as a whole 32-bit number. The name keeps any later
  // commas: "120,Smith, John" gives 120 and "Smith, John".
  if (comma == std::string_view::npos || !ParseInt32(text.substr(0, comma), row.score)) {
    return DefaultRow();
  }
  row.name = text.substr(comma + 1);
  return row;
}

std::string HighscoreTable::EncodeRow(const HighscoreRow& row) {
  return std::to_string(row.score) + "," + row.name;
}

bool HighscoreTable::Load(const SettingsStore& store, const TChiffre& cipher, std::string* error) {
  bool ok = true;
  for (int i = 0; i < kRows; ++i) {
    const std::string stored = store.LoadText(kSettingsSection, RowKey(i), {});
    // Only the first store error is kept; reading goes on so that every row gets a value.
    if (ok && !store.lastError().empty()) {
      ok = false;
      if (error) *error = store.lastError();
    }
    rows_[static_cast<std::size_t>(i)] = DecodeRow(cipher.Decipher(stored));
  }
  return ok;
}

std::string HighscoreTable::LoadPlayerName(const SettingsStore& store) {
  return store.LoadText(kSettingsSection, kPlayerKey, kDefaultPlayerName);
}

bool HighscoreTable::Store(SettingsStore& store, const TChiffre& cipher,
                           std::string_view playerName) const {
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(kRows + 1);
  values.emplace_back(std::string(kPlayerKey), std::string(playerName));
  for (int i = 0; i < kRows; ++i) {
    values.emplace_back(RowKey(i), cipher.Encipher(EncodeRow(row(i))));
  }
  return store.StoreTexts(kSettingsSection, values);
}

int HighscoreTable::Rank(std::int32_t score, std::string_view name) {
  int entry = -1;
  for (int i = 0; i < kRows; ++i) {
    // Strictly less, so a new score goes below every equal one: among 900, 700, 700, 500 a new 700
    // takes row 3.
    if (row(i).score < score) {
      entry = i;
      break;
    }
  }
  if (entry < 0) return -1;
  // Rows entry..8 move down by one, and the old row 9 is overwritten and lost.
  for (int i = kRows - 1; i > entry; --i) rows_[i] = std::move(rows_[i - 1]);
  rows_[static_cast<std::size_t>(entry)] = HighscoreRow{std::string(name), score};
  return entry;
}

void HighscoreTable::SetName(int row, std::string_view name) {
  if (row >= 0 && row < kRows) rows_[static_cast<std::size_t>(row)].name = name;
}

void HighscoreTable::Clear() {
  rows_.fill(DefaultRow());
}

}  // namespace morvane
