/*
 * Builds the table of ready-made code lines once, on first use.
 */
#include "dxf/PairFormat.h"

namespace dxf_pairs {

TCodeLines::TCodeLines() {
  for (int32_t code = 0; code < kTabledCodes; ++code) {
    // The longest, 1071, takes four digits plus CR LF, 6 of 8 bytes.
    char* p = std::to_chars(Text[code], Text[code] + 8, code).ptr;
    *p++ = '\r';
    *p++ = '\n';
    Length[code] = static_cast<uint8_t>(p - Text[code]);
  }
}

const TCodeLines& CodeLines() {
  static const TCodeLines lines;
  return lines;
}

}  // namespace dxf_pairs
