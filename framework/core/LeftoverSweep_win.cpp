// The leftover sweep's Windows side: a live writer's file is open without sharing and cannot be
// deleted, so a leftover that can be deleted is a dead writer's; and RestoreInterruptedSave.
#include <windows.h>

#include <vector>

#include "framework/core/FileIO.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_win.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

namespace {

// Deletes one leftover; true when the name is gone (now or before).
bool DeleteLeftover(const std::string& folder, const std::string& name) {
  const auto path = WidePath(sys::InFolder(folder, name));
  if (!path) return false;
  if (::DeleteFileW(path->c_str())) return true;
  // A file that still exists but cannot be deleted gives false, so RemoveDeadLeftovers keeps its
  // name in the list and a later save of the same sweep can try it again.
  const DWORD err = ::GetLastError();
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

}  // namespace

namespace sys {

// It is enough that the name exists. The TSweepTarget stays as it was, since RemoveDeadLeftovers
// here goes by whether the deletion succeeds and not by an owner.
bool SweepTargetOf(const std::string& target, TSweepTarget&) {
  const auto wide = WidePath(target);
  return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ListDotNames(const std::string& folder, std::vector<std::string>& names) {
  const auto wide = WidePath(InFolder(folder, ".*"));
  if (!wide) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(wide->c_str(), &found);
  // No match is a successful listing without names; any other error means the folder could not be
  // listed.
  if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    names.push_back(win32::WideToUtf8(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return true;
}

void RemoveDeadLeftovers(const std::string& folder, std::vector<std::string>& names,
                         const TSweepTarget&) {
  std::erase_if(names, [&](const std::string& name) { return DeleteLeftover(folder, name); });
}

}  // namespace sys

bool RestoreInterruptedSave(const std::string& path) noexcept {
  try {
    const auto target = WithItsFolder(WidePath(path));
    if (path.empty() || !target) return false;
    if (::GetFileAttributesW(target->c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    // Read before another call can replace it. Only a missing file in an existing folder goes on;
    // a missing folder or denied access says nothing about an interrupted save.
    const DWORD missing = ::GetLastError();
    if (missing != ERROR_FILE_NOT_FOUND) return false;
    const std::string folder = sys::FolderOf(path);
    const std::string base = sys::BaseNameOf(path);
    const long longestName = sys::LongestName(folder);
    const auto pattern = WidePath(sys::InFolder(folder, ".*" + std::string(kDoneEnd)));
    if (!pattern) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    std::string newest;
    unsigned long long newestTime = 0;
    do {
      const std::string name = win32::WideToUtf8(found.cFileName);
      // The pattern is only a first filter, as Windows may also match it against short 8.3 names,
      // so the full name is tested again.
      if (!name.ends_with(kDoneEnd) || !IsTempNameOf(name, base, longestName) ||
          (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        continue;
      // The two 32-bit halves become one number that compares in time order: high 1 and low 5 give
      // 4294967301.
      const unsigned long long time =
          (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) |
          found.ftLastWriteTime.dwLowDateTime;
      // The first candidate is taken even with time 0; of equal times the one found first stays.
      if (newest.empty() || time > newestTime) newest = name, newestTime = time;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    if (newest.empty()) return false;
    const auto from = WithItsFolder(WidePath(sys::InFolder(folder, newest)));
    // Without MOVEFILE_REPLACE_EXISTING: never over a file that has come meanwhile.
    return from && ::MoveFileExW(from->c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH);
  } catch (...) {
    // The function is noexcept, so a failed allocation also counts as nothing restored.
    return false;
  }
}

}  // namespace fw
