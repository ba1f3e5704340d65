#include "framework/core/Wildcards.h"

#include <cstddef>

namespace fw {

namespace {

// The length of the UTF-8 character that begins at s[i] (1 for a stray byte).
std::size_t CharLength(const std::string& s, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (i + n > s.size()) n = 1;
  return n;
}

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // Iterative, with one remembered "*": linear back-tracking, no recursion on long names.
  std::size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t nl = CharLength(name, n);
      if (pattern[p] == '?') {
        ++p;
        n += nl;
        continue;
      }
      const std::size_t pl = CharLength(pattern, p);
      bool same = pl == nl;
      for (std::size_t k = 0; same && k < pl; ++k)
        same = Folded(pattern[p + k]) == Folded(name[n + k]);
      if (same) {
        p += pl;
        n += nl;
        continue;
      }
    }
    if (starP == std::string::npos) return false;
    p = starP + 1;
    starN += CharLength(name, starN);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace fw
