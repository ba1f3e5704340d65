// Text/number conversions of the pair list's coordinate values.
//
// None of these depends on the locale: the decimal separator is always ".", there are no
// thousands separators, and the global C and C++ locales are never consulted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Removes blanks (character 32 only) from the start (flag 1), the end (flag 2) or both (3).
std::string TrimSpaces(std::string_view text, uint8_t flags);

// The value in fixed notation with |decimals| places, rounded as the number formatter below
// does; with negative decimals trailing zeros of the fraction (and a bare ".") are removed.
// From 2^120 on the text is scientific ("1.0000000E+0040" for 1e40 with width 16), and
// infinities and NaN give "+Inf", "-Inf" and "Nan".
//
// Rounding in fixed notation is two-staged: the exact decimal expansion is first rounded to
// nearest, ties to even, at the 17th decimal (magnitudes below 10) or at the 18th significant
// digit; that digit string is then rounded half up at the last requested place.
std::string FloatToText(double value, int width, int decimals);

// Room FloatToChars may need: sign, 37 integer digits, ".", 216 places, or a 255-wide field.
constexpr std::size_t kFloatTextCapacity = 320;

// FloatToText without allocation: writes into out (at least kFloatTextCapacity bytes) and
// returns the length.
std::size_t FloatToChars(char* out, double value, int width, int decimals);

// The number formatter itself: the value right-aligned in a field of width (at most 255)
// characters with places (at most 216) decimals, padded with blanks on the left.
std::size_t FormatFloat(char* out, double value, int width, int places);

// The same formatter through std::to_chars only, without the exact integer fast path; it is
// the reference the fast path is tested against.
std::size_t FormatFloatReference(char* out, double value, int width, int places);

// The number the text spells, or 0 when it is not one: leading blanks, an optional sign,
// digits with an optional "." and digits (either group may be empty), an optional exponent
// with at least one digit, and nothing else. A magnitude above the largest double raises
// fw::EOverflow ("Gleitkommaüberlauf"); one below the smallest gives 0 or the subnormal.
double TextToFloat(std::string_view text);

// The same, telling a text that is no number apart from one that spells 0: false (and value 0)
// for a text outside the grammar above. Raises fw::EOverflow as TextToFloat does.
bool TryTextToFloat(std::string_view text, double& value);
