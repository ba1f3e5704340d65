// The bytes of one pair as a save writes it: the code in plain decimal, the text, each line
// ended by CR LF.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dxf_pairs {

// Codes below this get their code line ("10\r\n") from a table: DXF's own codes end at 1071.
constexpr int32_t kTabledCodes = 1072;
// A text this short is copied as one 16-byte block when its source has the bytes to spare.
constexpr std::size_t kWideCopy = 16;
// 11 bytes for the longest code, 4 for the two line ends, the rest for the block copies
constexpr std::size_t kPairSlack = 15 + kWideCopy;
// Room for the code line of any code: 11 bytes for "-2147483648" and its CR LF.
constexpr std::size_t kCodeLineCapacity = 16;

// The code lines of the tabled codes, "10\r\n" and so on, 8 bytes each with their lengths.
struct TCodeLines {
  char Text[kTabledCodes][8];
  uint8_t Length[kTabledCodes];
  TCodeLines();
};

const TCodeLines& CodeLines();

// Writes the code line of any code (digits, CR LF) at p, which must have kCodeLineCapacity bytes
// of room; returns the end of what was written.
inline char* WriteCodeLine(char* p, int32_t code) {
  p = std::to_chars(p, p + 11, code).ptr;
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Bytes one pair takes in the file: code line, text, two line ends.
inline std::size_t PairSize(const TCodeLines& lines, int32_t code, std::size_t length) {
  if (static_cast<uint32_t>(code) < static_cast<uint32_t>(kTabledCodes))
    return lines.Length[code] + length + 2;
  char digits[16];
  return static_cast<std::size_t>(std::to_chars(digits, digits + 16, code).ptr - digits) + 2 +
         length + 2;
}

// One pair: code, CR LF, text, CR LF, at p, which must have length + kPairSlack bytes of room.
// wide: kWideCopy bytes may be read from text. Returns the end of what was written. Inline: the
// save calls it for every record.
inline char* FormatPair(const TCodeLines& lines, char* p, int32_t code, const char* text,
                        std::size_t length, bool wide) {
  if (static_cast<uint32_t>(code) < static_cast<uint32_t>(kTabledCodes)) {
    std::memcpy(p, lines.Text[code], 8);
    p += lines.Length[code];
  } else {
    p = WriteCodeLine(p, code);
  }
  if (wide && length <= kWideCopy)
    std::memcpy(p, text, kWideCopy);  // one fixed-size move instead of a call
  else
    std::memcpy(p, text, length);
  p += length;
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

}  // namespace dxf_pairs
