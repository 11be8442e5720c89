// The text format of the settings file: a small INI dialect of our own.
//
//   [common]
//   player=Smith, John        <- plain value: read exactly as it looks
//   player0="\"quoted\" \x01" <- quoted value: C-like escapes, used only when
//                                a plain value could not hold the text
//
// Plain values are trimmed and taken literally (commas, backslashes, "=" and
// ";" included). A value is written quoted only when it has leading or
// trailing blanks, starts with a double quote, holds control bytes or is not
// valid UTF-8, so every text round-trips and hand edits stay readable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvane::ini {

struct Entry {
  bool comment = false;  // a comment line kept as written, in `text`
  std::string key;
  std::string text;  // decoded value, or the comment line
};

struct Section {
  std::string name;  // empty: lines before the first section header
  std::vector<Entry> entries;
  std::unordered_map<std::string, std::size_t> keys;  // folded key -> its place in entries
};

// A parsed file. Damage never fails the parse: unusable lines (no "=",
// binary junk, text that is not UTF-8, broken headers and everything under
// them up to the next good header) are dropped, a repeated key keeps its
// first place and its last value, repeated headers merge.
//
// Section and key names match without regard to ASCII case, as in the
// registry the settings once lived in; Set writes them as the caller spells them.
class Document {
 public:
  Document();
  static Document Parse(std::string_view content);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // A clean file: one header per section, one line per key, a blank line between sections.
  std::string Serialize() const;

  // sections()[0] is the nameless part before the first header, possibly empty.
  const std::vector<Section>& sections() const { return sections_; }

 private:
  Section& SectionFor(std::string_view name);
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> index_;  // folded name -> place in sections_
};

bool IsValidUtf8(std::string_view text);
// The name with ASCII letters in lower case: the form names are matched in.
std::string FoldCase(std::string_view name);
// Names the writer can represent and the reader reads back as the same name.
bool IsValidKey(std::string_view key);
bool IsValidSectionName(std::string_view name);

std::string EncodeValue(std::string_view value);
// The text a value field (already trimmed) stands for; nullopt when unusable.
std::optional<std::string> DecodeValue(std::string_view field);

}  // namespace morvane::ini
