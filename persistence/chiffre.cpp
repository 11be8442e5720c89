#include "persistence/chiffre.h"

#include <cmath>
#include <cstdlib>

namespace morvane {

TChiffre RowCipher;

namespace {

// Pi rounded to a 64-bit significand (the value the x87 FLDPI instruction gives).
constexpr long double kPi = 0xC.90FDAA22168C235p-2L;

}  // namespace

TChiffre::TChiffre() {
  Setup({}, 0);
}

void TChiffre::Setup(std::string_view alphabet, std::int32_t key) {
  Alphabet = alphabet.empty() ? std::string(kDefaultAlphabet) : std::string(alphabet);
  // 64 bits so that -2147483648 has an absolute value.
  std::int64_t k = std::llabs(static_cast<std::int64_t>(key));
  if (k == 0) k = kDefaultKey;
  if (k > kMaxKey) k = kMaxKey;
  Key = static_cast<std::int32_t>(k);
  index_.fill(-1);
  for (std::size_t i = Alphabet.size(); i-- > 0;) {
    index_[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int64_t>(i);  // first wins
  }
}

std::string TChiffre::Encipher(std::string_view text) const {
  return Rotate(text, Key);
}

std::string TChiffre::Decipher(std::string_view text) const {
  return Rotate(text, -Key);
}

std::string TChiffre::Rotate(std::string_view text, std::int32_t k) const {
  std::string out(text);
  if (out.empty()) return out;
  const std::int64_t n = static_cast<std::int64_t>(Alphabet.size());
  // Quotient rounded to extended, then to double; the sign goes after rounding,
  // which is symmetric, so +k and -k share one sequence.
  double x = std::fabs(static_cast<double>(static_cast<long double>(k) / kPi));
  for (char& c : out) {
    x = x - std::trunc(x);  // exact
    // n * x is exact in extended precision for alphabets up to 2048 bytes.
    std::int64_t s = static_cast<std::int64_t>(static_cast<long double>(n) * x);
    if (k < 0) s = -s;
    // x * 997 is exact in extended; the sum rounds to extended, then to double.
    x = static_cast<double>(static_cast<long double>(x) * 997.0L + kPi);
    // |s| <= n, so the sum is never negative.
    const std::int64_t j = index_[static_cast<unsigned char>(c)];
    if (j >= 0) c = Alphabet[static_cast<std::size_t>((j + n + s) % n)];
  }
  return out;
}

}  // namespace morvane
