#include "framework/registry/Win32Hive.h"

#include <windows.h>

#include <algorithm>

#include "framework/core/Win32Text_win.h"

namespace fw {
namespace {

// Closes an open key on every way out of a scope.
class TKey {
 public:
  TKey() = default;
  TKey(const TKey&) = delete;
  TKey& operator=(const TKey&) = delete;
  ~TKey() {
    if (FKey) ::RegCloseKey(FKey);
  }
  HKEY* Out() { return &FKey; }
  HKEY Get() const { return FKey; }

 private:
  HKEY FKey = nullptr;
};

bool IsTextType(TRegType type) {
  return type == TRegType::Sz || type == TRegType::ExpandSz || type == TRegType::MultiSz;
}

// The registry's limits on names, in UTF-16 units. Windows refuses longer names; Wine takes
// them, and a hive that works there would then fail on Windows.
constexpr std::size_t kMaxKeyName = 255;
constexpr std::size_t kMaxValueName = 16383;

// The key's path below HKEY_CURRENT_USER, or nothing when a name cannot be part of one.
std::optional<std::wstring> WideKeyPath(const TKeyPath& key) {
  std::wstring path;
  for (const auto& name : key) {
    if (name.empty() || name.find('\\') != std::string::npos) return std::nullopt;
    auto wide = win32::Utf8ToWide(name);
    if (!wide || wide->size() > kMaxKeyName) return std::nullopt;
    if (!path.empty()) path += L'\\';
    path += *wide;
  }
  return path;
}

std::optional<std::wstring> WideValueName(std::string_view name) {
  auto wide = win32::Utf8ToWide(name);
  if (!wide || wide->size() > kMaxValueName) return std::nullopt;
  return wide;
}

bool OpenKey(const TKeyPath& key, REGSAM access, TKey& out) {
  const auto path = WideKeyPath(key);
  if (!path) return false;
  return ::RegOpenKeyExW(HKEY_CURRENT_USER, path->c_str(), 0, access, out.Out()) == ERROR_SUCCESS;
}

// The enumerated names of a key's subkeys or values.
template <class Enumerate>
std::vector<std::string> Names(const TKeyPath& key, REGSAM access, Enumerate enumerate) {
  std::vector<std::string> names;
  TKey k;
  if (!OpenKey(key, access, k)) return names;
  // Value names may be up to 16383 characters, key names 255.
  std::wstring buf(16384, L'\0');
  for (DWORD i = 0;; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    const LSTATUS rc = enumerate(k.Get(), i, buf.data(), &len);
    if (rc == ERROR_NO_MORE_ITEMS || rc != ERROR_SUCCESS) break;
    names.push_back(win32::WideToUtf8(std::wstring_view(buf.data(), len)));
  }
  return names;
}

}  // namespace

bool TWin32Hive::KeyExists(const TKeyPath& key) {
  TKey k;
  return OpenKey(key, KEY_QUERY_VALUE, k);
}

bool TWin32Hive::CreateKey(const TKeyPath& key) {
  const auto path = WideKeyPath(key);
  if (!path) return false;
  if (path->empty()) return true;
  TKey k;
  return ::RegCreateKeyExW(HKEY_CURRENT_USER, path->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_QUERY_VALUE, nullptr, k.Out(), nullptr) == ERROR_SUCCESS;
}

std::optional<TRegValue> TWin32Hive::QueryValue(const TKeyPath& key, std::string_view name) {
  TKey k;
  if (!OpenKey(key, KEY_QUERY_VALUE, k)) return std::nullopt;
  const auto wideName = WideValueName(name);
  if (!wideName) return std::nullopt;
  std::string data(256, '\0');
  DWORD type = 0;
  // Another program may make the value longer between two calls; ask again until it fits.
  for (;;) {
    DWORD size = static_cast<DWORD>(data.size());
    const LSTATUS rc = ::RegQueryValueExW(k.Get(), wideName->c_str(), nullptr, &type,
                                          reinterpret_cast<BYTE*>(data.data()), &size);
    if (rc == ERROR_MORE_DATA) {
      data.resize(std::max<std::size_t>(size, data.size() * 2));
      continue;
    }
    if (rc != ERROR_SUCCESS) return std::nullopt;
    data.resize(size);
    break;
  }
  TRegValue value{static_cast<TRegType>(type), std::move(data)};
  if (IsTextType(value.Type)) {
    // A text stored with an odd byte count keeps what makes whole UTF-16 units.
    std::wstring_view wide(reinterpret_cast<const wchar_t*>(value.Data.data()),
                           value.Data.size() / 2);
    value.Data = win32::WideToUtf8(wide);
  }
  return value;
}

bool TWin32Hive::SetValue(const TKeyPath& key, std::string_view name, const TRegValue& value) {
  TKey k;
  if (!OpenKey(key, KEY_SET_VALUE, k)) return false;
  const auto wideName = WideValueName(name);
  if (!wideName) return false;
  std::wstring wideText;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(value.Data.data());
  std::size_t size = value.Data.size();
  if (IsTextType(value.Type)) {
    auto converted = win32::Utf8ToWide(value.Data);
    if (!converted) return false;
    wideText = std::move(*converted);
    bytes = reinterpret_cast<const BYTE*>(wideText.data());
    size = wideText.size() * sizeof(wchar_t);
  }
  if (size > MAXDWORD) return false;
  return ::RegSetValueExW(k.Get(), wideName->c_str(), 0, static_cast<DWORD>(value.Type), bytes,
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

std::vector<std::string> TWin32Hive::SubKeyNames(const TKeyPath& key) {
  return Names(key, KEY_ENUMERATE_SUB_KEYS, [](HKEY k, DWORD i, wchar_t* buf, DWORD* len) {
    return ::RegEnumKeyExW(k, i, buf, len, nullptr, nullptr, nullptr, nullptr);
  });
}

std::vector<std::string> TWin32Hive::ValueNames(const TKeyPath& key) {
  return Names(key, KEY_QUERY_VALUE, [](HKEY k, DWORD i, wchar_t* buf, DWORD* len) {
    return ::RegEnumValueW(k, i, buf, len, nullptr, nullptr, nullptr, nullptr);
  });
}

std::unique_ptr<THive> CurrentUserHive() { return std::make_unique<TWin32Hive>(); }

}  // namespace fw
