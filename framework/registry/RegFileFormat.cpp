/*
 * Turns a tree of registry keys into the text of an export file and such a text back into a tree.
 * FormatRegFile walks the tree with a list of levels and passes keys to AppendKeyLine, which
 * writes their values through AppendValue. ParseRegFile decodes the text, cuts it into lines and
 * reads key lines with ParseKeyPath and values with ParseData; the first line it cannot take in
 * makes the whole parse return nothing. Both directions must stay in step, so a form added to
 * AppendValue needs its counterpart in ParseData.
 */
#include "framework/registry/RegFileFormat.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "framework/registry/Utf.h"

namespace fw {
namespace {

constexpr std::string_view kEol = "\r\n";
constexpr size_t kHexLineWidth = 80;

// These types are UTF-8 in memory but UTF-16LE in the hex form, so AppendValue and ParseData must
// convert for the same set; a type converted on one side alone would not come back as it was.
bool IsUtf16Type(TRegType t) {
  return t == TRegType::Sz || t == TRegType::ExpandSz || t == TRegType::MultiSz;
}

// ---- writing ----

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

// ParseData puts back exactly one NUL and the file is read line by line, which sets the conditions
// here. The letter a with one NUL qualifies; without a NUL, with two, or with a line break inside,
// it goes out as hex(1).
bool QuotedFormCarries(const TRegValue& v) {
  if (v.Type != TRegType::Sz || v.Data.empty() || v.Data.back() != '\0') return false;
  const std::string_view text(v.Data.data(), v.Data.size() - 1);
  // The explicit length keeps the leading NUL in the set; a view made from the literal alone would
  // be empty.
  return text.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// lineStart is where the current line begins in out, so the name and type prefix count towards the
// width. A continuation line holds 25 bytes: 2 spaces + 25 * 3 = 77 characters, and as 77 + 3
// exceeds 78, the backslash follows.
void AppendHex(std::string& out, size_t lineStart, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 0xF];
    // The last byte gets neither comma nor wrap, since ParseHexBytes refuses an empty item after a
    // comma.
    if (i + 1 < bytes.size()) {
      out += ',';
      // Wrap like the registry editor: the next "xx," must still fit before the "\".
      if (out.size() - lineStart + 3 > kHexLineWidth - 2) {
        out += '\\';
        out += kEol;
        lineStart = out.size();
        out += "  ";
      }
    }
  }
}

// Tries the special forms first and falls through to hex(N), so a Dword that is not 4 bytes long
// becomes hex(4) and keeps its length.
void AppendValue(std::string& out, const std::string& name, const TRegValue& v) {
  const size_t lineStart = out.size();
  if (name.empty())
    out += '@';
  else
    AppendQuoted(out, name);
  out += '=';
  if (QuotedFormCarries(v)) {
    AppendQuoted(out, std::string_view(v.Data.data(), v.Data.size() - 1));
  } else if (v.Type == TRegType::Dword && v.Data.size() == 4) {
    uint32_t d = 0;
    // Data is little-endian, so the last byte goes in first: 2a 00 00 00 gives 0x2a, written as 2a
    // and padded below with 8 - 2 = 6 zeros to 0000002a.
    for (int i = 3; i >= 0; --i) d = (d << 8) | static_cast<unsigned char>(v.Data[i]);
    char buf[9];
    auto r = std::to_chars(buf, buf + 8, d, 16);
    out += "dword:";
    out.append(8 - static_cast<size_t>(r.ptr - buf), '0');
    out.append(buf, r.ptr);
  } else if (v.Type == TRegType::Binary) {
    out += "hex:";
    AppendHex(out, lineStart, v.Data);
  } else {
    // A 32-bit type needs at most 8 hexadecimal digits, so to_chars cannot run out of room.
    char buf[9];
    auto r = std::to_chars(buf, buf + 8, static_cast<uint32_t>(v.Type), 16);
    out += "hex(";
    out.append(buf, r.ptr);
    out += "):";
    AppendHex(out, lineStart, IsUtf16Type(v.Type) ? utf::Utf8ToUtf16Le(v.Data) : v.Data);
  }
  out += kEol;
}

void AppendKeyLine(std::string& out, std::string_view path, const TRegKey& key) {
  out += '[';
  out += path;
  out += ']';
  out += kEol;
  for (const auto& [name, v] : key.Values()) AppendValue(out, name, v);
  out += kEol;
}

// ---- reading ----

std::string_view TrimRight(std::string_view s) {
  // CR counts as a blank here, which makes CR LF and LF files come out alike after the split at
  // LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Compares without regard to ASCII case but lowers only s, so prefix must be given in lower case.
// On a mismatch s stays untouched, which lets ParseData try one form after another.
bool ConsumePrefix(std::string_view& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  s.remove_prefix(prefix.size());
  return true;
}

// A quoted string at the start of s (which begins with '"'); s is left after the closing quote.
std::optional<std::string> ParseQuoted(std::string_view& s) {
  std::string out;
  size_t i = 1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') break;
    // A backslash before any other character stays as it is. Taking both characters of an escape
    // at once keeps the second from being read as the closing quote.
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
    } else {
      out += c;
    }
  }
  if (i >= s.size()) return std::nullopt;
  s.remove_prefix(i + 1);
  return out;
}

// The limit of 8 digits rules out overflow, and the check of the end pointer refuses trailing
// characters. Fewer digits are accepted: dword:2a reads as 42.
std::optional<uint32_t> ParseHexNumber(std::string_view s) {
  if (s.empty() || s.size() > 8) return std::nullopt;
  uint32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// An empty list is a value of no bytes, but an empty item is refused: both 01,,02 and a trailing
// comma, as a list cut off after a wrap leaves, give nothing.
std::optional<std::string> ParseHexBytes(std::string_view s) {
  std::string out;
  s = TrimRight(TrimLeft(s));
  if (s.empty()) return out;
  for (;;) {
    const size_t comma = s.find(',');
    const std::string_view item = TrimRight(TrimLeft(s.substr(0, comma)));
    if (item.empty() || item.size() > 2) return std::nullopt;
    const auto b = ParseHexNumber(item);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
    if (comma == std::string_view::npos) return out;
    s.remove_prefix(comma + 1);
  }
}

std::optional<TRegValue> ParseData(std::string_view s) {
  if (!s.empty() && s.front() == '"') {
    auto text = ParseQuoted(s);
    if (!text || !TrimRight(s).empty() || !utf::IsValidUtf8(*text)) return std::nullopt;
    // Puts back the NUL that AppendValue left out of the quotes.
    text->push_back('\0');
    return TRegValue{TRegType::Sz, std::move(*text)};
  }
  if (ConsumePrefix(s, "dword:")) {
    const auto d = ParseHexNumber(TrimRight(s));
    if (!d) return std::nullopt;
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((*d >> (8 * i)) & 0xFF);
    return TRegValue{TRegType::Dword, std::move(bytes)};
  }
  if (!ConsumePrefix(s, "hex")) return std::nullopt;
  TRegType type = TRegType::Binary;
  if (!s.empty() && s.front() == '(') {
    const size_t close = s.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    const auto n = ParseHexNumber(s.substr(1, close - 1));
    if (!n) return std::nullopt;
    type = static_cast<TRegType>(*n);
    s.remove_prefix(close + 1);
  }
  if (s.empty() || s.front() != ':') return std::nullopt;
  auto bytes = ParseHexBytes(s.substr(1));
  if (!bytes) return std::nullopt;
  // For example, hex(2):61,00,00,00 becomes the letter a and one NUL.
  if (IsUtf16Type(type)) {
    bytes = utf::Utf16LeToUtf8(*bytes);
    if (!bytes) return std::nullopt;
  }
  return TRegValue{type, std::move(*bytes)};
}

// "HKEY_CURRENT_USER\a\b" -> {a, b}
std::optional<TKeyPath> ParseKeyPath(std::string_view s) {
  if (!ConsumePrefix(s, "hkey_current_user")) return std::nullopt;
  TKeyPath path;
  if (s.empty()) return path;
  // The root name must end here: HKEY_CURRENT_USERS is refused.
  if (s.front() != '\\') return std::nullopt;
  s.remove_prefix(1);
  for (;;) {
    const size_t sep = s.find('\\');
    const std::string_view name = s.substr(0, sep);
    // The depth is checked before the name is added, so a path of exactly kMaxKeyDepth names
    // passes and one more is refused.
    if (path.size() == kMaxKeyDepth || !IsValidKeyName(name)) return std::nullopt;
    path.emplace_back(name);
    if (sep == std::string_view::npos) return path;
    s.remove_prefix(sep + 1);
  }
}

std::optional<std::string> DecodeFileText(std::string_view raw) {
  if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF &&
      static_cast<unsigned char>(raw[1]) == 0xFE)
    return utf::Utf16LeToUtf8(raw.substr(2));
  if (raw.size() >= 3 && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
  return std::string(raw);
}

}  // namespace

std::string FormatRegFile(const TRegKey& root) {
  std::string out(kRegFileHeader);
  out += kEol;
  out += kEol;
  std::string path(kRegRootName);
  if (!root.Values().empty()) AppendKeyLine(out, path, root);
  // Depth first in tree order, with a list of our own for the keys on the way down and one path
  // that grows and shrinks with it.
  struct TLevel {
    const TRegKey* Key;
    size_t Next;
    size_t PathLength;
  };
  std::vector<TLevel> levels{{&root, 0, path.size()}};
  while (!levels.empty()) {
    TLevel& level = levels.back();
    if (level.Next == level.Key->SubKeys().size()) {
      levels.pop_back();
      continue;
    }
    // Next is advanced and sub fetched before the push_back below, which may move the levels and
    // leave the reference level dangling.
    const TRegKey& sub = *level.Key->SubKeys()[level.Next++];
    // Cuts off what an earlier subkey appended: after a\b, the root's next subkey c starts again
    // from the 17 characters of HKEY_CURRENT_USER.
    path.resize(level.PathLength);
    path += '\\';
    path += sub.Name();
    AppendKeyLine(out, path, sub);
    levels.push_back({&sub, 0, path.size()});
  }
  return out;
}

std::optional<TRegKey> ParseRegFile(std::string_view raw) {
  const auto decoded = DecodeFileText(raw);
  if (!decoded) return std::nullopt;
  std::string_view text = *decoded;

  // The lines are views into decoded, which has to outlive them.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    lines.push_back(TrimRight(text.substr(0, nl)));
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }

  TRegKey root;
  TRegKey* current = nullptr;
  bool headerSeen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = TrimLeft(lines[i]);
    if (line.empty() || line.front() == ';') continue;
    if (!headerSeen) {
      if (line != kRegFileHeader) return std::nullopt;
      headerSeen = true;
      continue;
    }
    if (line.front() == '[') {
      // Searching from the right lets a key name contain a closing bracket itself.
      const size_t close = line.rfind(']');
      if (close == std::string_view::npos || close != line.size() - 1) return std::nullopt;
      const auto path = ParseKeyPath(line.substr(1, close - 1));
      if (!path) return std::nullopt;
      current = &root.Create(*path);
      continue;
    }
    if (!current) return std::nullopt;

    // A hex list may go on over lines that end in "\".
    std::string joined;
    if (line.back() == '\\') {
      joined.assign(line.substr(0, line.size() - 1));
      while (i + 1 < lines.size()) {
        const std::string_view next = TrimLeft(lines[++i]);
        const bool more = !next.empty() && next.back() == '\\';
        joined.append(more ? next.substr(0, next.size() - 1) : next);
        if (!more) break;
      }
      line = TrimLeft(joined);
      if (line.empty()) return std::nullopt;
    }

    std::string name;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (line.front() == '"') {
      auto n = ParseQuoted(line);
      if (!n || !IsValidValueName(*n)) return std::nullopt;
      name = std::move(*n);
    } else {
      return std::nullopt;
    }
    line = TrimLeft(line);
    if (line.empty() || line.front() != '=') return std::nullopt;
    auto value = ParseData(TrimLeft(line.substr(1)));
    if (!value) return std::nullopt;
    current->SetValue(name, std::move(*value));
  }
  // A text of blank lines and comments alone is refused as well; TFileHive handles an empty file
  // before it calls this.
  if (!headerSeen) return std::nullopt;
  return root;
}

}  // namespace fw
