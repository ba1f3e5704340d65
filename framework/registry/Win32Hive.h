// The current user's hive on Windows: the real registry under HKEY_CURRENT_USER, behind THive.
//
// Every call opens the key it needs (RegOpenKeyExW / RegCreateKeyExW) and closes it again, so
// nothing is held or cached between calls and other programs' changes are seen at once; the
// registry itself makes each value write atomic. Names and texts cross into UTF-16 at this edge:
// the text types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) are stored as UTF-16 and handed out as
// UTF-8 with their NULs, as THive describes; every other type is stored byte for byte.
//
// Windows compares key and value names without regard to case for all letters, not only A-Z, and
// limits a key name to 255 characters and a value name to 16383; longer names fail as the
// registry refuses them. A name or text that is not valid UTF-8 cannot be stored (false), and a
// key name containing "\" would name a nested key, so it is refused too.
#pragma once

#include "framework/registry/Hive.h"

namespace fw {

class TWin32Hive : public THive {
 public:
  bool KeyExists(const TKeyPath& key) override;
  bool CreateKey(const TKeyPath& key) override;
  std::optional<TRegValue> QueryValue(const TKeyPath& key, std::string_view name) override;
  bool SetValue(const TKeyPath& key, std::string_view name, const TRegValue& value) override;
  std::vector<std::string> SubKeyNames(const TKeyPath& key) override;
  std::vector<std::string> ValueNames(const TKeyPath& key) override;
};

}  // namespace fw
