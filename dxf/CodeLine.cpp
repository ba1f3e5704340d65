#include "dxf/CodeLine.h"

namespace dxf_pairs {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Inkscape's R12 export writes a blank after every code ("0 "), and the other readers take it as
// the code: trailing blanks are part of the rule.
bool ParseCode(const char* b, const char* e, int32_t& code) {
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
  bool negative = false;
  if (b < e && (*b == '+' || *b == '-')) {
    negative = *b == '-';
    ++b;
  }
  if (b == e) return false;
  const char* hex = nullptr;
  if (*b == '$' || *b == 'x' || *b == 'X')
    hex = b + 1;
  else if (*b == '0' && e - b >= 2 && (b[1] == 'x' || b[1] == 'X'))
    hex = b + 2;
  if (hex) {
    if (hex == e) return false;
    uint64_t v = 0;
    for (; hex < e; ++hex) {
      int d = HexValue(*hex);
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFull) return false;
    }
    // The 32 bits are a signed value; "-" negates it (wrapping for -$80000000).
    uint32_t bits = static_cast<uint32_t>(v);
    code = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  uint64_t v = 0;
  for (; b < e; ++b) {
    unsigned d = static_cast<unsigned char>(*b) - '0';
    if (d > 9) return false;
    v = v * 10 + d;
    if (v > 2147483648ull) return false;
  }
  if (!negative && v > 2147483647ull) return false;
  code = static_cast<int32_t>(negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
  return true;
}

}  // namespace dxf_pairs
