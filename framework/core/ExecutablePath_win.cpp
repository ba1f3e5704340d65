#include <windows.h>

#include "framework/core/ExecutablePath.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

std::string RunningExecutablePath() {
  // GetModuleFileNameW truncates silently too, so grow until the result fits.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return win32::WideToUtf8(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

}  // namespace fw
