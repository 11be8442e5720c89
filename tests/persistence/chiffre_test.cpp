// The row cipher against a second implementation in exact integer arithmetic:
// every rounding step of the stored format is modelled on big rationals here,
// sharing nothing with the production code but the documented rules.
#include "persistence/chiffre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace morvane {
namespace {

// Unsigned big integer, little-endian 32-bit limbs, just enough for the model.
class Big {
 public:
  Big() = default;
  // Splits v into 32-bit limbs, low limb first; zero gives no limbs, which is what IsZero tests.
  explicit Big(std::uint64_t v) {
    while (v) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }
  bool IsZero() const { return limbs_.empty(); }
  // Counts the bits of the top limb by shifting. For example, limbs {0, 5} give 32 + 3 = 35.
  std::size_t BitLength() const {
    if (limbs_.empty()) return 0;
    std::size_t bits = 32 * (limbs_.size() - 1);
    for (std::uint32_t top = limbs_.back(); top; top >>= 1) ++bits;
    return bits;
  }
  bool Bit(std::size_t i) const {
    // Bits past the last limb read as 0.
    return i / 32 < limbs_.size() && ((limbs_[i / 32] >> (i % 32)) & 1u);
  }
  void SetBit(std::size_t i) {
    if (limbs_.size() <= i / 32) limbs_.resize(i / 32 + 1, 0);
    limbs_[i / 32] |= 1u << (i % 32);
  }
  // Only meaningful when the value fits in 64 bits, because higher limbs shift out.
  std::uint64_t ToU64() const {
    std::uint64_t v = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) v = (v << 32) | limbs_[i];
    return v;
  }
  friend int Compare(const Big& a, const Big& b) {
    // Relies on Trim: with no leading zero limbs, more limbs means a larger value.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }
  friend Big operator+(const Big& a, const Big& b) {
    Big r;
    std::uint64_t carry = 0;
    // Runs one step past the longer operand while a carry remains.
    for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()) || carry; ++i) {
      const std::uint64_t s = carry + a.Limb(i) + b.Limb(i);
      r.limbs_.push_back(static_cast<std::uint32_t>(s));
      carry = s >> 32;
    }
    r.Trim();
    return r;
  }
  friend Big operator-(const Big& a, const Big& b) {  // a >= b
    Big r;
    std::int64_t borrow = 0;
    // Iterates over a's limbs only, so b must have no more limbs than a, which a >= b ensures once
    // both are trimmed.
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::int64_t d = std::int64_t{a.Limb(i)} - b.Limb(i) - borrow;
      borrow = d < 0;
      if (d < 0) d += std::int64_t{1} << 32;
      r.limbs_.push_back(static_cast<std::uint32_t>(d));
    }
    r.Trim();
    return r;
  }
  friend Big operator*(const Big& a, std::uint32_t m) {
    Big r;
    std::uint64_t carry = 0;
    for (const std::uint32_t limb : a.limbs_) {
      const std::uint64_t p = std::uint64_t{limb} * m + carry;
      r.limbs_.push_back(static_cast<std::uint32_t>(p));
      carry = p >> 32;
    }
    if (carry) r.limbs_.push_back(static_cast<std::uint32_t>(carry));
    r.Trim();
    return r;
  }
  // Built bit by bit with SetBit, so the result has no leading zero limbs.
  friend Big operator<<(const Big& a, std::size_t n) {
    Big r;
    for (std::size_t i = 0; i < a.BitLength(); ++i) {
      if (a.Bit(i)) r.SetBit(i + n);
    }
    return r;
  }
  // Quotient and remainder by long division.
  friend void DivMod(const Big& a, const Big& b, Big& q, Big& r) {
    q = Big();
    r = Big();
    // Binary long division from the top bit: shift one bit of a into r, and when r reaches b,
    // subtract b and set that bit of the quotient.
    for (std::size_t i = a.BitLength(); i-- > 0;) {
      r = r << 1;
      if (a.Bit(i)) r.SetBit(0);
      if (Compare(r, b) >= 0) {
        r = r - b;
        q.SetBit(i);
      }
    }
  }

 private:
  std::uint32_t Limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// A non-negative rational num / den.
struct Rational {
  // After RoundToBits, den is 1 or a power of two.
  Big num, den;
};

// Rounds a rational to `bits` significant bits, to nearest, ties to even.
Rational RoundToBits(const Rational& v, std::size_t bits) {
  // Zero rounds to 0 / 1.
  if (v.num.IsZero()) return {Big(), Big(1)};
  // A first guess of the exponent from the bit lengths; it can be off by one, which the loop
  // corrects.
  long e = static_cast<long>(v.num.BitLength()) - static_cast<long>(v.den.BitLength()) -
           static_cast<long>(bits);
  for (;;) {
    // q = floor(v / 2^e), wanted with exactly `bits` bits
    const Big n = e < 0 ? v.num << static_cast<std::size_t>(-e) : v.num;
    const Big d = e > 0 ? v.den << static_cast<std::size_t>(e) : v.den;
    Big q, r;
    DivMod(n, d, q, r);
    // e is moved one step at a time until the truncated quotient has exactly `bits` bits.
    if (q.BitLength() != bits) {
      e += q.BitLength() > bits ? 1 : -1;
      continue;
    }
    // Compares 2r with d. Above half rounds up, and exactly half rounds up only when q is odd,
    // which gives ties to even.
    const int half = Compare(r << 1, d);
    if (half > 0 || (half == 0 && q.Bit(0))) q = q + Big(1);
    if (q.BitLength() > bits) {  // rounded up into a new bit: q is a power of two
      // q equals 2^bits here; halving it and raising e keeps the value with `bits` bits.
      DivMod(q, Big(2), q, r);
      ++e;
    }
    // The value is returned as q * 2^e over 1, or q over 2^-e.
    return e >= 0 ? Rational{q << static_cast<std::size_t>(e), Big(1)}
                  : Rational{q, Big(1) << static_cast<std::size_t>(-e)};
  }
}

Rational RoundToExtendedThenDouble(const Rational& v) {
  // Rounds first to a 64-bit significand and then to 53 bits. The two steps can differ from a
  // single rounding to 53 bits.
  return RoundToBits(RoundToBits(v, 64), 53);
}

// Pi from a published decimal expansion, rounded to a 64-bit significand.
Rational ExtendedPi() {
  const std::string digits = "314159265358979323846264338327950288419716939937510";
  Big num, den(1);
  // den is 10 raised to one less than the digit count, so num / den has one integer digit.
  for (const char c : digits) num = num * 10u + Big(static_cast<std::uint64_t>(c - '0'));
  for (std::size_t i = 1; i < digits.size(); ++i) den = den * 10u;
  return RoundToBits({num, den}, 64);
}

// The rotation at each position for key k and alphabet length n, in exact arithmetic.
std::vector<std::int64_t> ModelRotations(std::int64_t k, std::uint32_t n, std::size_t count) {
  // Computed once and shared by every call.
  static const Rational pi = ExtendedPi();
  // pi's denominator is a power of two, so its exponent is BitLength - 1.
  const std::size_t piShift = pi.den.BitLength() - 1;  // pi = num / 2^piShift
  const Big absK(static_cast<std::uint64_t>(k < 0 ? -k : k));
  // The quotient |k| / pi is formed exactly and then rounded twice.
  Rational x = RoundToExtendedThenDouble({absK << piShift, pi.num});  // |k / pi|
  std::vector<std::int64_t> rotations;
  for (std::size_t p = 0; p < count; ++p) {
    Big whole, fraction;
    // The integer part is discarded; fraction / den is x minus its integer part, since x is
    // non-negative.
    DivMod(x.num, x.den, whole, fraction);
    x.num = fraction;  // x - trunc(x); the denominator is a power of two
    Big s, unused;
    // The rotation is floor(fraction * n), which lies in 0..n-1.
    DivMod(x.num * n, x.den, s, unused);
    const auto rot = static_cast<std::int64_t>(s.ToU64());
    // A negative key negates the rotation, so enciphering with k and then with -k returns the
    // text.
    rotations.push_back(k < 0 ? -rot : rot);
    const std::size_t xShift = x.den.BitLength() - 1;
    const std::size_t common = std::max(xShift, piShift);
    // Puts x * 997 and pi over one power-of-two denominator, so the sum is exact before its double
    // rounding.
    const Big sum = ((x.num * 997u) << (common - xShift)) + (pi.num << (common - piShift));
    x = RoundToExtendedThenDouble({sum, Big(1) << common});  // x * 997 + pi
  }
  return rotations;
}

std::string ModelRotate(const std::string& text, std::int64_t k, const std::string& alphabet) {
  const auto n = static_cast<std::int64_t>(alphabet.size());
  const std::vector<std::int64_t> rot =
      ModelRotations(k, static_cast<std::uint32_t>(n), text.size());
  std::string out = text;
  for (std::size_t p = 0; p < out.size(); ++p) {
    // Characters outside the alphabet keep their place unchanged.
    const std::size_t j = alphabet.find(out[p]);
    if (j != std::string::npos) {
      // Adding n keeps the dividend non-negative because the rotation lies strictly between -n and
      // n.
      out[p] = alphabet[static_cast<std::size_t>((static_cast<std::int64_t>(j) + n + rot[p]) % n)];
    }
  }
  return out;
}

// Sixty-two characters: upper case, lower case, then digits.
const std::string kDefaultAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string AllBytes() {
  std::string s;
  // All 256 byte values in order.
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Long text mixing letters, digits, commas, spaces, UTF-8 and other high bytes.
std::string MixedText(std::size_t length) {
  const std::string pieces[] = {
      "4711,", "Müller-Lüdenscheidt", " ", "\xff", ",", "Zoë", "0", "ABCxyz", "\x80\x01", "日本"};
  std::string s;
  // Pieces are taken at index i * 7 mod 10, which visits all ten. The text is then cut to length,
  // possibly in the middle of a multibyte sequence.
  for (std::size_t i = 0; s.size() < length; ++i) s += pieces[(i * 7) % std::size(pieces)];
  s.resize(length);
  return s;
}

TEST(persistence_chiffre, ModelPiIsTheX87Constant) {
  const Rational pi = ExtendedPi();
  // A 64-bit numerator over 2^62 holds the whole significand in num with pi between 2 and 4.
  EXPECT_EQ(pi.num.ToU64(), 0xC90FDAA22168C235u);
  EXPECT_EQ(pi.den.BitLength() - 1, 62u);
}

// The rotation sequence read off the production code (a text of the alphabet's
// first character rotates to the characters at the rotations) against the model.
TEST(persistence_chiffre, RotationsMatchExactModel) {
  struct Case {
    std::string alphabet;
    std::int32_t key;
  };
  // An empty alphabet selects the default one. The cases cover small, negative and extreme keys
  // and alphabets of 2, 7, 62 and 256 characters.
  const Case cases[] = {
      {"", 60413},
      {"", 1},
      {"", 2},
      {"", 7},
      {"", 99991},
      {"", 123456789},
      {"", 2147482863},
      {"", -60413},
      {"", -1},
      {"", INT32_MIN},
      {"ab", 60413},
      {"0123456", 31337},
      {AllBytes(), 60413},
      {AllBytes(), -2147482863},
  };
  constexpr std::size_t kPositions = 160;
  for (const Case& c : cases) {
    SCOPED_TRACE("alphabet size " + std::to_string(c.alphabet.size()) + ", k " +
                 std::to_string(c.key));
    TChiffre cipher;
    // The key given to Setup is 1, but Rotate receives c.key directly, so extreme and negative
    // keys are exercised as they are.
    cipher.Setup(c.alphabet, 1);
    const std::string& alphabet = cipher.alphabet();
    const auto n = static_cast<std::int64_t>(alphabet.size());
    // Every input character has index 0, so each output character's index is the rotation at that
    // position modulo n.
    const std::string out = cipher.Rotate(std::string(kPositions, alphabet[0]), c.key);
    const std::vector<std::int64_t> expected =
        ModelRotations(c.key, static_cast<std::uint32_t>(n), kPositions);
    ASSERT_EQ(out.size(), kPositions);
    for (std::size_t p = 0; p < kPositions; ++p) {
      const auto got = static_cast<std::int64_t>(alphabet.find(out[p]));
      // Adding n maps negative rotations into 0..n-1.
      ASSERT_EQ(got, (n + expected[p]) % n) << "position " << p;
    }
  }
}

// Plain double arithmetic drifts from the stored format within a few dozen
// positions, so the comparison above does tell the two apart.
TEST(persistence_chiffre, DoubleOnlyArithmeticWouldBeCaught) {
  const std::vector<std::int64_t> exact = ModelRotations(60413, 62, 160);
  std::vector<std::int64_t> naive;
  // Every step here rounds once in double, and M_PI is a double, not the model's 64-bit pi.
  double x = std::fabs(60413.0 / M_PI);
  for (int p = 0; p < 160; ++p) {
    x -= std::trunc(x);
    naive.push_back(static_cast<std::int64_t>(62.0 * x));
    x = x * 997.0 + M_PI;
  }
  EXPECT_NE(exact, naive);
}

TEST(persistence_chiffre, EncipherAndDecipherMatchModelOnMixedText) {
  TChiffre cipher;
  // Key 0 selects the default key 60413, as SetupRules shows.
  cipher.Setup("", 0);
  for (const std::string& text : {std::string("100,Tavrix"), std::string("0,Vu. Ruzov"),
                                  std::string("-5,a,b,c"), MixedText(300)}) {
    // Encipher rotates by the key and Decipher by its negation, and each must match the model with
    // the default alphabet.
    EXPECT_EQ(cipher.Encipher(text), ModelRotate(text, 60413, kDefaultAlphabet));
    EXPECT_EQ(cipher.Decipher(text), ModelRotate(text, -60413, kDefaultAlphabet));
  }
}

TEST(persistence_chiffre, KeepsLengthAndEverythingOutsideTheAlphabet) {
  TChiffre cipher;
  EXPECT_EQ(cipher.Encipher(""), "");
  EXPECT_EQ(cipher.Decipher(""), "");
  // Only characters outside the default alphabet, including multibyte and control bytes, which
  // both directions must leave unchanged.
  const std::string outside = ", .;-\xc3\xa4\xc3\xb6\xff\x01\t\"";
  EXPECT_EQ(cipher.Encipher(outside), outside);
  EXPECT_EQ(cipher.Decipher(outside), outside);

  const std::string text = MixedText(700);
  const std::string enciphered = cipher.Encipher(text);
  ASSERT_EQ(enciphered.size(), text.size());
  bool changed = false;
  for (std::size_t p = 0; p < text.size(); ++p) {
    const bool inAlphabet = kDefaultAlphabet.find(text[p]) != std::string::npos;
    // Characters in the alphabet must stay in the alphabet; all others must stay the same.
    if (inAlphabet) {
      EXPECT_NE(kDefaultAlphabet.find(enciphered[p]), std::string::npos) << "position " << p;
    } else {
      EXPECT_EQ(enciphered[p], text[p]) << "position " << p;
    }
    changed = changed || enciphered[p] != text[p];
  }
  // At least one position must change, so an identity mapping could not pass.
  EXPECT_TRUE(changed);
  EXPECT_EQ(cipher.Decipher(enciphered), text);
}

TEST(persistence_chiffre, SetupRules) {
  struct Case {
    std::int32_t given, key;
  };
  // 0 selects 60413, and negatives take their absolute value. Values above 2147482863 become
  // 2147482863, and so does INT32_MIN, whose magnitude exceeds INT32_MAX.
  const Case cases[] = {{0, 60413},
                        {60413, 60413},
                        {-60413, 60413},
                        {1, 1},
                        {-1, 1},
                        {2147482863, 2147482863},
                        {2147482864, 2147482863},
                        {2147483647, 2147482863},
                        {INT32_MIN, 2147482863},
                        {-2147482863, 2147482863}};
  for (const Case& c : cases) {
    TChiffre cipher;
    cipher.Setup("", c.given);
    EXPECT_EQ(cipher.key(), c.key) << "given " << c.given;
    EXPECT_EQ(cipher.alphabet(), kDefaultAlphabet);
  }
  // A negative key enciphers like its absolute value.
  TChiffre plus, minus;
  plus.Setup("", 4242);
  minus.Setup("", -4242);
  EXPECT_EQ(plus.Encipher("123,Someone"), minus.Encipher("123,Someone"));

  TChiffre custom;
  // A non-empty alphabet replaces the default, and characters outside it, here upper case, pass
  // through unchanged.
  custom.Setup("xyz", 5);
  EXPECT_EQ(custom.alphabet(), "xyz");
  EXPECT_EQ(custom.Encipher("ABC"), "ABC");
}

TEST(persistence_chiffre, UnsetCipherWorksLikeDefaultSetup) {
  TChiffre unset, setUp;
  setUp.Setup("", 0);
  // A default-constructed cipher and the shared RowCipher both encipher like Setup("", 0).
  EXPECT_EQ(unset.Encipher("250,Tavrix"), setUp.Encipher("250,Tavrix"));
  EXPECT_EQ(RowCipher.Encipher("250,Tavrix"), setUp.Encipher("250,Tavrix"));
}

}  // namespace
}  // namespace morvane
