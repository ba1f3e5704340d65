// The binary form of a DXF file: the sentinel it starts with, and the type of the value each
// group code carries (DXF's table of group-code value types).
//
// After the sentinel come the records one after another: the group code, 16 bits little-endian
// (one byte for files of release 12 and older, where 255 announces a 16-bit code), then its value:
// a text up to its NUL, a 1-byte boolean, a 16-, 32- or 64-bit integer (little-endian), an 8-byte
// double (IEEE, little-endian), or a binary chunk (a length byte, then that many bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dxf_binary {

enum class TValueType : uint8_t { Unknown, Text, Chunk, Bool, Int16, Int32, Int64, Double };

// "AutoCAD Binary DXF", CR LF, SUB, NUL.
constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};
// Its words: a file that starts with them means to be binary, whatever follows.
constexpr std::string_view kSentinelWords{"AutoCAD Binary DXF", 18};
// The one-byte code that announces a 16-bit code in a file of release 12 and older.
constexpr uint8_t kWideCode = 255;

// The type of code's value; Unknown for a code DXF gives no type.
TValueType ValueType(int32_t code) noexcept;

// Bytes of a value of a fixed size; 0 for texts and chunks.
constexpr std::size_t FixedSize(TValueType t) noexcept {
  switch (t) {
    case TValueType::Bool:
      return 1;
    case TValueType::Int16:
      return 2;
    case TValueType::Int32:
      return 4;
    case TValueType::Int64:
    case TValueType::Double:
      return 8;
    default:
      return 0;
  }
}

// Whether a file's bytes start with the sentinel's words.
inline bool LooksBinary(const char* data, std::size_t size) noexcept {
  return size >= kSentinelWords.size() &&
         std::string_view(data, kSentinelWords.size()) == kSentinelWords;
}

// Bytes the code takes in the file: 2, or with one-byte codes 1 (3 for a code from 255 on, and
// for a negative one).
inline std::size_t CodeBytes(int32_t code, bool oneByteCodes) noexcept {
  if (!oneByteCodes) return 2;
  return code >= 0 && code < kWideCode ? 1 : 3;
}

// The value's bytes as the file holds them: a text's NUL and a chunk's length byte besides.
inline std::size_t ValueBytes(TValueType t, std::size_t length) noexcept {
  return t == TValueType::Text || t == TValueType::Chunk ? length + 1 : length;
}

}  // namespace dxf_binary
