/*
 * Stands in for the game's output: each call appends a text line to the log, and drawing calls
 * also update screen_, a per-cell record of the code shown, so CheckScreen can compare the picture
 * with the attached GameState. WaitMs and the three dialog calls call Blocking after logging.
 * ScriptedRandom replays queued (n, value) draws, failing the test and throwing when the queue
 * runs out or a draw does not fit. The Script helpers queue draws for pictures, kinds and
 * arrivals; the rest build GameStates and the strings tests expect in the log.
 */
#include "tests/core/fakes.h"

#include <gtest/gtest.h>

#include "core/tables.h"

namespace morvane::test {
namespace {

// The cell (column, row) at board pixel (x, y), or false when it is not a cell origin.
bool CellAt(int x, int y, int& column, int& row) {
  // Cell origins sit at x = 45 + 76 * column, y = 316 - 20 * row: (121, 276) gives column 1, row
  // 2. Row 0 and off-grid columns are rejected; row 15, at y = 16, is the hand row.
  if ((x - 45) % 76 != 0 || (316 - y) % 20 != 0) return false;
  column = (x - 45) / 76;
  row = (316 - y) / 20;
  return column >= 0 && column < 4 && row >= 1 && row <= 15;
}

std::string Place(int x, int y) {
  int column = 0, row = 0;
  // Cell origins log as column:row, any other point as raw x,y.
  if (CellAt(x, y, column, row)) return std::to_string(column) + ":" + std::to_string(row);
  return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

void FakeOutward::DrawParcel(int x, int y, int code) {
  Log("draw " + Place(x, y) + " " + std::to_string(code));
  int column = 0, row = 0;
  if (CellAt(x, y, column, row)) screen_[column][row] = code;
}

void FakeOutward::DrawSlot(int column, int slot) {
  // The code comes from the attached state, so the log shows the slot as it is after the change;
  // without a state it logs 0.
  const int code = state_ ? state_->columns.at(column).at(slot) : 0;
  Log("slot " + std::to_string(column) + ":" + std::to_string(slot) + "=" + std::to_string(code));
  screen_[column][slot] = code;
}

void FakeOutward::DrawVanishFrame(int k, int x, int y) {
  Log("vanish " + std::to_string(k) + " " + Place(x, y));
  int column = 0, row = 0;
  // kVanished counts as blank in CheckScreen.
  if (CellAt(x, y, column, row)) screen_[column][row] = kVanished;
}

void FakeOutward::DrawPicture() {
  Log(state_ ? Picture(state_->picture, state_->tilesLeft) : "picture");
}

void FakeOutward::DrawStatus() {
  Log(state_ ? Status(state_->level, state_->score) : "status");
}

void FakeOutward::Paint() {
  Log("paint");
  if (!state_) return;
  for (int i = 0; i < 4; ++i) {
    for (int j = 1; j <= 15; ++j) screen_[i][j] = state_->columns[i][j];
    // The held parcel overwrites row 15 of its column, so the hand wins over slot 15.
    if (state_->held != 0 && state_->heldColumn == i) screen_[i][15] = state_->held;
  }
}

void FakeOutward::WaitMs(int ms) {
  Log("wait " + std::to_string(ms));
  Blocking();
}

void FakeOutward::SetTimer1Enabled(bool enabled) {
  Log(enabled ? "timer on" : "timer off");
  timerEnabled = enabled ? 1 : 0;
}

void FakeOutward::ShowPauseText(bool visible) {
  Log(visible ? "pause text on" : "pause text off");
  pauseTextShown = visible;
}

void FakeOutward::ShowNextLevelLabel(bool visible) {
  Log(visible ? "next level on" : "next level off");
  nextLevelShown = visible;
}

void FakeOutward::ShowGameOver() {
  Log("game over");
  ++gameOverShown;
  Blocking();
}

bool FakeOutward::ConfirmRestart() {
  Log("confirm");
  Blocking();
  return confirmAnswer;
}

void FakeOutward::EnterHighscore(std::int32_t score) {
  Log("highscore " + std::to_string(score));
  highscores.push_back(score);
  Blocking();
}

std::string FakeOutward::CheckScreen() const {
  if (!state_) return "no state attached";
  const GameState& s = *state_;
  for (int i = 0; i < 4; ++i) {
    for (int j = 1; j <= 15; ++j) {
      const int shown = screen_[i][j];
      const bool blank = shown == 0 || shown == kVanished;
      bool ok = false;
      // Rows 1 to 14 must show the slot's exact code, or a blank, 0 or kVanished, where the slot
      // is empty.
      if (j < 15) {
        ok = s.columns[i][j] == 0 ? blank : shown == s.columns[i][j];
      } else if (s.held != 0 && s.heldColumn == i) {
        // A column of 15 from a deal may cover the hand cell; either is a fair picture.
        ok = shown == s.held || (s.counts[i] == 15 && shown == s.columns[i][15]);
      } else {
        // Slot 15 of a column of fifteen is never shown empty: the hand row is its only place.
        ok = s.counts[i] == 15 ? shown == s.columns[i][15] : blank;
      }
      if (!ok) {
        return "cell " + std::to_string(i) + ":" + std::to_string(j) + " shows " +
               std::to_string(shown) + ", state holds " + std::to_string(s.columns[i][j]) +
               (j == 15 ? " (held " + std::to_string(s.held) + ")" : "");
      }
    }
  }
  // An empty string means every cell matched; otherwise the first mismatch, scanning column by
  // column, is described.
  return {};
}

std::int32_t ScriptedRandom::Next(std::int32_t n) {
  // Entries are consumed front first; ADD_FAILURE records the problem and the throw unwinds out of
  // the game code at the bad draw.
  if (script_.empty()) {
    ADD_FAILURE() << "random script ran out at a draw from [0, " << n << ")";
    throw ScriptExhausted{};
  }
  const Entry e = script_.front();
  script_.pop_front();
  // An entry with n = 0 fits any range; otherwise its n must equal the one asked for, and the
  // value must lie in [0, n).
  if ((e.n != 0 && e.n != n) || e.value < 0 || e.value >= n) {
    ADD_FAILURE() << "scripted draw " << e.value << " (for n = " << e.n
                  << ") does not fit a draw from [0, " << n << ")";
    throw ScriptExhausted{};
  }
  return e.value;
}

void ScriptIdentityKinds(ScriptedRandom& rnd) {
  for (int k = 0; k < 2000; ++k) rnd.Add(31, 0);
}

void ScriptPicture(ScriptedRandom& rnd, int picture) {
  rnd.Add(30, picture);
  const int tiles = ShapeTiles(ShapeTable.at(picture));
  // After the picture index from 30, queues 2002 zero draws whose range is the picture's tile
  // count.
  for (int k = 0; k < 2002; ++k) rnd.Add(tiles, 0);
}

void ScriptArrival(ScriptedRandom& rnd, int level, int column, int index) {
  rnd.Add(4, column);
  // The level is clamped to 1 to 38 first, so level 0 or below uses level 1's span and level 45
  // uses level 38's.
  const int span = ArrivalSpan.at(std::min(std::max(level, 1), 38) - 1);
  rnd.Add(span, index);
  // Codes of 50 and above take one more draw from 3; a 0 lets them through, as the clock tests
  // show.
  if (ArrivalCodes.at(index) >= 50) rnd.Add(3, 0);
}

void ScriptLevel(ScriptedRandom& rnd, int level, int picture, const std::vector<Dealt>& deal) {
  ScriptPicture(rnd, picture);
  // Half the 64 grid squares outside the picture's shape: a 20-tile picture gets 22 arrivals,
  // cycling through deal.
  const int parcels = (64 - ShapeTiles(ShapeTable.at(picture))) / 2;
  for (int k = 0; k < parcels; ++k) {
    const Dealt& d = deal.at(k % deal.size());
    ScriptArrival(rnd, level, d.column, d.index);
  }
}

void SetColumn(GameState& s, int column, std::vector<std::int32_t> codes) {
  auto& col = s.columns.at(column);
  col.fill(0);
  // Slot 0 stays 0 and codes fill slots 1 upward; more than 15 codes make at() throw.
  for (std::size_t k = 0; k < codes.size(); ++k) col.at(k + 1) = codes[k];
  s.counts.at(column) = static_cast<std::int32_t>(codes.size());
}

void SetPlaying(GameState& s) {
  s = GameState{};
  s.level = 1;
  s.picture = 0;
  const Shape& shape = ShapeTable[0];
  s.tileCount = 0;
  for (int r = 0; r < 8; ++r) {
    // Row r of the shape holds count tiles from column first, numbered 8 * r + c on the 8-by-8
    // grid in row-major order.
    for (int c = shape[r].first; c < shape[r].first + shape[r].count; ++c) {
      s.tileOrder[s.tileCount++] = static_cast<std::uint8_t>(8 * r + c);
    }
  }
  s.tilesLeft = s.tileCount;
  // Identity kind map, so ordinary codes arrive unchanged.
  for (int k = 1; k <= 31; ++k) s.kindMap[k] = static_cast<std::int8_t>(k);
}

std::vector<std::string> From(const std::vector<std::string>& log, const std::string& from) {
  for (std::size_t k = 0; k < log.size(); ++k) {
    // The suffix from the first exact match, or empty when nothing matches.
    if (log[k] == from) return {log.begin() + static_cast<std::ptrdiff_t>(k), log.end()};
  }
  return {};
}

std::vector<std::string> WithPrefix(const std::vector<std::string>& log, const std::string& p) {
  std::vector<std::string> out;
  for (const std::string& e : log) {
    // rfind at position 0 only tests whether e starts with p.
    if (e.rfind(p, 0) == 0) out.push_back(e);
  }
  return out;
}

std::string Cell(int column, int row, int code) {
  // Matches the line DrawParcel logs at a cell origin.
  return "draw " + std::to_string(column) + ":" + std::to_string(row) + " " + std::to_string(code);
}

std::string Status(int level, int score) {
  return "status level " + std::to_string(level) + " score " + std::to_string(score);
}

std::string Picture(int picture, int covered) {
  return "picture " + std::to_string(picture) + " covered " + std::to_string(covered);
}

}  // namespace morvane::test
