#include "dxf/StrUtils.h"

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "tests/support/ErrorText.h"

namespace {

TEST(TrimSpaces, RemovesOnlyBlanksOnTheFlaggedSides) {
  struct Case {
    const char* text;
    uint8_t flags;
    const char* expected;
  } cases[] = {
      {"  a b  ", 0, "  a b  "},
      {"  a b  ", 1, "a b  "},
      {"  a b  ", 2, "  a b"},
      {"  a b  ", 3, "a b"},
      {"   ", 1, ""},
      {"   ", 2, ""},
      {"   ", 3, ""},
      {"\tword ", 3, "\tword"},
      {" \r\n ", 3, "\r\n"},
      {"  x  ", 4, "  x  "},
      {"  x  ", 7, "x"},
      {"", 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrimSpaces(c.text, c.flags), c.expected) << "'" << c.text << "' " << int(c.flags);
}

struct FloatCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

TEST(FloatToText, RoundsInTwoStagesHalfAwayFromZero) {
  const FloatCase cases[] = {
      {0, 16, 8, "0.00000000"},
      {-1, 16, 8, "-1.00000000"},
      {1234.5678, 16, 8, "1234.56780000"},
      {0.125, 16, 2, "0.13"},
      {2.5, 16, 0, "3"},
      {-2.5, 16, 0, "-3"},
      {0.5, 16, 0, "1"},
      {0.001953125, 16, 8, "0.00195313"},
      // the double lies below the decimal tie, but its 17-decimal expansion ends in 5
      {0.123456785, 16, 8, "0.12345679"},
      {12.5, 16, 8, "12.50000000"},
      {-1.0 / 3, 16, 8, "-0.33333333"},
      {-0.000000001, 16, 8, "-0.00000000"},
      {9.999999999, 16, 8, "10.00000000"},
      {999999.999999999, 16, 8, "1000000.00000000"},
      {-0.0, 16, 8, "-0.00000000"},
      {1e-300, 16, 8, "0.00000000"},
      {std::numeric_limits<double>::denorm_min(), 16, 8, "0.00000000"},
      // first stage: ties to even at the 17th decimal, then the cut at the requested place
      {0.000003814697265625, 16, 17, "0.00000381469726562"},
      {0.000011444091796875, 16, 17, "0.00001144409179688"},
      // 0.1 is 0.1000000000000000055...: rounded at the 17th decimal, then zeros
      {0.1, 16, 20, "0.10000000000000001000"},
      {123456789012.345, 16, 8, "123456789012.34500100"},
      {1e20, 16, 2, "100000000000000000000.00"},
      // largest double below 2^120: still fixed, 18 significant digits then zeros
      {1329227995784915725329854470603931648.0, 16, 1, "1329227995784915730000000000000000000.0"},
      {-123.456, 0, 2, "-123.46"},
      {7, 3, 4, "7.0000"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FloatToText(c.value, c.width, c.decimals), c.expected)
        << c.value << " w" << c.width << " d" << c.decimals;
}

TEST(FloatToText, NegativeDecimalsTrimTrailingZerosOfFixedTextOnly) {
  const FloatCase cases[] = {
      {1.5, 16, -8, "1.5"},
      {2, 16, -8, "2"},
      {100, 16, -3, "100"},
      {-0.0, 16, -8, "-0"},
      {10.05, 16, -1, "10.1"},
      {1e40, 16, -8, "1.0000000E+0040"},
      {std::numeric_limits<double>::infinity(), 16, -8, "+Inf"},
      {1.25, 16, -300, "1.25"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FloatToText(c.value, c.width, c.decimals), c.expected)
        << c.value << " w" << c.width << " d" << c.decimals;
}

TEST(FloatToText, ScientificFromTwoToThe120) {
  const FloatCase cases[] = {
      {1e40, 16, 8, "1.0000000E+0040"},
      {-1e40, 16, 8, "-1.0000000E+0040"},
      {1329227995784915872903807060280344576.0, 16, 8, "1.3292280E+0036"},
      {9.9999999999e40, 16, 8, "1.0000000E+0041"},
      {1e40, 10, 8, "1.0E+0040"},  // width - 8 = 2 digits
      {1e40, 4, 8, "1.0E+0040"},   // never fewer than 2
      {1.25e100, 11, 0, "1.25E+0100"},
      // 1e40 is 10000000000000000303...: at most 18 digits
      {1e40, 30, 8, "1.00000000000000003E+0040"},
      {1e40, 300, 8, "1.00000000000000003E+0040"},
      {std::numeric_limits<double>::max(), 16, 8, "1.7976931E+0308"},
      {std::numeric_limits<double>::infinity(), 16, 8, "+Inf"},
      {-std::numeric_limits<double>::infinity(), 16, 8, "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), 16, 8, "Nan"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FloatToText(c.value, c.width, c.decimals), c.expected)
        << c.value << " w" << c.width << " d" << c.decimals;
}

TEST(FormatFloat, PadsToWidthClampedAt255AndPlacesAt216) {
  char buf[kFloatTextCapacity];
  std::string s(buf, FormatFloat(buf, 12.5, 16, 8));
  EXPECT_EQ(s, "     12.50000000");
  s.assign(buf, FormatFloat(buf, 1e40, 16, 8));
  EXPECT_EQ(s, " 1.0000000E+0040");
  s.assign(buf, FormatFloat(buf, -1, 8, 0));
  EXPECT_EQ(s, "      -1");
  s.assign(buf, FormatFloat(buf, 1, 1000, 2));
  EXPECT_EQ(s, std::string(251, ' ') + "1.00");
  s.assign(buf, FormatFloat(buf, 12.5, 3, 2));
  EXPECT_EQ(s, "12.50");  // a longer text is not cut

  std::string wide = FloatToText(1, 16, 1000);
  EXPECT_EQ(wide, "1." + std::string(216, '0'));
  std::string wideNegative = FloatToText(-123456789.0, 16, 216);
  EXPECT_EQ(wideNegative, "-123456789." + std::string(216, '0'));
  EXPECT_LE(wideNegative.size(), kFloatTextCapacity);
}

// The exact integer path must give the same text as the to_chars reference everywhere it is
// used: on random values of every magnitude below 10^9 and on values next to decimal ties.
TEST(FormatFloat, FastPathMatchesReference) {
  std::mt19937_64 rng(20261222);
  char fast[kFloatTextCapacity];
  char ref[kFloatTextCapacity];
  int mismatches = 0;
  auto compare = [&](double v, int places) {
    std::string a(fast, FormatFloat(fast, v, 16, places));
    std::string b(ref, FormatFloatReference(ref, v, 16, places));
    if (a != b && ++mismatches <= 5)
      ADD_FAILURE() << std::hexfloat << v << " places " << places << ": " << a << " vs " << b;
    if (places == 8) {  // FloatToChars takes its own shortcut for the pair list's 8 places
      std::string direct(fast, FloatToChars(fast, v, 16, 8));
      std::string trimmed = b.substr(b.find_first_not_of(' '));
      if (direct != trimmed && ++mismatches <= 5)
        ADD_FAILURE() << std::hexfloat << v << " FloatToChars: " << direct << " vs " << trimmed;
    }
  };
  std::uniform_real_distribution<double> exponent(-12, 9);
  for (int i = 0; i < 100000; ++i) {
    double v = std::pow(10.0, exponent(rng)) * (rng() & 1 ? 1 : -1);
    if (std::fabs(v) >= 1e9) continue;
    compare(v, static_cast<int>(rng() % 19));
  }
  for (int i = 0; i < 200000; ++i) {
    int places = static_cast<int>(rng() % 12);
    double scale = std::pow(10.0, places);
    double base = static_cast<double>(rng() % 100000000000ull) / 1000.0;
    double tie = (std::floor(base * scale) + 0.5) / scale;
    if (tie >= 1e9) continue;
    compare(tie, places);
    compare(std::nextafter(tie, 0.0), places);
    compare(std::nextafter(tie, 1e300), places);
  }
  // Odd multiples of 2^-18 have exactly 18 decimals ending in 5: binary values that are exact
  // ties of the first rounding stage.
  for (int i = 0; i < 20000; ++i) {
    double v = std::ldexp(static_cast<double>((rng() % 2621440) | 1), -18);
    compare(v, 17);
    compare(v, 16);
    compare(v, 8);
  }
  // The same for every magnitude below 10^9: odd multiples of 2^-(D+1), D the decimals of the
  // first stage (17 below 10, else 18 less the integer digits), are its exact ties; 8 places
  // is the pair list's own case.
  for (int intDigits = 1; intDigits <= 9; ++intDigits) {
    int decimals = intDigits == 1 ? 17 : 18 - intDigits;
    double lo = intDigits == 1 ? 0 : std::pow(10.0, intDigits - 1);
    double hi = std::pow(10.0, intDigits);
    for (int i = 0; i < 20000; ++i) {
      double v = lo + (hi - lo) * std::ldexp(static_cast<double>(rng() >> 11), -53);
      double tie = std::ldexp(std::floor(std::ldexp(v, decimals)) + 0.5, -decimals);
      for (double x : {v, tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)})
        if (x < hi) compare(x, 8);
    }
  }
  for (uint64_t bits = 0; bits < 2000; ++bits) {  // subnormals and tiny values
    double v;
    uint64_t b = bits * 0x0000100000000001ull;
    std::memcpy(&v, &b, sizeof v);
    compare(v, 17);
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(TextToFloat, AcceptsExactlyTheNumberGrammar) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"  1.5", 1.5},
      {"1.5", 1.5},
      {"+1.5", 1.5},
      {"-.5", -0.5},
      {"1e3", 1000},
      {"1E+03", 1000},
      {"5.", 5},
      {".5", 0.5},
      {".", 0},
      {"-7", -7},
      {"2.5e-1", 0.25},
      {"00012", 12},
      {"1.5 ", 0},
      {"1,5", 0},
      {"1e", 0},
      {"+", 0},
      {"-", 0},
      {"0x10", 0},
      {"", 0},
      {"   ", 0},
      {"\t1", 0},
      {"1..2", 0},
      {"--1", 0},
      {"1e+-3", 0},
      {"1.5e3x", 0},
      {"abc", 0},
      {"1e-400", 0},
      {"1E-400", 0},
      {"1 2", 0},
      {"+ 1", 0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"4e-324", std::numeric_limits<double>::denorm_min()},
      {"0.1", 0.1},
      {"123456789.123456789", 123456789.123456789},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToFloat(c.text), c.expected) << "'" << c.text << "'";
  EXPECT_TRUE(std::signbit(TextToFloat("-0")));
  EXPECT_FALSE(std::signbit(TextToFloat("0")));
}

// TryTextToFloat says which texts are numbers: a 0 that is written apart from a text that is none.
TEST(TryTextToFloat, TellsNumbersFromTextsThatAreNone) {
  const std::pair<const char*, double> numbers[] = {
      {"0", 0},        {"-0.0", 0},   {".", 0},        {"5.", 5},         {"  12.5", 12.5},
      {"+12.5", 12.5}, {"1e3", 1000}, {"1E+03", 1000}, {"-.5e-1", -0.05}, {"1e-400", 0}};
  for (const auto& [text, expected] : numbers) {
    double v = -1;
    EXPECT_TRUE(TryTextToFloat(text, v)) << "'" << text << "'";
    EXPECT_EQ(v, expected) << "'" << text << "'";
  }
  for (const char* text : {"12.5 ", "1,5", "nan", "NaN", "inf", "-Infinity", "abc", "", "   ",
                           "0x10", "1d3", "1e", "+", "-", "\t1", "1 2", "1.5e3x"}) {
    double v = -1;
    EXPECT_FALSE(TryTextToFloat(text, v)) << "'" << text << "'";
    EXPECT_EQ(v, 0) << "'" << text << "'";
  }
  double v;
  EXPECT_EQ(ErrorText<fw::EOverflow>([&] { TryTextToFloat("1e400", v); }), "Gleitkommaüberlauf");
}

// TextToFloat computes short numbers itself; every result must equal the correctly rounded
// conversion of std::from_chars.
TEST(TextToFloat, MatchesFromCharsOnRandomNumbers) {
  std::mt19937_64 rng(4711);
  int mismatches = 0;
  auto check = [&](const std::string& text) {
    double expected = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(res.ec, std::errc()) << text;
    double got = TextToFloat(text);
    if (std::bit_cast<uint64_t>(got) != std::bit_cast<uint64_t>(expected) && ++mismatches <= 5)
      ADD_FAILURE() << text << ": " << got << " vs " << expected;
  };
  for (int i = 0; i < 300000; ++i) {
    std::string text;
    if (rng() % 4 == 0) text += '-';
    int intDigits = static_cast<int>(rng() % 12);
    int fracDigits = static_cast<int>(rng() % 14);
    if (rng() % 8 == 0) fracDigits += 10;  // beyond 19 significant digits
    for (int d = 0; d < intDigits; ++d) text += static_cast<char>('0' + rng() % 10);
    if (intDigits == 0 && fracDigits == 0) text += '0';
    if (fracDigits > 0) text += '.';
    for (int d = 0; d < fracDigits; ++d) text += static_cast<char>('0' + rng() % 10);
    if (rng() % 3 == 0) {
      text += 'e';
      text += std::to_string(static_cast<int>(rng() % 61) - 30);
    }
    check(text);
  }
  for (const char* text :
       {"9007199254740992", "9007199254740993", "9007199254740993e-5", "1e22", "1e23", "3e-22",
        "3e-23", "0.0000000000000000000001", "1234567890123456789", "12345678901234567890",
        "8.7500000000000000001", "12345678901234567890.", "00000000000000000000000000001.5",
        "0.0000000000000000000000000", "18446744073709551616"})
    check(text);
  EXPECT_EQ(mismatches, 0);
}

TEST(TextToFloat, MagnitudeAboveDoubleRangeOverflows) {
  for (const char* text : {"1E400", "-1e400", "1.8e308", "  12345678901e300", "0.001e312"}) {
    EXPECT_EQ(ErrorText<fw::EOverflow>([&] { TextToFloat(text); }), "Gleitkommaüberlauf") << text;
  }
  EXPECT_EQ(TextToFloat("0e999999999999"), 0);
  EXPECT_EQ(TextToFloat("0.000001e-320"), 0);
}

TEST(TextToFloat, RoundTripsWhatFloatToTextWrites) {
  for (double v : {0.0, 1.0, -2.5, 1234.5678, 0.00000001, -99999999.99999999})
    EXPECT_EQ(TextToFloat(FloatToText(v, 16, 8)), std::round(v * 1e8) / 1e8) << v;
}

// A German locale uses "," as decimal separator; the conversions must not notice.
TEST(Conversions, IgnoreTheLocale) {
#ifdef _WIN32
  // The C runtime's German locale; the C++ library of this compiler knows only the "C" locale.
  // (Setting the global C++ locale sets the C one as well, so it comes first.)
  std::locale previous = std::locale::global(std::locale::classic());
  const char* name = "German_Germany.1252";
  if (!std::setlocale(LC_ALL, name)) GTEST_SKIP() << name << " is not available";
#else
  const char* name = "de_DE.UTF-8";
  if (!std::setlocale(LC_ALL, name)) GTEST_SKIP() << name << " is not installed";
  std::locale previous = std::locale::global(std::locale(name));
#endif
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale really is in force
  EXPECT_EQ(FloatToText(1234.5678, 16, 8), "1234.56780000");
  EXPECT_EQ(FloatToText(-0.5, 16, -8), "-0.5");
  EXPECT_EQ(FloatToText(1e40, 16, 8), "1.0000000E+0040");
  EXPECT_EQ(FloatToText(123456789012.345, 16, 8), "123456789012.34500100");
  EXPECT_EQ(TextToFloat("1.5"), 1.5);
  EXPECT_EQ(TextToFloat("1,5"), 0);
  EXPECT_EQ(TextToFloat("1.5e3"), 1500);
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
}

}  // namespace
