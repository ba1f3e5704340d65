// BatchFilesSystem.h on Windows: folders are listed with FindFirstFileW on UTF-16 names, and files
// and folders are told apart by their volume and file index (what device and inode are on Linux).
// A junction or a symbolic link to a folder is followed, as on Linux. Entries below a folder
// argument are joined with "\".
#include <windows.h>

#include "app/BatchFilesSystem.h"
#include "framework/core/Win32Text_win.h"

namespace {

std::optional<std::wstring> Wide(const std::string& path) {
  auto wide = fw::win32::Utf8ToWide(path);
  if (!wide) return std::nullopt;
  return fw::win32::LongPathForm(*wide);
}

bool EndsInSeparator(const std::string& folder) {
  return folder.ends_with('\\') || folder.ends_with('/') || folder.ends_with(':');
}

}  // namespace

std::optional<TBatchEntry> LookAtBatchPath(const std::string& path) {
  const auto wide = Wide(path);
  if (path.empty() || !wide) return std::nullopt;
  // Attributes only: this works on files that others hold open, and on folders (backup semantics).
  HANDLE h = ::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!ok) return std::nullopt;
  TBatchEntry entry;
  entry.Folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.Id = {info.dwVolumeSerialNumber,
              (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return entry;
}

bool ListBatchFolder(const std::string& folder, std::vector<std::string>& names,
                     std::string& problem) {
  const auto pattern = Wide(JoinBatchPath(folder, "*"));
  WIN32_FIND_DATAW found;
  HANDLE search = pattern ? ::FindFirstFileW(pattern->c_str(), &found) : INVALID_HANDLE_VALUE;
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD err = pattern ? ::GetLastError() : ERROR_NO_UNICODE_TRANSLATION;
    problem = "Ordner kann nicht gelesen werden. " + fw::win32::ErrorText(err);
    return false;
  }
  do {
    // Hidden files and folders are passed over, as on Linux (where the name marks them): not
    // the user's drawings. Named on the command line they are taken all the same.
    const std::string name = fw::win32::WideToUtf8(found.cFileName);
    const bool hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    if (name[0] != '.' && !hidden) names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return true;
}

std::string JoinBatchPath(const std::string& folder, const std::string& name) {
  return (EndsInSeparator(folder) ? folder : folder + "\\") + name;
}
