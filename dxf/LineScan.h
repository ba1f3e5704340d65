// Lines of a pair file: a line ends at CR, at LF, or at CR LF (one end); LF CR is two ends.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dxf_pairs {

// The first CR or LF at or after p, or end. Sixteen bytes at a time (SSE2 is the x86-64
// baseline), so the short value lines of a drawing take one compare; the lowest set bit of the
// mask is the first line end. Elsewhere the classic zero-byte test does eight at a time. Inline:
// the load calls it for every line.
inline const char* FindLineEnd(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned hit = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (hit) return p + std::countr_zero(hit);
    p += 16;
  }
#else
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (end - p >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    uint64_t cr = v ^ (kOnes * '\r');
    uint64_t lf = v ^ (kOnes * '\n');
    uint64_t hit = ((cr - kOnes) & ~cr & kHigh) | ((lf - kOnes) & ~lf & kHigh);
    if (hit) return p + (std::countr_zero(hit) >> 3);
    p += 8;
  }
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

// Past the line end at q (CR LF, CR or LF), or q itself at end.
inline const char* SkipLineEnd(const char* q, const char* end) {
  if (q < end && *q++ == '\r' && q < end && *q == '\n') ++q;
  return q;
}

// The number of line ends in [p, end): every LF, and every CR not directly followed by a LF (a
// CR at end counts).
std::size_t CountLineEnds(const char* p, const char* end);

}  // namespace dxf_pairs
