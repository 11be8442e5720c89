// HighscoreTable: the ten best results, row 0 the best, as stored in the
// settings: "player0".."player9" hold the enciphered rows "score,name", and
// "player" the name last entered.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "persistence/chiffre.h"
#include "persistence/settings_store.h"

namespace morvane {

struct HighscoreRow {
  std::string name;  // UTF-8, may be empty or hold commas
  std::int32_t score = 0;
  friend bool operator==(const HighscoreRow&, const HighscoreRow&) = default;
};

inline constexpr std::string_view kSettingsSection = "common";
inline constexpr std::string_view kPlayerKey = "player";
inline constexpr std::string_view kDefaultPlayerName = "Tavrix";
// The remembered name after the player clears the table.
inline constexpr std::string_view kClearedPlayerName = "Vu. Ruzov";

class HighscoreTable {
 public:
  static constexpr int kRows = 10;

  HighscoreTable();  // ten default rows

  // "player" + row number.
  static std::string RowKey(int row);
  // A deciphered row: "score,name" split at the first comma. Empty text, no
  // comma, or no 32-bit decimal number before it give the default row.
  static HighscoreRow DecodeRow(std::string_view text);
  static std::string EncodeRow(const HighscoreRow& row);

  // Reads all ten rows; false when the file could not be read, with the
  // store's message in *error; unreadable rows are then defaults.
  bool Load(const SettingsStore& store, const TChiffre& cipher, std::string* error = nullptr);
  static std::string LoadPlayerName(const SettingsStore& store);
  // The remembered name and all ten rows in one atomic update.
  bool Store(SettingsStore& store, const TChiffre& cipher, std::string_view playerName) const;

  // Places a new score below every equal one and returns its row, moving the
  // rows under it down (the last drops out); -1 and no change when the score
  // does not beat the last row.
  int Rank(std::int32_t score, std::string_view name);
  void SetName(int row, std::string_view name);
  void Clear();

  const std::array<HighscoreRow, kRows>& rows() const { return rows_; }
  const HighscoreRow& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }

 private:
  std::array<HighscoreRow, kRows> rows_;
};

}  // namespace morvane
