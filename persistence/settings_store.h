// SettingsStore: the per-user settings file, one INI file of named text values.
//
// Nothing is cached: every call reads or rewrites the file, so two running
// copies of the game share one state. A write merges into the current file
// under a lock and replaces it atomically, so neither a crash nor another copy
// writing at the same moment loses a value. A copy that holds the lock and
// makes no progress (hung or stopped) makes the write fail after a short wait
// instead of freezing the caller.
// No call throws: a failed read gives the default, a failed write returns
// false; lastError() then holds the message to show.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane {

class SettingsStore {
 public:
  explicit SettingsStore(std::string path);

  // $XDG_CONFIG_HOME (or ~/.config) + /Pelmora/Morvane/V2.ini
  static std::string DefaultPath();
  // Files above this size are not read (and so never overwritten), and no
  // write makes one; ten rows with the longest names the dialog accepts stay
  // far below it.
  static constexpr std::size_t kMaxFileSize = 16 << 20;
  // How long a write waits for the lock while the copy holding it finishes
  // no write, before it gives up.
  static constexpr std::chrono::milliseconds kLockWait{1500};

  // The message of a write of `name` that failed.
  static std::string WriteError(std::string_view name);

  const std::string& path() const { return path_; }

  // Yes for any non-zero number; empty or non-numeric text gives the default.
  bool LoadFlag(std::string_view section, std::string_view name, bool def) const;
  // Decimal, optional sign, within 32 bits; anything else gives the default.
  std::int32_t LoadNumber(std::string_view section, std::string_view name, std::int32_t def) const;
  std::string LoadText(std::string_view section, std::string_view name, std::string_view def) const;

  bool StoreFlag(std::string_view section, std::string_view name, bool value);
  bool StoreNumber(std::string_view section, std::string_view name, std::int32_t value);
  bool StoreText(std::string_view section, std::string_view name, std::string_view value);
  // Several values in one atomic update: all of them are written or none.
  bool StoreTexts(std::string_view section,
                  const std::vector<std::pair<std::string, std::string>>& values);

  // The message of the last call, empty when it succeeded.
  const std::string& lastError() const { return lastError_; }

 private:
  std::string path_;
  mutable std::string lastError_;
};

// The decimal conversion LoadNumber uses, for callers that hold text already.
bool ParseInt32(std::string_view text, std::int32_t& out);

}  // namespace morvane
