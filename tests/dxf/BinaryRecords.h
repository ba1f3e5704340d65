// Builds the bytes of a binary DXF file record by record, for cases the fixtures do not show.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TBinaryRecords {
 public:
  explicit TBinaryRecords(bool oneByteCodes = false) : FOneByte(oneByteCodes) {
    Bytes = std::string("AutoCAD Binary DXF\r\n\x1a\0", 22);
  }
  // Where the next record begins.
  std::size_t Here() const { return Bytes.size(); }
  TBinaryRecords& Code(int code) {
    if (FOneByte && code < 255) {
      Bytes += static_cast<char>(code);
    } else {
      if (FOneByte) Bytes += '\xff';
      Bytes += static_cast<char>(code & 0xff);
      Bytes += static_cast<char>((code >> 8) & 0xff);
    }
    return *this;
  }
  TBinaryRecords& Text(int code, std::string_view text) {
    Code(code);
    Bytes.append(text);
    Bytes += '\0';
    return *this;
  }
  TBinaryRecords& Double(int code, double v) { return Fixed(code, v); }
  TBinaryRecords& Int16(int code, int16_t v) { return Fixed(code, v); }
  TBinaryRecords& Int32(int code, int32_t v) { return Fixed(code, v); }
  TBinaryRecords& Int64(int code, int64_t v) { return Fixed(code, v); }
  TBinaryRecords& Bool(int code, bool v) { return Fixed(code, static_cast<uint8_t>(v)); }
  TBinaryRecords& Chunk(int code, std::string_view bytes) {
    Code(code);
    Bytes += static_cast<char>(bytes.size());
    Bytes.append(bytes);
    return *this;
  }
  // A drawing's frame: ENTITIES opened, and closed with EOF after.
  TBinaryRecords& OpenEntities() { return Text(0, "SECTION").Text(2, "ENTITIES"); }
  TBinaryRecords& CloseAll() { return Text(0, "ENDSEC").Text(0, "EOF"); }

  std::string Bytes;

 private:
  template <class T>
  TBinaryRecords& Fixed(int code, T v) {
    Code(code);
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    Bytes.append(b, sizeof v);
    return *this;
  }
  bool FOneByte;
};

// The 8 bytes of a double as a binary file holds them.
inline std::string DoubleBytes(double v) {
  char b[8];
  std::memcpy(b, &v, 8);
  return std::string(b, 8);
}
