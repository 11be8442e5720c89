// TChiffre: the keyed substitution that hides the stored high-score rows.
// The arithmetic is part of the stored format: rows written by one build must
// read back in every other, so each step is rounded exactly as documented in
// chiffre.cpp.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace morvane {

// Stored rows depend on 80-bit extended rounding; refuse to build where
// long double is anything else rather than silently scramble the table.
static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits == 64,
              "the row cipher needs long double with a 64-bit significand (x86 extended)");
static_assert(FLT_EVAL_METHOD == 0,
              "the row cipher needs double arithmetic without excess precision");

class TChiffre {
 public:
  static constexpr std::string_view kDefaultAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr std::int32_t kDefaultKey = 60413;
  static constexpr std::int32_t kMaxKey = 2147482863;  // 2147483647 - 784

  // Starts out as Setup("", 0) so that an object used before Setup still works.
  TChiffre();

  // Empty alphabet: the default one. Key: its absolute value, 0 gives the
  // default key, values above kMaxKey are lowered to it.
  void Setup(std::string_view alphabet, std::int32_t key);

  std::string Encipher(std::string_view text) const;
  std::string Decipher(std::string_view text) const;
  // Substitutes every alphabet byte by a rotation that depends on k and the
  // position only; other bytes stay. The length never changes.
  std::string Rotate(std::string_view text, std::int32_t k) const;

  const std::string& alphabet() const { return Alphabet; }
  std::int32_t key() const { return Key; }

 private:
  std::string Alphabet;
  std::int32_t Key = kDefaultKey;
  std::array<std::int64_t, 256> index_{};  // first position of each byte in Alphabet, or -1
};

// The program's one instance; the main window calls Setup("", 0) at start-up.
extern TChiffre RowCipher;

}  // namespace morvane
