// The grammar of a code line, the even lines of a pair file: blanks (32 only), an optional sign,
// then decimal digits in the int32 range, or "$", "x", "X", "0x", "0X" and hex digits fitting 32
// bits; then blanks only.
#pragma once

#include <cstdint>

namespace dxf_pairs {

// The full rule on the line [b, e) (without its line end); false for a line outside it.
bool ParseCode(const char* b, const char* e, int32_t& code);

// The usual code line, blanks and decimal digits ending at a line end, read in one go; returns
// the line's end, or nullptr for anything else, which then goes through the full rule. Inline:
// the load reads every code line through it.
inline const char* QuickCode(const char* p, const char* end, int32_t& code) {
  while (p < end && *p == ' ') ++p;
  const char* digits = p;
  uint32_t v = 0;
  while (p < end && p - digits < 9) {
    unsigned d = static_cast<unsigned char>(*p) - '0';
    if (d > 9) break;
    v = v * 10 + d;
    ++p;
  }
  if (p == digits || (p < end && *p != '\r' && *p != '\n')) return nullptr;
  code = static_cast<int32_t>(v);
  return p;
}

}  // namespace dxf_pairs
