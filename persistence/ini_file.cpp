/*
 * Reads and writes the settings text. Parse splits the content into lines, drops unusable ones and
 * builds a Document of sections whose entries keep file order, each section and key reachable
 * through a map keyed by its ASCII-lowercased name. Get and Set go through those maps; Serialize
 * writes the entries back in order, passing values through EncodeValue, whose quoting DecodeValue
 * and Unquote undo. IsValidKey and IsValidSectionName decide which names Parse accepts.
 */
#include "persistence/ini_file.h"

#include <algorithm>

namespace morvane::ini {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Length of the well-formed UTF-8 sequence starting at s[i], 0 if there is none.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  // i must be below s.size(). Lead bytes 0xC0, 0xC1 and above 0xF4 fall to the final else and give
  // 0.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // lo and hi narrow only the second byte. For example, 0xE0 0x80 0x80 fails because 0x80 is below
  // 0xA0.
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  // The length is checked before any continuation byte is read, so a sequence cut off at the end
  // gives 0.
  if (s.size() - i < len) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return len;
}

bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

bool NeedsQuotes(std::string_view v) {
  // An empty value is written plain as "key=" and reads back empty.
  if (v.empty()) return false;
  // Parse would trim leading or trailing blanks, and a plain value starting with a double quote
  // could be mistaken for quoting.
  if (IsBlank(v.front()) || IsBlank(v.back()) || v.front() == '"') return true;
  return HasControl(v) || !IsValidUtf8(v);
}

void AppendHex(std::string& out, unsigned char c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 15];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// nullopt for anything EncodeValue would not produce: a bare quote, a trailing backslash, an
// unknown escape or a short or non-hex \x. DecodeValue then takes the whole field literally.
std::optional<std::string> Unquote(std::string_view inner) {
  std::string out;
  out.reserve(inner.size());
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '"') return std::nullopt;  // a bare quote: not our quoting
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == inner.size()) return std::nullopt;
    switch (inner[i]) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        // Needs the 'x' and two more characters; "\x1F" gives 1 * 16 + 15 = 31.
        if (inner.size() - i < 3) return std::nullopt;
        const int hi = HexDigit(inner[i + 1]), lo = HexDigit(inner[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    // Only ASCII letters change; bytes of multi-byte UTF-8 sequences are all 0x80 or above and
    // stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

bool IsValidKey(std::string_view key) {
  // A key must survive Parse unchanged: already trimmed, not read as a header or comment, not
  // starting with kBom (stripped from the start of a file), and free of the '=' that ends it.
  if (key.empty() || key != Trim(key) || HasControl(key) || !IsValidUtf8(key)) return false;
  if (key.front() == '[' || key.front() == ';' || key.front() == '#') return false;
  if (key.substr(0, kBom.size()) == kBom) return false;
  return key.find('=') == std::string_view::npos;
}

bool IsValidSectionName(std::string_view name) {
  if (name.empty() || name != Trim(name) || HasControl(name) || !IsValidUtf8(name)) return false;
  return name.find(']') == std::string_view::npos;
}

std::string EncodeValue(std::string_view value) {
  if (!NeedsQuotes(value)) return std::string(value);
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size();) {
    // Multi-byte sequences that are well-formed are copied whole; any other byte of 0x80 or above
    // becomes \xHH, so quoted output is always valid UTF-8.
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(c)) {
      AppendHex(out, c);
    } else if (c >= 0x80) {
      const std::size_t len = SequenceLength(value, i);
      if (len == 0) {
        AppendHex(out, c);
      } else {
        out.append(value.substr(i, len));
        i += len;
        continue;
      }
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
  return out;
}

std::optional<std::string> DecodeValue(std::string_view field) {
  // Checked on the whole field before any quoting is undone.
  if (field.find('\0') != std::string_view::npos || !IsValidUtf8(field)) return std::nullopt;
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    if (auto text = Unquote(field.substr(1, field.size() - 2))) return text;
  }
  // Anything that is not our quoting reads exactly as it looks.
  return std::string(field);
}

// The nameless section is always present at index 0, under the folded name "".
Document::Document() : sections_(1) {
  index_.emplace(std::string(), 0);
}

Document Document::Parse(std::string_view content) {
  Document doc;
  if (content.substr(0, kBom.size()) == kBom) content.remove_prefix(kBom.size());
  std::string current;  // empty: before the first header
  bool lost = false;    // under a broken header: no section we know
  while (!content.empty()) {
    const std::size_t eol = content.find('\n');
    std::string_view line = content.substr(0, eol);
    // A last line without '\n' takes the rest of the content.
    content.remove_prefix(eol == std::string_view::npos ? content.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    // A line holding a zero byte or invalid UTF-8 is dropped whole.
    if (line.empty() || line.find('\0') != std::string_view::npos || !IsValidUtf8(line)) continue;
    if (line.front() == '[') {
      const bool closed = line.size() >= 2 && line.back() == ']';
      // An unclosed header, or one like "[ ]", leaves an empty name, which IsValidSectionName
      // rejects, so it counts as broken.
      const std::string_view name = closed ? Trim(line.substr(1, line.size() - 2)) : "";
      lost = !IsValidSectionName(name);
      if (!lost) {
        current = name;
        doc.SectionFor(current);  // keeps empty sections too
      }
      continue;
    }
    // Lines under a broken header would otherwise land in the section above it.
    if (lost) continue;
    if (line.front() == ';' || line.front() == '#') {
      // A line break of "\r\r\n" leaves a carriage return that the next read would strip.
      while (IsBlank(line.back()) || line.back() == '\r') line.remove_suffix(1);
      doc.SectionFor(current).entries.push_back(Entry{true, {}, std::string(line)});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    if (!IsValidKey(key)) continue;
    // A field DecodeValue rejects drops the whole line.
    if (std::optional<std::string> value = DecodeValue(Trim(line.substr(eq + 1)))) {
      doc.Set(current, key, *value);
    }
  }
  return doc;
}

Section& Document::SectionFor(std::string_view name) {
  // The new section's index is sections_.size() taken before the push_back; an existing name keeps
  // its place and spelling here.
  const auto [it, added] = index_.try_emplace(FoldCase(name), sections_.size());
  if (added) sections_.push_back(Section{std::string(name), {}, {}});
  return sections_[it->second];
}

std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const {
  const auto s = index_.find(FoldCase(section));
  if (s == index_.end()) return std::nullopt;
  const Section& sec = sections_[s->second];
  const auto e = sec.keys.find(FoldCase(key));
  if (e == sec.keys.end()) return std::nullopt;
  return sec.entries[e->second].text;
}

void Document::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = SectionFor(section);
  // Set, unlike SectionFor, gives the section the spelling of its latest caller.
  s.name = section;
  const auto [it, added] = s.keys.try_emplace(FoldCase(key), s.entries.size());
  if (added) {
    s.entries.push_back(Entry{false, std::string(key), std::string(value)});
  } else {
    Entry& entry = s.entries[it->second];
    entry.key = key;
    entry.text = value;
  }
}

std::string Document::Serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    // An unused nameless section is left out; named sections are written even when they have no
    // entries.
    if (s.name.empty() && s.entries.empty()) continue;
    if (!out.empty()) out += '\n';
    if (!s.name.empty()) out += '[' + s.name + "]\n";
    for (const Entry& e : s.entries) {
      if (e.comment) {
        out += e.text;
      } else {
        out += e.key;
        out += '=';
        out += EncodeValue(e.text);
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace morvane::ini
