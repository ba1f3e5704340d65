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
  if (name.empty() || !utf::IsValidUtf8(name) || utf::Utf16Length(name) > 255) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool IsValidValueName(std::string_view name) {
  if (!utf::IsValidUtf8(name) || utf::Utf16Length(name) > 16383) return false;
  return name.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

bool IsStorableValue(const TRegValue& value) {
  return !IsTextType(value.Type) || utf::IsValidUtf8(value.Data);
}

const TRegKey* TRegKey::FindSubKey(std::string_view name) const {
  for (const auto& k : FSubKeys)
    if (SameRegName(k->FName, name)) return k.get();
  return nullptr;
}

TRegKey* TRegKey::FindSubKey(std::string_view name) {
  return const_cast<TRegKey*>(std::as_const(*this).FindSubKey(name));
}

TRegKey& TRegKey::SubKey(std::string_view name) {
  if (TRegKey* k = FindSubKey(name)) return *k;
  FSubKeys.push_back(std::make_unique<TRegKey>(std::string(name)));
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
  for (const auto& [n, v] : FValues)
    if (SameRegName(n, name)) return &v;
  return nullptr;
}

bool TRegKey::SetValue(std::string_view name, TRegValue value) {
  for (auto& [n, v] : FValues) {
    if (SameRegName(n, name)) {
      if (v == value) return false;
      v = std::move(value);
      return true;
    }
  }
  FValues.emplace_back(std::string(name), std::move(value));
  return true;
}

}  // namespace fw
