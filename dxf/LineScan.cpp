#include "dxf/LineScan.h"

#include <algorithm>

namespace dxf_pairs {

// Sixteen bytes at a time where SSE2 is there (always on x86-64); it sizes the record block
// exactly. The compare masks (0 or -1 a byte) are summed into byte counters and folded with a sum
// of absolute differences before they can wrap, so no popcount instruction is needed (the
// baseline lacks one, and the library fallback was a call per block).
std::size_t CountLineEnds(const char* p, const char* end) {
  std::size_t n = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 17) {
    std::size_t blocks = std::min<std::size_t>(static_cast<std::size_t>(end - p - 1) / 16, 255);
    __m128i counters = zero;
    for (std::size_t k = 0; k < blocks; ++k, p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
      counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr));
    }
    __m128i sums = _mm_sad_epu8(counters, zero);
    n += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; p < end; ++p) n += *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'));
  return n;
}

}  // namespace dxf_pairs
