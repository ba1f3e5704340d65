// Writes an ASCII DXF file as binary DXF (16-bit codes), for timing the program on binary
// drawings of a given size: each value by its code's type, numbers from their texts, chunks from
// their hex digits.
//
//   dxf_to_binary IN.dxf OUT.dxf
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "dxf/BinaryCodes.h"
#include "dxf/DXF_Daten.h"
#include "dxf/StrUtils.h"

using namespace dxf_binary;

namespace {

// Appends the bytes of v as they lie in memory, so T alone sets the field's width and the byte
// order is the machine's. Callers therefore cast to the exact type first.
template <class T>
void Put(std::string& out, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

// Skips leading spaces and one plus sign, because from_chars accepts neither: "  +12" gives 12.
// Text without digits, or a number too large for long long, leaves the 0.
long long Integer(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dxf_to_binary IN.dxf OUT.dxf\n");
    return 2;
  }
  TDXFDaten daten;
  daten.LoadFromFile(argv[1]);
  std::string out(kSentinel);
  for (int i = 0; i < daten.Count(); ++i) {
    const int32_t code = daten.GetCode(i);
    const std::string_view text = daten.TextView(i);
    const TValueType type = ValueType(code);
    // An unknown type gives no width to write. The run ends here with OUT.dxf untouched, since
    // that file is opened only after the loop.
    if (type == TValueType::Unknown) {
      std::fprintf(stderr, "record %d: group code %d has no type\n", i, code);
      return 1;
    }
    Put(out, static_cast<uint16_t>(code));
    switch (type) {
      case TValueType::Double:
        Put(out, TextToFloat(text));
        break;
      case TValueType::Bool:
        Put(out, static_cast<uint8_t>(Integer(text)));
        break;
      case TValueType::Int16:
        Put(out, static_cast<int16_t>(Integer(text)));
        break;
      case TValueType::Int32:
        Put(out, static_cast<int32_t>(Integer(text)));
        break;
      case TValueType::Int64:
        Put(out, static_cast<int64_t>(Integer(text)));
        break;
      case TValueType::Chunk: {
        // One length byte, then the data: "0A1F" becomes 2, 0x0A, 0x1F. An odd last digit is left
        // out of both the length and the loop.
        out += static_cast<char>(text.size() / 2);
        for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
          unsigned v = 0;
          std::from_chars(text.data() + k, text.data() + k + 2, v, 16);
          out += static_cast<char>(v);
        }
        break;
      }
      default:
        // Text carries no length; the zero byte marks its end.
        out.append(text);
        out += '\0';
    }
  }
  std::ofstream(argv[2], std::ios::binary)
      .write(out.data(), static_cast<std::streamsize>(out.size()));
  return 0;
}
