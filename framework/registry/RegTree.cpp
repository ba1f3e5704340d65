#include "framework/registry/RegTree.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>

#include "framework/registry/Utf.h"

namespace fw {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// SipHash-1-3 of the name with A-Z folded, under a key drawn once per process.
uint64_t Rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

uint64_t FoldedNameHash(std::string_view name) {
  static const std::array<uint64_t, 2> key = [] {
    std::random_device rd;
    const auto draw = [&] { return (static_cast<uint64_t>(rd()) << 32) ^ rd(); };
    return std::array<uint64_t, 2>{draw(), draw()};
  }();
  uint64_t v0 = key[0] ^ 0x736f6d6570736575ull, v1 = key[1] ^ 0x646f72616e646f6dull;
  uint64_t v2 = key[0] ^ 0x6c7967656e657261ull, v3 = key[1] ^ 0x7465646279746573ull;
  const auto round = [&] {
    v0 += v1, v1 = Rotl(v1, 13), v1 ^= v0, v0 = Rotl(v0, 32);
    v2 += v3, v3 = Rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = Rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = Rotl(v1, 17), v1 ^= v2, v2 = Rotl(v2, 32);
  };
  const auto byte = [&](size_t i) {
    return static_cast<uint64_t>(static_cast<unsigned char>(FoldAscii(name[i])));
  };
  size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    uint64_t m = 0;
    for (size_t k = 0; k < 8; ++k) m |= byte(i + k) << (8 * k);
    v3 ^= m, round(), v0 ^= m;
  }
  uint64_t last = static_cast<uint64_t>(name.size()) << 56;
  for (size_t k = 0; i + k < name.size(); ++k) last |= byte(i + k) << (8 * k);
  v3 ^= last, round(), v0 ^= last;
  v2 ^= 0xff, round(), round(), round();
  return v0 ^ v1 ^ v2 ^ v3;
}

constexpr size_t kNoSlot = static_cast<size_t>(-1);

// The position of the name in an index table, or kNoSlot.
template <class TNameAt>
size_t FindSlot(const std::vector<uint32_t>& slots, std::string_view name, const TNameAt& nameAt) {
  const size_t mask = slots.size() - 1;
  for (size_t i = FoldedNameHash(name) & mask;; i = (i + 1) & mask) {
    if (slots[i] == 0) return kNoSlot;
    if (SameRegName(nameAt(slots[i] - 1), name)) return slots[i] - 1;
  }
}

void PutSlot(std::vector<uint32_t>& slots, size_t pos, std::string_view name) {
  const size_t mask = slots.size() - 1;
  size_t i = FoldedNameHash(name) & mask;
  while (slots[i] != 0) i = (i + 1) & mask;
  slots[i] = static_cast<uint32_t>(pos + 1);
}

// Takes the last of count entries into the table, once count reaches `from`; grows the table to
// keep it at most half full.
template <class TNameAt>
void IndexLast(std::vector<uint32_t>& slots, size_t count, size_t from, const TNameAt& nameAt) {
  if (count < from) return;
  if (2 * count <= slots.size()) {
    PutSlot(slots, count - 1, nameAt(count - 1));
    return;
  }
  size_t size = 64;
  while (size < 4 * count) size *= 2;
  slots.assign(size, 0);
  for (size_t pos = 0; pos < count; ++pos) PutSlot(slots, pos, nameAt(pos));
}

bool IsTextType(TRegType t) {
  return t == TRegType::Sz || t == TRegType::ExpandSz || t == TRegType::MultiSz;
}

}  // namespace

bool SameRegName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldAscii(x) == FoldAscii(y);
         });
}

bool IsValidKeyName(std::string_view name) {
  if (name.empty() || !utf::IsValidUtf8(name) || utf::Utf16Length(name) > kMaxKeyNameLength)
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
}

bool IsValidValueName(std::string_view name) {
  if (!utf::IsValidUtf8(name) || utf::Utf16Length(name) > kMaxValueNameLength) return false;
  return name.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

bool IsValidKeyPath(const TKeyPath& path) {
  return path.size() <= kMaxKeyDepth && std::all_of(path.begin(), path.end(), IsValidKeyName);
}

bool IsStorableValue(const TRegValue& value) {
  return !IsTextType(value.Type) || utf::IsValidUtf8(value.Data);
}

TRegKey::~TRegKey() {
  // Take the subtree apart from a list of its own instead of letting each key's destructor
  // destroy its subkeys, which would recurse as deep as the tree goes.
  std::vector<std::unique_ptr<TRegKey>> pending = std::move(FSubKeys);
  while (!pending.empty()) {
    std::unique_ptr<TRegKey> k = std::move(pending.back());
    pending.pop_back();
    for (auto& sub : k->FSubKeys) pending.push_back(std::move(sub));
    k->FSubKeys.clear();
  }
}

size_t TRegKey::SubKeyPos(std::string_view name) const {
  if (!FSubKeySlots.empty())
    return FindSlot(FSubKeySlots, name,
                    [&](size_t i) -> std::string_view { return FSubKeys[i]->FName; });
  for (size_t i = 0; i < FSubKeys.size(); ++i)
    if (SameRegName(FSubKeys[i]->FName, name)) return i;
  return kMissing;
}

size_t TRegKey::ValuePos(std::string_view name) const {
  if (!FValueSlots.empty())
    return FindSlot(FValueSlots, name,
                    [&](size_t i) -> std::string_view { return FValues[i].first; });
  for (size_t i = 0; i < FValues.size(); ++i)
    if (SameRegName(FValues[i].first, name)) return i;
  return kMissing;
}

void TRegKey::IndexNewSubKey() {
  IndexLast(FSubKeySlots, FSubKeys.size(), kIndexFrom,
            [&](size_t i) -> std::string_view { return FSubKeys[i]->FName; });
}

void TRegKey::IndexNewValue() {
  IndexLast(FValueSlots, FValues.size(), kIndexFrom,
            [&](size_t i) -> std::string_view { return FValues[i].first; });
}

const TRegKey* TRegKey::FindSubKey(std::string_view name) const {
  const size_t i = SubKeyPos(name);
  return i == kMissing ? nullptr : FSubKeys[i].get();
}

TRegKey* TRegKey::FindSubKey(std::string_view name) {
  return const_cast<TRegKey*>(std::as_const(*this).FindSubKey(name));
}

TRegKey& TRegKey::SubKey(std::string_view name) {
  if (TRegKey* k = FindSubKey(name)) return *k;
  FSubKeys.push_back(std::make_unique<TRegKey>(std::string(name)));
  IndexNewSubKey();
  return *FSubKeys.back();
}

const TRegKey* TRegKey::Find(const TKeyPath& path) const {
  const TRegKey* k = this;
  for (const auto& name : path) {
    k = k->FindSubKey(name);
    if (!k) return nullptr;
  }
  return k;
}

TRegKey* TRegKey::Find(const TKeyPath& path) {
  return const_cast<TRegKey*>(std::as_const(*this).Find(path));
}

TRegKey& TRegKey::Create(const TKeyPath& path) {
  TRegKey* k = this;
  for (const auto& name : path) k = &k->SubKey(name);
  return *k;
}

const TRegValue* TRegKey::FindValue(std::string_view name) const {
  const size_t i = ValuePos(name);
  return i == kMissing ? nullptr : &FValues[i].second;
}

bool TRegKey::SetValue(std::string_view name, TRegValue value) {
  if (const size_t i = ValuePos(name); i != kMissing) {
    TRegValue& v = FValues[i].second;
    if (v == value) return false;
    v = std::move(value);
    return true;
  }
  FValues.emplace_back(std::string(name), std::move(value));
  IndexNewValue();
  return true;
}

}  // namespace fw
