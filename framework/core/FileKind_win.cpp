// The name as UTF-16 (stat would take it in the ANSI code page), opened for its attributes only.
#include <windows.h>

#include "framework/core/FileKind.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

namespace {

// The path opened for its attributes (a folder too), or INVALID_HANDLE_VALUE.
HANDLE OpenForAttributes(const std::string& path) {
  const auto wide = win32::Utf8ToWide(path);
  if (path.empty() || !wide) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(win32::LongPathForm(*wide).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool IsExistingFile(const std::string& path) {
  const HANDLE h = OpenForAttributes(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool file = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
                    !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ::CloseHandle(h);
  return file;
}

bool IsExistingFileOrFolder(const std::string& path) {
  const HANDLE h = OpenForAttributes(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool found = ::GetFileType(h) == FILE_TYPE_DISK;
  ::CloseHandle(h);
  return found;
}

}  // namespace fw
