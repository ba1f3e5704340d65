/*
 * Builds values of each kind, compares them and turns them into text. Each factory starts from a
 * null value, then sets the kind and the one member that kind uses; texts and blobs share FText,
 * so only the kind tells them apart. ToString hands reals to RealToString, which picks between two
 * spellings of the same digits.
 */
#include "framework/db/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace fw {

TValue TValue::Integer(std::int64_t value) noexcept {
  TValue v;
  v.FKind = TKind::Integer;
  v.FInteger = value;
  return v;
}

TValue TValue::Real(double value) noexcept {
  TValue v;
  v.FKind = TKind::Real;
  v.FReal = value;
  return v;
}

TValue TValue::Text(std::string value) {
  TValue v;
  v.FKind = TKind::Text;
  v.FText = std::move(value);
  return v;
}

TValue TValue::Blob(std::string bytes) {
  TValue v;
  v.FKind = TKind::Blob;
  v.FText = std::move(bytes);
  return v;
}

const std::string& TValue::AsText() const noexcept {
  // Static because a reference is returned: it must outlive the call.
  static const std::string empty;
  return FKind == TKind::Text || FKind == TKind::Blob ? FText : empty;
}

std::string TValue::ToString() const {
  switch (FKind) {
    case TKind::Null:
      return {};
    case TKind::Integer:
      return std::to_string(FInteger);
    case TKind::Real:
      return RealToString(FReal);
    case TKind::Text:
    case TKind::Blob:
      return FText;
  }
  return {};
}

bool operator==(const TValue& a, const TValue& b) noexcept {
  // Integer 1 and real 1.0 differ, as do a text and a blob of the same bytes.
  if (a.FKind != b.FKind) return false;
  switch (a.FKind) {
    case TValue::TKind::Null:
      return true;
    case TValue::TKind::Integer:
      return a.FInteger == b.FInteger;
    case TValue::TKind::Real:
      // A NaN is unequal even to itself, while 0.0 equals -0.0.
      return a.FReal == b.FReal;
    case TValue::TKind::Text:
    case TValue::TKind::Blob:
      return a.FText == b.FText;
  }
  return false;
}

std::string RealToString(double value) {
  if (value == 0) return "0";  // -0 too
  // Must come before the digits are split: "inf" and "nan" have no exponent to find.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  // The shortest digits that read back as the value, as d.ddde±XX.
  char sci[64];
  const auto end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
  const std::string scientific(sci, end);
  const bool negative = value < 0;
  const std::size_t e = scientific.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (scientific[i] != '.') digits += scientific[i];
  // atoi takes the sign too: "+05" gives 5, "-01" gives -1.
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  // The same digits written out, padded with zeros where they end before the point: the longer
  // of the two forms is not shown, the fixed one when both are as long.
  std::string fixed = negative ? "-" : "";
  const int n = static_cast<int>(digits.size());
  // 0.25 is 2.5e-01: digits "25", exponent -1, so no zeros follow "0.".
  if (exponent < 0) {
    fixed += "0.";
    fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
    fixed += digits;
  } else if (exponent + 1 >= n) {
    fixed += digits;
    fixed.append(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {
    // 1234.5 has digits "12345" and exponent 3: four go before the point.
    fixed.append(digits, 0, static_cast<std::size_t>(exponent + 1));
    fixed += '.';
    fixed.append(digits, static_cast<std::size_t>(exponent + 1), std::string::npos);
  }
  // 10000 ties with 1e+04 and stays fixed; 100000 is longer than 1e+05.
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace fw
