#include "settings/IntegerListe.h"

#include <memory>
#include <vector>

namespace {

void WriteValue(fw::TStream& stream, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                  static_cast<unsigned char>(u >> 16),
                                  static_cast<unsigned char>(u >> 24)};
  stream.WriteBuffer(bytes, 4);
}

// A value only when all four bytes were there: EReadError otherwise.
std::int32_t ReadValue(fw::TStream& stream) {
  unsigned char bytes[4];
  stream.ReadBuffer(bytes, 4);
  const std::uint32_t u =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
  return static_cast<std::int32_t>(u);
}

}  // namespace

TIntegerListe::~TIntegerListe() {
  // Here, not only in the base destructor, so that this class's FreeItem frees the boxes.
  Clear();
}

void TIntegerListe::FreeItem(int index) {
  CheckIndex(index);
  std::unique_ptr<TIntegerObj> gone(Box(index));
  PutRaw(index, nullptr);
}

void TIntegerListe::SetInteger(int index, std::int32_t value) {
  if (index < 0) CheckIndex(index);
  if (index > Count() - 1) {
    Add(std::make_unique<TIntegerObj>(value));
  } else if (TIntegerObj* box = Box(index)) {
    box->FValue = value;
  } else {
    // An entry emptied by FreeItem gets a new box rather than a write through nullptr.
    PutRaw(index, new TIntegerObj(value));
  }
}

std::int32_t TIntegerListe::GetInteger(int index) {
  if (index < 0 || index >= Count()) return -1;
  const TIntegerObj* box = Box(index);
  return box ? box->FValue : -1;
}

void TIntegerListe::InsertInteger(int index, std::int32_t value) {
  if (index < 0) return;
  if (index > Count() - 1)
    Add(std::make_unique<TIntegerObj>(value));
  else
    Insert(index, std::make_unique<TIntegerObj>(value));
}

void TIntegerListe::AddInteger(std::int32_t value) { InsertInteger(Count(), value); }

void TIntegerListe::ExchangeIntegers(int index1, int index2) {
  const std::int32_t x = GetInteger(index1);
  const std::int32_t y = GetInteger(index2);
  SetInteger(index1, y);
  SetInteger(index2, x);
}

void TIntegerListe::SaveToStream(fw::TStream& stream) {
  WriteValue(stream, Count());
  for (int i = 0; i < Count(); ++i) WriteValue(stream, GetInteger(i));
}

void TIntegerListe::LoadFromStream(fw::TStream& stream) {
  const std::int32_t n = ReadValue(stream);
  // The stored count is not trusted for an allocation: the values come as the stream has them.
  std::vector<std::int32_t> values;
  for (std::int32_t i = 0; i < n; ++i) values.push_back(ReadValue(stream));
  for (std::size_t i = 0; i < values.size(); ++i) SetInteger(static_cast<int>(i), values[i]);
}

bool TIntegerListe::SaveFourToStream(fw::TStream& stream) {
  const bool fits = Count() <= 4;
  for (int i = 0; i < 4; ++i) WriteValue(stream, fits ? GetInteger(i) : -2);
  return fits;
}

bool TIntegerListe::LoadFourFromStream(fw::TStream& stream) {
  std::int32_t values[4];
  for (auto& v : values) v = ReadValue(stream);
  for (int i = 0; i < 4; ++i) SetInteger(i, values[i]);
  return values[3] > -2;
}
