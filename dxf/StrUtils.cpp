#include "dxf/StrUtils.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "framework/core/Errors.h"

namespace {

constexpr uint64_t kPow10[20] = {1ull,
                                 10ull,
                                 100ull,
                                 1000ull,
                                 10000ull,
                                 100000ull,
                                 1000000ull,
                                 10000000ull,
                                 100000000ull,
                                 1000000000ull,
                                 10000000000ull,
                                 100000000000ull,
                                 1000000000000ull,
                                 10000000000000ull,
                                 100000000000000ull,
                                 1000000000000000ull,
                                 10000000000000000ull,
                                 100000000000000000ull,
                                 1000000000000000000ull,
                                 10000000000000000000ull};

constexpr double kPow10d[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// n / 10^k with a constant divisor per case, which the compiler turns into a multiplication;
// a division by a variable costs several times as much on the formatting hot path.
inline uint64_t DivPow10(uint64_t n, int k) {
  switch (k) {
    // A table of cases, left as laid out.
    // clang-format off
#define POW10_CASE(K) \
  case K:             \
    return n / kPow10[K];
    POW10_CASE(0) POW10_CASE(1) POW10_CASE(2) POW10_CASE(3) POW10_CASE(4) POW10_CASE(5)
    POW10_CASE(6) POW10_CASE(7) POW10_CASE(8) POW10_CASE(9) POW10_CASE(10) POW10_CASE(11)
    POW10_CASE(12) POW10_CASE(13) POW10_CASE(14) POW10_CASE(15) POW10_CASE(16)
    POW10_CASE(17) POW10_CASE(18) POW10_CASE(19)
#undef POW10_CASE
    // clang-format on
  }
  return 0;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr int kMaxWidth = 255;
constexpr int kMaxPlaces = 216;
// 2^120: from here on numbers are written in scientific notation.
constexpr double kScientificFrom = 1329227995784915872903807060280344576.0;
// The fast path covers magnitudes whose 18 significant digits reach past the 8th decimal.
constexpr double kFastBelow = 1e9;

struct TBody {
  std::size_t Length;
  bool Fixed;
};

// Digits of a number in fixed notation: D[0..IntLen) the integer part, the rest the fraction.
struct TDigits {
  char D[64];
  int Len;
  int IntLen;
};

std::size_t WriteText(char* out, const char* text) {
  std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return n;
}

// Writes the digit string after cutting it behind the last requested place, half up.
std::size_t EmitFixed(char* out, bool negative, TDigits& g, int places) {
  int fracLen = g.Len - g.IntLen;
  if (places < fracLen) {
    bool up = g.D[g.IntLen + places] >= '5';
    g.Len = g.IntLen + places;
    if (up) {
      int i = g.Len - 1;
      while (i >= 0 && g.D[i] == '9') g.D[i--] = '0';
      if (i >= 0) {
        ++g.D[i];
      } else {
        std::memmove(g.D + 1, g.D, static_cast<std::size_t>(g.Len));
        g.D[0] = '1';
        ++g.Len;
        ++g.IntLen;
      }
    }
    fracLen = places;
  }
  char* p = out;
  if (negative) *p++ = '-';
  int start = 0;
  while (start < g.IntLen - 1 && g.D[start] == '0') ++start;
  if (g.IntLen == 0) {
    *p++ = '0';
  } else {
    std::memcpy(p, g.D + start, static_cast<std::size_t>(g.IntLen - start));
    p += g.IntLen - start;
  }
  if (places > 0) {
    *p++ = '.';
    std::memcpy(p, g.D + g.IntLen, static_cast<std::size_t>(fracLen));
    p += fracLen;
    std::memset(p, '0', static_cast<std::size_t>(places - fracLen));
    p += places - fracLen;
  }
  return static_cast<std::size_t>(p - out);
}

// 18 significant digits of m (rounded to nearest, ties to even) and its decimal exponent.
void SignificantDigits(double m, char* digits18, int& exponent) {
  char tmp[64];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, m, std::chars_format::scientific, 17);
  // d.ddddddddddddddddde+XX
  digits18[0] = tmp[0];
  std::memcpy(digits18 + 1, tmp + 2, 17);
  const char* e = tmp + 19;  // 'e'
  int value = 0;
  std::from_chars(e + 2, res.ptr, value);
  exponent = e[1] == '-' ? -value : value;
}

std::size_t FixedReference(char* out, bool negative, double m, int places) {
  TDigits g;
  if (m < 10) {
    char tmp[64];
    auto res = std::to_chars(tmp, tmp + sizeof tmp, m, std::chars_format::fixed, 17);
    const char* dot = std::find(tmp, res.ptr, '.');
    g.IntLen = static_cast<int>(dot - tmp);
    std::memcpy(g.D, tmp, static_cast<std::size_t>(g.IntLen));
    std::memcpy(g.D + g.IntLen, dot + 1, static_cast<std::size_t>(res.ptr - dot - 1));
    g.Len = g.IntLen + static_cast<int>(res.ptr - dot - 1);
  } else {
    int exponent;
    SignificantDigits(m, g.D, exponent);
    g.IntLen = exponent + 1;
    g.Len = 18;
    if (g.IntLen > 18) {
      std::memset(g.D + 18, '0', static_cast<std::size_t>(g.IntLen - 18));
      g.Len = g.IntLen;
    }
  }
  return EmitFixed(out, negative, g, places);
}

// The pair list's case, 8 places, without a division by a varying power of ten. With
// m * 10^8 = q0 + f (f the exact fraction R / 2^s), the first stage rounds f at `cut` more
// decimals (ties to even) and the second adds one when that rounded f is at least one half:
// exactly when f > 1/2 - 1/2 * 10^-cut, or f equals that and the digit kept in the first stage
// is odd (a 9, for cut >= 2; for cut = 1 the kept digit is a 4). Returns 0 when the value is too
// small for 128-bit products, which the general path then takes.
std::size_t FixedEight(char* out, bool negative, double m) {
  uint64_t q;
  if (m == 0) {
    q = 0;
  } else {
    int cut = 9;  // below 10 the first stage is at the 17th decimal
    if (m >= 10) {
      int intDigits = 2;
      while (m >= kPow10d[intDigits]) ++intDigits;
      cut = 10 - intDigits;  // 18 significant digits
    }
    uint64_t bits = std::bit_cast<uint64_t>(m);
    int biased = static_cast<int>(bits >> 52);
    if (biased == 0) return 0;
    uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    int shift = 1075 - biased;
    if (shift <= 0 || shift > 80) return 0;
    unsigned __int128 x = static_cast<unsigned __int128>(mantissa) * 100000000u;
    unsigned __int128 q0 = x >> shift;
    unsigned __int128 rem = x - (q0 << shift);
    unsigned __int128 lhs = rem * (2 * kPow10[cut]);
    unsigned __int128 rhs = static_cast<unsigned __int128>(kPow10[cut] - 1) << shift;
    bool up = lhs > rhs || (lhs == rhs && cut >= 2);
    q = static_cast<uint64_t>(q0) + (up ? 1 : 0);
  }
  uint64_t intPart = q / 100000000u;
  uint32_t frac = static_cast<uint32_t>(q - intPart * 100000000u);
  char* p = out;
  if (negative) *p++ = '-';
  p = std::to_chars(p, p + 24, intPart).ptr;
  *p++ = '.';
  uint32_t hi = frac / 10000, lo = frac % 10000;
  std::memcpy(p, kDigitPairs + 2 * (hi / 100), 2);
  std::memcpy(p + 2, kDigitPairs + 2 * (hi % 100), 2);
  std::memcpy(p + 4, kDigitPairs + 2 * (lo / 100), 2);
  std::memcpy(p + 6, kDigitPairs + 2 * (lo % 100), 2);
  return static_cast<std::size_t>(p + 8 - out);
}

// Exact integer arithmetic on the double's mantissa and exponent: round(m * 10^D) with ties to
// even is the digit string of the first rounding stage, D decimals of it.
std::size_t FixedFast(char* out, bool negative, double m, int places) {
  if (places == 8) {
    if (std::size_t n = FixedEight(out, negative, m)) return n;
  }
  int decimals = 17;
  if (m >= 10) {
    int intDigits = 2;
    while (m >= kPow10d[intDigits]) ++intDigits;
    decimals = 18 - intDigits;
  }
  uint64_t bits = std::bit_cast<uint64_t>(m);
  int biased = static_cast<int>(bits >> 52);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exp2;
  if (biased == 0) {
    exp2 = -1074;
  } else {
    mantissa |= uint64_t{1} << 52;
    exp2 = biased - 1075;
  }
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPow10[decimals];
  uint64_t n;
  if (exp2 >= 0) {
    n = static_cast<uint64_t>(scaled << exp2);
  } else if (-exp2 >= 128) {
    n = 0;  // scaled < 2^110, so the value is far below one half
  } else {
    int shift = -exp2;
    unsigned __int128 q = scaled >> shift;
    unsigned __int128 rem = scaled - (q << shift);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rem > half || (rem == half && (q & 1))) ++q;
    n = static_cast<uint64_t>(q);
  }

  uint64_t scaledResult;  // the result times 10^places (when places <= decimals)
  int shownPlaces = std::min(places, decimals);  // at most 17
  if (places < decimals) {
    int cut = decimals - places;
    scaledResult = DivPow10(n, cut);
    // half up: the first digit cut off is 5 or more
    if (n - scaledResult * kPow10[cut] >= kPow10[cut] / 2) ++scaledResult;
  } else {
    scaledResult = n;
  }
  uint64_t intPart = DivPow10(scaledResult, shownPlaces);
  uint64_t frac = scaledResult - intPart * kPow10[static_cast<unsigned>(shownPlaces) % 20];

  char* p = out;
  if (negative) *p++ = '-';
  p = std::to_chars(p, p + 24, intPart).ptr;
  if (places > 0) {
    *p++ = '.';
    int i = shownPlaces;
    if (i == 8) {  // the pair list's own case: two independent halves
      uint32_t f = static_cast<uint32_t>(frac);
      uint32_t hi = f / 10000, lo = f % 10000;
      std::memcpy(p, kDigitPairs + 2 * (hi / 100), 2);
      std::memcpy(p + 2, kDigitPairs + 2 * (hi % 100), 2);
      std::memcpy(p + 4, kDigitPairs + 2 * (lo / 100), 2);
      std::memcpy(p + 6, kDigitPairs + 2 * (lo % 100), 2);
      i = 0;
    }
    while (i >= 2) {
      uint64_t pair = frac % 100;
      frac /= 100;
      i -= 2;
      std::memcpy(p + i, kDigitPairs + 2 * pair, 2);
    }
    if (i == 1) p[0] = static_cast<char>('0' + frac);
    p += shownPlaces;
    std::memset(p, '0', static_cast<std::size_t>(places - shownPlaces));
    p += places - shownPlaces;
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t Scientific(char* out, bool negative, double m, int width) {
  int n = std::clamp(width - 8, 2, 18);
  char digits[18];
  int exponent;
  SignificantDigits(m, digits, exponent);
  if (n < 18 && digits[n] >= '5') {
    int i = n - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  char* p = out;
  *p++ = negative ? '-' : ' ';
  *p++ = digits[0];
  *p++ = '.';
  std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
  p += n - 1;
  *p++ = 'E';
  *p++ = '+';
  for (int i = 3; i >= 0; --i) {
    p[i] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  }
  return static_cast<std::size_t>(p + 4 - out);
}

// The formatted number without its padding.
TBody FormatBody(char* out, double value, int width, int places, bool allowFast) {
  places = std::clamp(places, 0, kMaxPlaces);
  if (std::isnan(value)) return {WriteText(out, "Nan"), false};
  bool negative = std::signbit(value);
  if (std::isinf(value)) return {WriteText(out, negative ? "-Inf" : "+Inf"), false};
  double m = std::fabs(value);
  if (m >= kScientificFrom) return {Scientific(out, negative, m, width), false};
  if (allowFast && m < kFastBelow) return {FixedFast(out, negative, m, places), true};
  return {FixedReference(out, negative, m, places), true};
}

std::size_t PadLeft(char* out, std::size_t length, int width) {
  width = std::min(width, kMaxWidth);
  if (width <= 0 || length >= static_cast<std::size_t>(width)) return length;
  std::size_t pad = static_cast<std::size_t>(width) - length;
  std::memmove(out + pad, out, length);
  std::memset(out, ' ', pad);
  return length + pad;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string TrimSpaces(std::string_view text, uint8_t flags) {
  if (flags & 1) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  if (flags & 2) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  }
  return std::string(text);
}

std::size_t FormatFloat(char* out, double value, int width, int places) {
  return PadLeft(out, FormatBody(out, value, width, places, true).Length, width);
}

std::size_t FormatFloatReference(char* out, double value, int width, int places) {
  return PadLeft(out, FormatBody(out, value, width, places, false).Length, width);
}

std::size_t FloatToChars(char* out, double value, int width, int decimals) {
  // The pair list's own call, taken before the general dispatch: a finite value below 10^9 with
  // 8 places has no padding left after the trim and no zeros to strip.
  if (decimals == 8) {
    double m = std::fabs(value);
    if (m < kFastBelow)
      if (std::size_t n = FixedEight(out, std::signbit(value), m)) return n;
  }
  int places = decimals >= 0 ? decimals : (decimals < -kMaxPlaces ? kMaxPlaces : -decimals);
  // The padding is removed again by the trim of leading blanks, so it is never written; the
  // blank in front of a positive scientific number goes the same way.
  TBody body = FormatBody(out, value, width, places, true);
  std::size_t len = body.Length;
  if (len > 0 && out[0] == ' ') {
    std::size_t lead = 0;
    while (lead < len && out[lead] == ' ') ++lead;
    std::memmove(out, out + lead, len - lead);
    len -= lead;
  }
  if (decimals < 0 && body.Fixed && std::memchr(out, '.', len)) {
    while (out[len - 1] == '0') --len;
    if (out[len - 1] == '.') --len;
  }
  return len;
}

std::string FloatToText(double value, int width, int decimals) {
  char buf[kFloatTextCapacity];
  return std::string(buf, FloatToChars(buf, value, width, decimals));
}

bool TryTextToFloat(std::string_view text, double& value) {
  value = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  if (p == end) return false;

  // The digits are gathered while the grammar is checked: most coordinate texts have at most
  // 19 digits and then need no second parse (see the exact case below). With more, mantissa
  // wraps and is not used.
  const char* number = p;
  const char* intStart = p;
  uint64_t mantissa = 0;
  long digits = 0;
  for (unsigned d; p < end && (d = static_cast<unsigned char>(*p) - '0') <= 9; ++p) {
    mantissa = mantissa * 10 + d;
    ++digits;
  }
  const char* intEnd = p;
  const char* fracStart = p;
  const char* fracEnd = p;
  if (p < end && *p == '.') {
    fracStart = ++p;
    for (unsigned d; p < end && (d = static_cast<unsigned char>(*p) - '0') <= 9; ++p) {
      mantissa = mantissa * 10 + d;
      ++digits;
    }
    fracEnd = p;
  }
  long scale = -static_cast<long>(fracEnd - fracStart);  // exponent of the last digit
  long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool expNegative = false;
    if (p < end && (*p == '+' || *p == '-')) {
      expNegative = *p == '-';
      ++p;
    }
    if (p == end || !IsDigit(*p)) return false;
    while (p < end && IsDigit(*p)) {
      exponent = std::min<long>(exponent * 10 + (*p - '0'), 1000000000L);
      ++p;
    }
    if (expNegative) exponent = -exponent;
  }
  if (p != end) return false;

  double result = 0;
  if (digits <= 19 && mantissa == 0) {
    // only zeros (or no digits at all): zero whatever the exponent
  } else if (digits <= 19 && mantissa <= (uint64_t{1} << 53) && scale + exponent >= -22 &&
             scale + exponent <= 22) {
    // Both the mantissa and the power of ten are exact doubles, so one multiplication or
    // division rounds correctly (the classic exact case of decimal-to-binary conversion).
    int e = static_cast<int>(scale + exponent);
    double m = static_cast<double>(mantissa);
    result = e >= 0 ? m * kPow10d[e] : m / kPow10d[-e];
  } else if (intEnd > intStart || fracEnd > fracStart) {
    auto res = std::from_chars(number, end, result, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range || std::isinf(result)) {
      // Out of range either way: decide by the position of the first significant digit.
      const char* q = intStart;
      while (q < intEnd && *q == '0') ++q;
      long magnitude;
      if (q < intEnd) {
        magnitude = static_cast<long>(intEnd - q);
      } else {
        const char* f = fracStart;
        while (f < fracEnd && *f == '0') ++f;
        magnitude = -static_cast<long>(f - fracStart);
      }
      if (magnitude + exponent > 0) throw fw::EOverflow();
      result = 0;
    } else if (res.ec != std::errc() || res.ptr != end) {
      return false;  // the grammar above is stricter than from_chars; this is not expected
    }
  }
  value = negative ? -result : result;
  return true;
}

double TextToFloat(std::string_view text) {
  double value;
  TryTextToFloat(text, value);
  return value;
}
