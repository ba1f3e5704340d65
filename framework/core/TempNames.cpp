// The temporary files' names, the same on every system: how a writer names its file and how a
// leftover is known by its name. What a name may hold is the folder's (TempNames_posix.cpp,
// TempNames_win.cpp).
#include <atomic>
#include <cstdio>
#include <random>

#include "framework/core/FileIOSystem.h"

namespace fw {

namespace {

bool AllDigits(std::string_view s, bool hex) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(c >= '0' && c <= '9') && !(hex && c >= 'a' && c <= 'f')) return false;
  return true;
}

}  // namespace

std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[64];
  std::snprintf(buf, sizeof buf, ".%lu.%u.%08llx.tmp", sys::ProcessId(), counter.fetch_add(1),
                static_cast<unsigned long long>(rng() & 0xffffffffu));
  return buf;
}

std::string TempName(const std::string& base, const std::string& suffix, long longestName) {
  const std::size_t fixed = 1 + suffix.size();
  const std::size_t room = static_cast<std::size_t>(longestName) > fixed
                               ? static_cast<std::size_t>(longestName) - fixed
                               : 0;
  std::string name = ".";
  name += sys::CutName(base, room);
  name += suffix;
  return name;
}

// ".<name>.<pid>.<n>.<8 hex digits>.tmp" or ".neu", the name perhaps cut short.
std::string_view TempNameBase(std::string_view name) {
  if (!name.starts_with('.') || !(name.ends_with(kTempEnd) || name.ends_with(kDoneEnd))) return {};
  name.remove_prefix(1);
  name.remove_suffix(kTempEnd.size());
  // Three parts from the end: random (8 hex digits), counter and pid (decimal).
  for (int part = 0; part < 3; ++part) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view digits = name.substr(dot + 1);
    if (part == 0 ? digits.size() != 8 || !AllDigits(digits, true) : !AllDigits(digits, false))
      return {};
    name = name.substr(0, dot);
  }
  return name;
}

bool IsTempNameOf(std::string_view name, const std::string& base, long longestName) {
  const std::string_view part = TempNameBase(name);
  if (part.empty()) return false;
  if (part == base) return true;
  // A cut name: only where the whole would not have fitted.
  const std::size_t suffix = name.size() - 1 - part.size();
  return part.size() < base.size() && std::string_view(base).starts_with(part) &&
         1 + sys::NameLength(base) + suffix > static_cast<std::size_t>(longestName);
}

std::string DoneName(const std::string& temp) {
  return temp.substr(0, temp.size() - kTempEnd.size()).append(kDoneEnd);
}

}  // namespace fw
