// The small interface through which TRegIniFile reaches a registry hive.
//
// A hive is a tree of keys; each key has named, typed values. Keys and values are addressed by
// their full path from the hive's root, so an implementation holds nothing open between calls: the
// Linux file hive (FileHive.h, FileHive_posix.cpp) reads its file on every call, and the Win32
// hive (Win32Hive.h, Win32Hive_win.cpp) maps each call onto
// RegCreateKeyEx/RegOpenKeyEx/RegQueryValueEx/RegSetValueEx on HKEY_CURRENT_USER.
//
// Key and value names compare without regard to case and keep the case they were created with.
// The empty value name is the key's default value. No operation throws for a failure of the
// hive; each reports it by its result, and the wrapper turns that into its error texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The registry's value types; any other number is carried through unchanged.
enum class TRegType : uint32_t {
  None = 0,
  Sz = 1,
  ExpandSz = 2,
  Binary = 3,
  Dword = 4,
  DwordBigEndian = 5,
  Link = 6,
  MultiSz = 7,
  Qword = 11,
};

// One value as the hive holds it. For the text types (Sz, ExpandSz, MultiSz) Data is UTF-8 text
// with its terminating NUL(s), as the ANSI registry functions deliver it; for the others it is
// the raw bytes (a Dword is 4 bytes little-endian).
struct TRegValue {
  TRegType Type = TRegType::None;
  std::string Data;

  bool operator==(const TRegValue&) const = default;
};

// Key names from the root down; the empty path is the root itself.
using TKeyPath = std::vector<std::string>;

class THive {
 public:
  virtual ~THive() = default;

  virtual bool KeyExists(const TKeyPath& key) = 0;
  // Creates the key with all its missing parents; true when it exists afterwards.
  virtual bool CreateKey(const TKeyPath& key) = 0;
  // The value, or nothing when the key or the value does not exist (or the hive cannot be read).
  virtual std::optional<TRegValue> QueryValue(const TKeyPath& key, std::string_view name) = 0;
  // Replaces the value of that name whatever its type; false when the key does not exist or the
  // value cannot be stored.
  virtual bool SetValue(const TKeyPath& key, std::string_view name, const TRegValue& value) = 0;
  // Names as created, in the hive's order; empty when the key does not exist.
  virtual std::vector<std::string> SubKeyNames(const TKeyPath& key) = 0;
  virtual std::vector<std::string> ValueNames(const TKeyPath& key) = 0;

  // Groups the changes until the matching EndUpdate into one, for a hive whose every change is
  // dear (the file hive rewrites its whole file): reads in between see them, and EndUpdate stores
  // them together. Updates nest; the outermost EndUpdate stores. EndUpdate gives false when the
  // grouped changes could not be stored; none of them is then in the hive. A hive that cannot
  // group its changes makes each at once, as outside an update (the registry itself makes each
  // value write atomic).
  virtual void BeginUpdate() {}
  virtual bool EndUpdate() { return true; }
};

// The current user's hive on this system: the hive file at TFileHive::DefaultPath() on Linux
// (FileHive_posix.cpp), the registry under HKEY_CURRENT_USER on Windows (Win32Hive_win.cpp).
std::unique_ptr<THive> CurrentUserHive();

}  // namespace fw
