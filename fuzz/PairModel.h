// A plain model of a pair file for the fuzz targets: the line and code-line rules of the pair list
// written out the simple way (a vector of code/text pairs, one string each), so that the fast
// reader of TDXFDaten can be checked against it on any input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// The lines of a file: a line ends at CR, at LF or at CR LF; a line end at the very end of the
// file opens no further line.
inline std::vector<std::string_view> SplitLines(std::string_view data) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < data.size()) {
    char c = data[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(data.substr(start, i - start));
      ++i;
      if (c == '\r' && i < data.size() && data[i] == '\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < data.size()) lines.push_back(data.substr(start));
  return lines;
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code line: blanks (32 only), an optional sign, then decimal digits in the int32 range, or
// "$", "x", "X", "0x", "0X" and hex digits fitting 32 bits (a signed value, negated by "-"), then
// blanks.
inline bool ParseCodeLine(std::string_view s, int32_t& code) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view rest = s.substr(i);
  if (rest.empty()) return false;
  std::size_t hexStart = std::string_view::npos;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')
    hexStart = 1;
  else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    hexStart = 2;
  if (hexStart != std::string_view::npos) {
    std::string_view digits = rest.substr(hexStart);
    if (digits.empty()) return false;
    // leading zeros do not count against the 8 digits
    std::size_t first = digits.find_first_not_of('0');
    std::string_view significant = first == std::string_view::npos ? "" : digits.substr(first);
    uint64_t v = 0;
    for (char c : digits)
      if (HexDigit(c) < 0) return false;
    if (significant.size() > 8) return false;
    for (char c : significant) v = v * 16 + static_cast<unsigned>(HexDigit(c));
    uint32_t bits = static_cast<uint32_t>(v);
    code = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  std::size_t first = rest.find_first_not_of('0');
  std::string_view significant = first == std::string_view::npos ? "" : rest.substr(first);
  for (char c : rest)
    if (c < '0' || c > '9') return false;
  if (significant.size() > 10) return false;
  int64_t v = 0;
  for (char c : significant) v = v * 10 + (c - '0');
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  code = static_cast<int32_t>(v);
  return true;
}

using TPairs = std::vector<std::pair<int32_t, std::string>>;

struct TParsed {
  TPairs Pairs;
  bool BadCode = false;  // a code line broke the rule; Pairs holds the records before it
};

// What loading data must give: pairs of a code line and a value line; an odd last line is
// checked as a code line and dropped.
inline TParsed ParsePairs(std::string_view data) {
  TParsed parsed;
  std::vector<std::string_view> lines = SplitLines(data);
  for (std::size_t k = 0; k < lines.size(); k += 2) {
    int32_t code;
    if (!ParseCodeLine(lines[k], code)) {
      parsed.BadCode = true;
      break;
    }
    if (k + 1 < lines.size()) parsed.Pairs.emplace_back(code, std::string(lines[k + 1]));
  }
  return parsed;
}

// What saving the pairs must write: the code in plain decimal and the text, each line ended by
// CR LF.
inline std::string WritePairs(const TPairs& pairs) {
  std::string out;
  for (const auto& [code, text] : pairs) {
    out += std::to_string(code);
    out += "\r\n";
    out += text;
    out += "\r\n";
  }
  return out;
}

}  // namespace fuzz
