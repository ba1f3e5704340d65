#include "framework/registry/RegTree.h"

#include <algorithm>

#include "framework/registry/Utf.h"

namespace fw {
namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsTextType(TRegType t) {
  return t == TRegType::Sz || t == TRegType::ExpandSz || t == TRegType::MultiSz;
}

}  // namespace

bool SameRegName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool IsValidKeyName(std::string_view name) {
  if (name.empty() || !utf::IsValidUtf8(name) || utf::Utf16Length(name) > kMaxKeyNameLength) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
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

bool TRegKey::TFoldedLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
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
  if (!FSubKeyIndex.empty()) {
    const auto it = FSubKeyIndex.find(name);
    return it == FSubKeyIndex.end() ? kMissing : it->second;
  }
  for (size_t i = 0; i < FSubKeys.size(); ++i)
    if (SameRegName(FSubKeys[i]->FName, name)) return i;
  return kMissing;
}

size_t TRegKey::ValuePos(std::string_view name) const {
  if (!FValueIndex.empty()) {
    const auto it = FValueIndex.find(name);
    return it == FValueIndex.end() ? kMissing : it->second;
  }
  for (size_t i = 0; i < FValues.size(); ++i)
    if (SameRegName(FValues[i].first, name)) return i;
  return kMissing;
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
  if (!FSubKeyIndex.empty()) {
    FSubKeyIndex.emplace(FSubKeys.back()->FName, FSubKeys.size() - 1);
  } else if (FSubKeys.size() >= kIndexFrom) {
    for (size_t i = 0; i < FSubKeys.size(); ++i) FSubKeyIndex.emplace(FSubKeys[i]->FName, i);
  }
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

TRegKey* TRegKey::Find(const TKeyPath& path) { return const_cast<TRegKey*>(std::as_const(*this).Find(path)); }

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
  if (!FValueIndex.empty()) {
    FValueIndex.emplace(FValues.back().first, FValues.size() - 1);
  } else if (FValues.size() >= kIndexFrom) {
    for (size_t i = 0; i < FValues.size(); ++i) FValueIndex.emplace(FValues[i].first, i);
  }
  return true;
}

}  // namespace fw
