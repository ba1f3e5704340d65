// An in-memory registry tree: the form the file hive parses its file into, changes, and writes
// back. Names compare with ASCII case folding (as the registry does for ASCII; other letters
// compare exactly) and keep the case they were first created with. Keys and values keep the
// order in which they were added, so the file stays in a stable, readable order.
//
// Nothing here recurses: a tree as deep as memory allows is built, walked and destroyed with a
// constant amount of stack.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/registry/Hive.h"

namespace fw {

bool SameRegName(std::string_view a, std::string_view b);

// The registry's own limits: a tree 512 levels deep below the hive's root, key names of 255 and
// value names of 16383 UTF-16 units.
inline constexpr size_t kMaxKeyDepth = 512;
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;

// What the registry and the export format can carry. A key name is 1 to 255 characters without
// "\" and control characters; a value name up to 16383 characters without CR, LF and NUL; both
// are valid UTF-8 (the file is UTF-8 throughout). A key path is at most kMaxKeyDepth names.
bool IsValidKeyName(std::string_view name);
bool IsValidValueName(std::string_view name);
bool IsValidKeyPath(const TKeyPath& path);
// A value of a text type must be valid UTF-8 so that it can be written in the file's hex form.
bool IsStorableValue(const TRegValue& value);

class TRegKey {
 public:
  explicit TRegKey(std::string name = {}) : FName(std::move(name)) {}
  TRegKey(TRegKey&&) noexcept = default;
  TRegKey& operator=(TRegKey&&) noexcept = default;
  ~TRegKey();

  const std::string& Name() const { return FName; }

  const TRegKey* FindSubKey(std::string_view name) const;
  TRegKey* FindSubKey(std::string_view name);
  // The subkey of that name, created when missing.
  TRegKey& SubKey(std::string_view name);

  // Walks down from this key; nullptr when a key on the way is missing.
  const TRegKey* Find(const TKeyPath& path) const;
  TRegKey* Find(const TKeyPath& path);
  // Walks down, creating what is missing.
  TRegKey& Create(const TKeyPath& path);

  const TRegValue* FindValue(std::string_view name) const;
  // Replaces a value of that name (keeping the name's first case) or adds one; false when the
  // value was already exactly that.
  bool SetValue(std::string_view name, TRegValue value);

  const std::vector<std::unique_ptr<TRegKey>>& SubKeys() const { return FSubKeys; }
  const std::vector<std::pair<std::string, TRegValue>>& Values() const { return FValues; }

 private:
  // Names ordered as the registry compares them (names the same but for the case of A-Z are one).
  struct TFoldedLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  // A tree rather than a hash: a file cannot pick names that make it slow.
  using TNameIndex = std::map<std::string, size_t, TFoldedLess>;

  // Positions by name, kept once a key holds more than a handful of entries, so that filling a key
  // with many subkeys or values takes n log n time, not n squared; small keys are searched
  // through.
  static constexpr size_t kIndexFrom = 16;
  static constexpr size_t kMissing = static_cast<size_t>(-1);
  size_t SubKeyPos(std::string_view name) const;
  size_t ValuePos(std::string_view name) const;

  std::string FName;
  std::vector<std::unique_ptr<TRegKey>> FSubKeys;
  std::vector<std::pair<std::string, TRegValue>> FValues;
  TNameIndex FSubKeyIndex;
  TNameIndex FValueIndex;
};

}  // namespace fw
