// What a Windows folder's names may hold: 255 UTF-16 units.
#include <windows.h>

#include "framework/core/FileIOSystem.h"
#include "framework/core/Win32Text_win.h"

namespace fw::sys {

unsigned long ProcessId() noexcept { return static_cast<unsigned long>(::GetCurrentProcessId()); }

long LongestName(const std::string&) { return 255; }

std::size_t NameLength(std::string_view name) {
  return win32::Utf8ToWide(name).value_or(std::wstring()).size();
}

std::string CutName(const std::string& name, std::size_t room) {
  std::wstring base = win32::Utf8ToWide(name).value_or(std::wstring());
  if (base.size() > room) {
    base.resize(room);
    // Not half a surrogate pair.
    if (!base.empty() && base.back() >= 0xD800 && base.back() <= 0xDBFF) base.pop_back();
  }
  return win32::WideToUtf8(base);
}

}  // namespace fw::sys
