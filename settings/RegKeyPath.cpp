#include "settings/RegKeyPath.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Win32Text.h"
#else
#include <unistd.h>
#endif

#include <climits>
#include <string>

std::string RegKeyPath = "\\Software\\Vardel";

std::string FileBaseName(std::string_view path) {
  const auto sep = path.find_last_of("\\:/");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  const auto dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

namespace {

#ifdef _WIN32
std::string RunningExecutablePath() {
  // GetModuleFileNameW truncates silently too, so grow until the result fits.
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return fw::win32::WideToUtf8(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}
#else
std::string RunningExecutablePath() {
  // readlink does not terminate and truncates silently, so grow until the result fits.
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}
#endif

}  // namespace

void InitRegKeyPath() {
  RegKeyPath = "\\Software\\Vardel\\" + FileBaseName(RunningExecutablePath());
}
