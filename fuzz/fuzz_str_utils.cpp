// The number conversions against the standard library.
//
// TextToFloat: the whole input is the text. A text of the number grammar must give exactly the
// double std::from_chars gives (correctly rounded), the overflow error where the magnitude is
// beyond the largest double, and glibc's strtod's correctly rounded subnormal or zero where it
// is below the smallest; a text without a digit in the grammar gives a zero; any other text 0.
// TryTextToFloat gives the same, and says true exactly for the texts of the grammar.
//
// FloatToText: the first 8 bytes are a double, the next two its width and places. Fixed notation
// is checked digit for digit against a plain two-stage rounding built on std::to_chars (the
// correctly rounded 17 decimals below 10, 18 significant digits from 10 on, then half up at the
// requested place); the formatter's fast path against its to_chars reference; and the text it
// writes must read back through TextToFloat as std::from_chars reads it.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/NumberGrammar.h"

namespace {

using fuzz::Fail;

std::string Hex(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

bool Same(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

void CheckTextToFloat(std::string_view text) {
  if (text.size() > 4096) return;  // long digit strings add nothing but time
  double got = 0;
  bool overflow = false;
  try {
    got = TextToFloat(text);
  } catch (const fw::EOverflow& e) {
    overflow = true;
    if (e.Message() != "Gleitkommaüberlauf") Fail("overflow with the wrong text");
  }
  // TryTextToFloat: the same value and error, and true exactly for the texts of the grammar.
  double tried = 0;
  bool isNumber = false, triedOverflow = false;
  try {
    isNumber = TryTextToFloat(text, tried);
  } catch (const fw::EOverflow&) {
    triedOverflow = true;
  }
  if (triedOverflow != overflow) Fail("TryTextToFloat and TextToFloat differ on the overflow");
  if (!overflow && (isNumber != fuzz::InGrammar(text) || !Same(tried, got)))
    Fail("TryTextToFloat on '" + std::string(text) + "' said " + (isNumber ? "true " : "false ") +
         Hex(tried));
  fuzz::TNumberParts parts;
  if (!fuzz::SplitNumber(text, parts)) {
    if (overflow || got != 0) Fail("'" + std::string(text) + "' is no number but gave " + Hex(got));
    return;
  }
  double expected = 0;
  auto res = std::from_chars(parts.Body.data(), parts.Body.data() + parts.Body.size(), expected,
                             std::chars_format::general);
  if (res.ptr != parts.Body.data() + parts.Body.size())
    Fail("from_chars stopped early on '" + std::string(parts.Body) + "'");
  if (res.ec == std::errc::result_out_of_range) {
    // Too big or too small: strtod (in the C locale the process runs in) says which and gives
    // the correctly rounded subnormal or zero.
    std::string body(parts.Body);
    errno = 0;
    expected = std::strtod(body.c_str(), nullptr);
    if (std::isinf(expected)) {
      if (!overflow)
        Fail("'" + std::string(text) + "' is beyond the double range but gave " + Hex(got));
      return;
    }
  }
  if (overflow) Fail("'" + std::string(text) + "' raised the overflow error");
  if (parts.Negative) expected = -expected;
  if (!Same(got, expected))
    Fail("'" + std::string(text) + "' gave " + Hex(got) + ", expected " + Hex(expected));
}

// The fixed text of |value| with places decimals, rounded in two stages as the formatter
// promises, built on std::to_chars alone. value is finite and below 2^120.
std::string ReferenceFixed(double value, int places) {
  const double magnitude = std::fabs(value);
  char buf[512];
  std::string digits;  // all digits, the point implied after intDigits of them
  std::size_t intDigits;
  if (magnitude < 10) {
    // the exact expansion rounded to nearest, ties to even, at the 17th decimal
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 17);
    std::string s(buf, r.ptr);
    std::size_t dot = s.find('.');
    digits = s.substr(0, dot) + s.substr(dot + 1);
    intDigits = dot;
  } else {
    // 18 significant digits, ties to even
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    std::string s(buf, r.ptr);  // d.ddddddddddddddddde+XX
    std::size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    digits = s.substr(0, 1) + s.substr(2, e - 2);
    intDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < intDigits) digits.append(intDigits - digits.size(), '0');
  }
  // keep places decimals, half up on the first dropped digit
  std::size_t keep = intDigits + static_cast<std::size_t>(places);
  if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
  bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    std::size_t k = keep;
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0) {
      digits.insert(digits.begin(), '1');
      ++intDigits;
    } else {
      ++digits[k - 1];
    }
  }
  std::string out = std::signbit(value) ? "-" : "";
  out += digits.substr(0, intDigits);
  if (places > 0) out += "." + digits.substr(intDigits);
  return out;
}

void CheckFloatToText(double value, int width, int decimals) {
  const std::string text = FloatToText(value, width, decimals);
  char fast[kFloatTextCapacity];
  char reference[kFloatTextCapacity];
  const std::size_t placesFor = static_cast<std::size_t>(std::min(std::abs(decimals), 216));
  const int places = static_cast<int>(placesFor);
  std::string a(fast, FormatFloat(fast, value, width, places));
  std::string b(reference, FormatFloatReference(reference, value, width, places));
  if (a != b)
    Fail("FormatFloat " + Hex(value) + " w" + std::to_string(width) + " p" +
         std::to_string(places) + ": '" + a + "' vs reference '" + b + "'");
  std::string direct(fast, FloatToChars(fast, value, width, decimals));
  if (direct != text) Fail("FloatToChars and FloatToText differ on " + Hex(value));
  if (text.size() > kFloatTextCapacity) Fail("text longer than kFloatTextCapacity");

  if (!std::isfinite(value)) {
    const char* expected = std::isnan(value) ? "Nan" : value > 0 ? "+Inf" : "-Inf";
    if (text != expected) Fail("non-finite " + Hex(value) + " gave '" + text + "'");
    return;
  }
  if (std::fabs(value) >= 0x1p120) {
    if (text.find('E') == std::string::npos) Fail("no scientific text from 2^120 on: " + text);
  } else {
    std::string expected = ReferenceFixed(value, places);
    if (decimals < 0 && expected.find('.') != std::string::npos) {
      expected.erase(expected.find_last_not_of('0') + 1);
      if (expected.back() == '.') expected.pop_back();
    }
    if (text != expected)
      Fail("FloatToText(" + Hex(value) + ", " + std::to_string(width) + ", " +
           std::to_string(decimals) + ") = '" + text + "', two-stage rounding gives '" + expected +
           "'");
  }
  // What the pair list writes, it reads back as the standard library does.
  CheckTextToFloat(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckTextToFloat(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= 10) {
    double value;
    std::memcpy(&value, data, sizeof value);
    const int width = data[8];
    const int decimals = static_cast<int8_t>(data[9]) * (size > 10 && (data[10] & 1) ? 4 : 1);
    CheckFloatToText(value, width, decimals);
    // the pair list's own call
    CheckFloatToText(value, 16, 8);
  }
  return 0;
}
