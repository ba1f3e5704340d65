#include "app/DxfPath.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Win32Text.h"
#else
#include <sys/stat.h>
#endif

std::string_view FileExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\:");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasDxfExtension(std::string_view path) {
  const std::string_view ext = FileExtension(path);
  constexpr std::string_view kDxf = ".DXF";
  if (ext.size() != kDxf.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kDxf[i]) return false;
  }
  return true;
}

#ifdef _WIN32
bool IsExistingFile(const std::string& path) {
  // The name as UTF-16 (stat would take it in the ANSI code page); folders and devices do not
  // count, as on Linux.
  const auto wide = fw::win32::Utf8ToWide(path);
  if (path.empty() || !wide) return false;
  const DWORD attributes = ::GetFileAttributesW(fw::win32::LongPathForm(*wide).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}
#else
bool IsExistingFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
#endif
