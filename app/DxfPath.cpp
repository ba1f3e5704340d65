/*
 * Answers path questions in two ways: the extension is cut from the text alone, while the
 * existence checks ask the system. Windows opens a handle and queries it, other platforms call
 * stat. No state is kept between calls, so an answer holds only for the moment of asking.
 */
#include "app/DxfPath.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Win32Text.h"
#else
#include <sys/stat.h>
#endif

std::string_view FileExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\:");
  // Cutting the folders off first keeps their dots out: "a.b/plan" has no extension,
  // "a.b/plan.v2.dxf" gives ".dxf".
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasDxfExtension(std::string_view path) {
  const std::string_view ext = FileExtension(path);
  constexpr std::string_view kDxf = ".DXF";
  // Equal lengths keep the index into kDxf in range below.
  if (ext.size() != kDxf.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    // Converting by hand keeps the result independent of the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kDxf[i]) return false;
  }
  return true;
}

#ifdef _WIN32
bool IsExistingFile(const std::string& path) {
  // The name as UTF-16 (stat would take it in the ANSI code page). Folders, pipes and devices do
  // not count, as on Linux; the file is opened to ask, since names like "con.dxf" or
  // "\\.\pipe\x" reach a device or a pipe that reading would wait on.
  const auto wide = fw::win32::Utf8ToWide(path);
  if (path.empty() || !wide) return false;
  const HANDLE h = ::CreateFileW(fw::win32::LongPathForm(*wide).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  // The && order matters: info is filled before its attributes are read.
  const bool file = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
                    !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(h);
  return file;
}

bool IsExistingFileOrFolder(const std::string& path) {
  const auto wide = fw::win32::Utf8ToWide(path);
  if (path.empty() || !wide) return false;
  // FILE_FLAG_BACKUP_SEMANTICS is required here, since CreateFileW cannot open a folder without
  // it.
  const HANDLE h = ::CreateFileW(fw::win32::LongPathForm(*wide).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Folders report FILE_TYPE_DISK too, so no attribute test is needed.
  const bool found = ::GetFileType(h) == FILE_TYPE_DISK;
  ::CloseHandle(h);
  return found;
}
#else
bool IsExistingFile(const std::string& path) {
  struct stat st;
  // st is read only after stat returned 0; on failure its fields are not set.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExistingFileOrFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 &&
         (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}
#endif
