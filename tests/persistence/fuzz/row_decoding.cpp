// Fuzzes the decoding of stored high-score rows: deciphering keeps the length
// and inverts enciphering, any deciphered text gives a usable row, and ranking
// it keeps the table in order.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "persistence/chiffre.h"
#include "persistence/highscore_table.h"

using namespace morvane;

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stored(reinterpret_cast<const char*>(data), size);

  const std::string plain = RowCipher.Decipher(stored);
  Check(plain.size() == stored.size());
  Check(RowCipher.Encipher(plain) == stored);

  const HighscoreRow row = HighscoreTable::DecodeRow(plain);
  Check(HighscoreTable::DecodeRow(HighscoreTable::EncodeRow(row)) == row);

  HighscoreTable table;
  for (int i = 0; i < 3; ++i) table.Rank(row.score - i, row.name);
  for (int i = 1; i < HighscoreTable::kRows; ++i)
    Check(table.row(i - 1).score >= table.row(i).score);

  // Any key: the first four bytes.
  if (size >= 4) {
    std::int32_t key = 0;
    std::memcpy(&key, data, sizeof key);
    TChiffre cipher;
    cipher.Setup("", key);
    Check(cipher.key() >= 1 && cipher.key() <= TChiffre::kMaxKey);
    Check(cipher.Decipher(cipher.Encipher(stored.substr(4))) == stored.substr(4));
  }
  return 0;
}
