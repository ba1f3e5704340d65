#include "dxf/BinaryCodes.h"

#include <array>

namespace dxf_binary {

namespace {

// DXF's own codes end at 1071.
constexpr int32_t kCodes = 1072;

constexpr std::array<TValueType, kCodes> MakeTable() {
  std::array<TValueType, kCodes> t{};
  auto set = [&t](int from, int to, TValueType type) {
    for (int c = from; c <= to; ++c) t[static_cast<std::size_t>(c)] = type;
  };
  using V = TValueType;
  set(0, 9, V::Text);
  set(10, 59, V::Double);  // points 10-39, then general doubles, angles
  set(60, 79, V::Int16);
  set(90, 99, V::Int32);
  set(100, 102, V::Text);
  set(105, 105, V::Text);  // handle
  set(110, 149, V::Double);
  set(160, 169, V::Int64);
  set(170, 179, V::Int16);
  set(210, 239, V::Double);
  set(270, 289, V::Int16);
  set(290, 299, V::Bool);
  set(300, 309, V::Text);
  set(310, 319, V::Chunk);
  set(320, 369, V::Text);  // handles and object ids
  set(370, 389, V::Int16);
  set(390, 399, V::Text);
  set(400, 409, V::Int16);
  set(410, 419, V::Text);
  set(420, 429, V::Int32);
  set(430, 439, V::Text);
  set(440, 459, V::Int32);
  set(460, 469, V::Double);
  set(470, 481, V::Text);
  set(999, 999, V::Text);  // comment
  set(1000, 1009, V::Text);
  set(1004, 1004, V::Chunk);  // extended data's binary chunk
  set(1010, 1059, V::Double);
  set(1060, 1070, V::Int16);
  set(1071, 1071, V::Int32);
  return t;
}

constexpr std::array<TValueType, kCodes> kTable = MakeTable();

}  // namespace

TValueType ValueType(int32_t code) noexcept {
  if (code < 0 || code >= kCodes) return TValueType::Unknown;
  return kTable[static_cast<std::size_t>(code)];
}

}  // namespace dxf_binary
