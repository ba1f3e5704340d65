// The grammar of a number text as the pair list reads it, written out plainly for the fuzz
// targets: leading blanks (32 only), an optional sign, digits with an optional "." and digits
// (either group may be empty), an optional exponent with at least one digit, and nothing else.
#pragma once

#include <string_view>

namespace fuzz {

struct TNumberParts {
  bool Negative = false;
  std::string_view Body;  // digits, ".", exponent: what std::from_chars reads
};

// True when text spells a number with at least one mantissa digit; parts then tells its sign and
// the rest without blanks and sign. Texts of the grammar without a digit (".", "-e5") are zero
// either way, so callers only ask that they read as some zero; those give false here.
inline bool SplitNumber(std::string_view text, TNumberParts& parts) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) parts.Negative = text[i++] == '-';
  const std::size_t bodyStart = i;
  auto digits = [&] {
    std::size_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++n;
    return n;
  };
  std::size_t intDigits = digits();
  std::size_t fracDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fracDigits = digits();
  }
  if (intDigits == 0 && fracDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != text.size()) return false;
  parts.Body = text.substr(bodyStart);
  return true;
}

// True when text is in the grammar at all, the forms without a digit (".", "-e5") included:
// those spell a zero.
inline bool InGrammar(std::string_view text) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++n;
    return n;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits();
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

inline bool IsNumberText(std::string_view text) {
  TNumberParts parts;
  return SplitNumber(text, parts);
}

}  // namespace fuzz
