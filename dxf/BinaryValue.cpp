// A binary record's value as a number and as the text a view shows, and the checks that keep a
// binary list writable.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "dxf/BinaryCodes.h"
#include "dxf/DXF_Daten.h"
#include "dxf/StrUtils.h"

using namespace dxf_binary;

static_assert(std::endian::native == std::endian::little,
              "binary DXF values are little-endian, as the machines this builds for");

namespace {

template <class T>
T Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// A double that is NaN or infinite is no coordinate: it reads as no number, as a text that is
// none does.
bool TDXFDaten::TryBinaryNumber(const TDXFDatenSatz& r, double& value) const {
  value = 0;
  const TValueType type = ValueType(CodeOf(r));
  const std::size_t n = Length(r);
  if (type == TValueType::Text) return TryTextToFloat(View(r), value);
  if (n != FixedSize(type) || n == 0) return false;
  const char* p = Bytes(r);
  switch (type) {
    case TValueType::Bool:
      value = static_cast<unsigned char>(*p);
      return true;
    case TValueType::Int16:
      value = Load<int16_t>(p);
      return true;
    case TValueType::Int32:
      value = Load<int32_t>(p);
      return true;
    case TValueType::Int64:
      value = static_cast<double>(Load<int64_t>(p));
      return true;
    case TValueType::Double: {
      const double v = Load<double>(p);
      if (!std::isfinite(v)) return false;
      value = v;
      return true;
    }
    default:
      return false;
  }
}

// The number itself goes into the record, nothing is rounded: a double as its 8 bytes, an
// integer rounded to the nearest one its type holds, a text code as the 8-decimal text. A chunk
// holds no number and stays.
void TDXFDaten::SetBinaryNumber(TDXFDatenSatz& r, int index, double value, TArenaCursor& cursor) {
  char buf[kFloatTextCapacity];
  std::size_t n = 0;
  auto put = [&](auto v) {
    std::memcpy(buf, &v, sizeof v);
    n = sizeof v;
  };
  auto clamp = [&](double lo, double hi) {
    return std::isnan(value) ? 0.0 : std::round(std::fmin(std::fmax(value, lo), hi));
  };
  switch (ValueType(CodeOf(r))) {
    case TValueType::Double:
      put(value);
      break;
    case TValueType::Text:
      n = FloatToChars(buf, value, 16, 8);
      break;
    case TValueType::Bool:
      put(static_cast<uint8_t>(value != 0));
      break;
    case TValueType::Int16:
      put(static_cast<int16_t>(clamp(-32768.0, 32767.0)));
      break;
    case TValueType::Int32:
      put(static_cast<int32_t>(clamp(-2147483648.0, 2147483647.0)));
      break;
    case TValueType::Int64:
      put(static_cast<int64_t>(clamp(-9223372036854775808.0, 9223372036854774784.0)));
      break;
    default:
      return;
  }
  StoreText(r, index, std::string_view(buf, n), cursor);
}

// What a binary save can write: a code of known type, a value of its type's size, a text
// without NUL, a chunk of at most 255 bytes.
void TDXFDaten::CheckBinaryValue(int32_t code, std::string_view bytes) const {
  const TValueType type = ValueType(code);
  bool fits;
  switch (type) {
    case TValueType::Unknown:
      fits = false;
      break;
    case TValueType::Text:
      fits = bytes.find('\0') == std::string_view::npos;
      break;
    case TValueType::Chunk:
      fits = bytes.size() <= 255;
      break;
    default:
      fits = bytes.size() == FixedSize(type);
  }
  if (FForm == TForm::BinaryOneByteCodes && code < 0) fits = false;
  if (!fits) throw std::invalid_argument("binary pair list: value does not fit its group code");
}

std::string_view TDXFDaten::DisplayText(int index, std::string& scratch) const {
  const TDXFDatenSatz& r = Items(index);
  if (!IsBinary()) return View(r);
  const TValueType type = ValueType(CodeOf(r));
  if (type == TValueType::Text) return View(r);
  const std::string_view bytes = View(r);
  if (type == TValueType::Chunk) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    scratch.resize(2 * bytes.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const auto b = static_cast<unsigned char>(bytes[k]);
      scratch[2 * k] = kHex[b >> 4];
      scratch[2 * k + 1] = kHex[b & 15];
    }
    return scratch;
  }
  if (bytes.size() != FixedSize(type)) return bytes;
  char buf[32];
  char* end = buf;
  const char* p = bytes.data();
  switch (type) {
    case TValueType::Bool:
      end = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned char>(*p)).ptr;
      break;
    case TValueType::Int16:
      end = std::to_chars(buf, buf + sizeof buf, Load<int16_t>(p)).ptr;
      break;
    case TValueType::Int32:
      end = std::to_chars(buf, buf + sizeof buf, Load<int32_t>(p)).ptr;
      break;
    case TValueType::Int64:
      end = std::to_chars(buf, buf + sizeof buf, Load<int64_t>(p)).ptr;
      break;
    default:  // shortest round trip
      end = std::to_chars(buf, buf + sizeof buf, Load<double>(p)).ptr;
  }
  scratch.assign(buf, end);
  return scratch;
}

uint64_t TDXFDaten::FileOffset(int index) const {
  const TDXFDatenSatz& r = Items(index);
  if (!IsBinary()) return r.Position();
  const bool chunk = ValueType(CodeOf(r)) == TValueType::Chunk;
  return r.Position() - CodeBytes(CodeOf(r), FForm == TForm::BinaryOneByteCodes) - (chunk ? 1 : 0);
}

std::size_t TDXFDaten::NumberValue(char* out, double value) const {
  if (!IsBinary()) return FloatToChars(out, value, 16, 8);
  std::memcpy(out, &value, sizeof value);
  return sizeof value;
}
