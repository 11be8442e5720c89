/*
 * Tests the ini layer's value codec, its lenient reading of malformed quoting, its UTF-8 check,
 * and a parse and serialize round trip of a document that has comments, a repeated section and an
 * empty section.
 */
#include "persistence/ini_file.h"

#include <gtest/gtest.h>

namespace morvane::ini {
namespace {

// Values that a person can read stay plain; only what a plain value cannot
// hold is quoted, with as few escapes as possible.
TEST(persistence_ini, EncodingKeepsReadableValuesPlain) {
  struct Case {
    std::string value, encoded;
  };
  // Each pair is checked both ways: encoding the left must give the right exactly, and decoding
  // the right must give back the left. A change to the quoting rules must keep both directions in
  // step.
  const Case cases[] = {
      {"Smith, John", "Smith, John"},
      {"C:\\dir", "C:\\dir"},
      {"a=b;c", "a=b;c"},
      {"Müller", "Müller"},
      {"@Variant", "@Variant"},
      {"ends with \"", "ends with \""},
      {"", ""},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\\t\""},
      {"\"q\"", "\"\\\"q\\\"\""},
      {"a\\b\nc", "\"a\\\\b\\nc\""},
      {std::string("x\0y\x7f", 4), "\"x\\x00y\\x7F\""},
      {"ok ä \xff", "\"ok ä \\xFF\""},
      {"\xe2\x82", "\"\\xE2\\x82\""},  // cut-off sequence
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeValue(c.value), c.encoded);
    EXPECT_EQ(DecodeValue(c.encoded), c.value) << c.encoded;
  }
}

TEST(persistence_ini, BrokenQuotingReadsLiterally) {
  // Fields that look quoted but are not well formed come back unchanged rather than failing. Only
  // the two inputs checked after this loop make DecodeValue return nullopt.
  for (const std::string field :
       {"\"", "\"abc", "\"a\"b\"", "\"bad \\q escape\"", "\"cut \\x4\"", "\"trailing \\\""}) {
    EXPECT_EQ(DecodeValue(field), field);
  }
  EXPECT_EQ(DecodeValue("\xc3\x28"), std::nullopt);
  EXPECT_EQ(DecodeValue(std::string("a\0b", 3)), std::nullopt);
}

TEST(persistence_ini, Utf8Validation) {
  for (const char* good : {"", "abc", "ä", "€", "𝄞", "\xf4\x8f\xbf\xbf"}) {
    EXPECT_TRUE(IsValidUtf8(good)) << good;
  }
  for (const char* bad : {"\x80", "\xc0\xaf", "\xc3", "\xe0\x80\xaf", "\xed\xa0\x80",
                          "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\xff"}) {
    EXPECT_FALSE(IsValidUtf8(bad));
  }
}

TEST(persistence_ini, ParseKeepsCommentsAndEmptySections) {
  // The second [a] merges into the first: k takes the later value 2 and j is added after it.
  // [empty] keeps its place with no keys. Serialize puts a blank line before each section header
  // that has text above it.
  const std::string text = "# top\n[a]\n; inside\nk=1\n[empty]\n[a]\nk=2\nj=3\n";
  const Document doc = Document::Parse(text);
  EXPECT_EQ(doc.Get("a", "k"), "2");
  EXPECT_EQ(doc.Get("empty", "k"), std::nullopt);
  EXPECT_EQ(doc.Serialize(), "# top\n\n[a]\n; inside\nk=2\nj=3\n\n[empty]\n");
}

}  // namespace
}  // namespace morvane::ini
