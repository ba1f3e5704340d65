// BatchFiles.h on Windows: folders are walked with FindFirstFileW on UTF-16 names, and files and
// folders are told apart by their volume and file index (what device and inode are on Linux).
// A junction or a symbolic link to a folder is followed, as on Linux; a folder reached again is
// not walked again. Entries below a folder argument are joined with "\".
#include "app/BatchFiles.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "app/DxfPath.h"
#include "framework/core/Win32Text.h"

namespace {

using TFileId = std::pair<unsigned long, unsigned long long>;  // volume, file index

std::optional<std::wstring> Wide(const std::string& path) {
  auto wide = fw::win32::Utf8ToWide(path);
  if (!wide) return std::nullopt;
  return fw::win32::LongPathForm(*wide);
}

// Whether the path names a folder, and what it is; nothing when it cannot be opened at all.
struct TEntry {
  bool Folder = false;
  TFileId Id;
};

std::optional<TEntry> Look(const std::string& path) {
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
  TEntry entry;
  entry.Folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.Id = {info.dwVolumeSerialNumber,
              (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return entry;
}

class TCollector {
 public:
  void AddArgument(const std::string& path) {
    const auto entry = Look(path);
    if (entry && entry->Folder) {
      Walk(path, entry->Id);
      return;
    }
    // Anything else is the run's to judge (a missing file, a wrong extension), as in the window;
    // only a name given twice is left out, even when it does not exist.
    AddFile(path, entry ? &entry->Id : nullptr);
  }

  TBatchFileList Take() { return std::move(FList); }

 private:
  void AddFile(const std::string& path, const TFileId* id) {
    const bool fresh = id ? FSeenFiles.insert(*id).second : FSeenMissing.insert(path).second;
    if (fresh)
      FList.Files.push_back({path, ""});
    else
      ++FList.Duplicates;
  }

  void Walk(const std::string& folder, const TFileId& folderId) {
    if (!FSeenFolders.insert(folderId).second) return;
    const bool endsInSeparator =
        folder.ends_with('\\') || folder.ends_with('/') || folder.ends_with(':');
    const std::string prefix = endsInSeparator ? folder : folder + "\\";
    std::vector<std::string> names;
    const auto pattern = Wide(prefix + "*");
    WIN32_FIND_DATAW found;
    HANDLE search = pattern ? ::FindFirstFileW(pattern->c_str(), &found) : INVALID_HANDLE_VALUE;
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD err = pattern ? ::GetLastError() : ERROR_NO_UNICODE_TRANSLATION;
      FList.Files.push_back(
          {folder, "Ordner kann nicht gelesen werden. " + fw::win32::ErrorText(err)});
      return;
    }
    do {
      // Hidden files and folders are passed over, as on Linux (where the name marks them): not
      // the user's drawings. Named on the command line they are taken all the same.
      const std::string name = fw::win32::WideToUtf8(found.cFileName);
      const bool hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
      if (name[0] != '.' && !hidden) names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
      const std::string path = prefix + name;
      const auto entry = Look(path);
      if (entry && entry->Folder)
        Walk(path, entry->Id);
      else if (HasDxfExtension(name))
        AddFile(path, entry ? &entry->Id : nullptr);  // a dangling link is reported, not skipped
    }
  }

  TBatchFileList FList;
  std::set<TFileId> FSeenFiles;
  std::set<TFileId> FSeenFolders;
  std::set<std::string> FSeenMissing;
};

}  // namespace

TBatchFileList CollectBatchFiles(const std::vector<std::string>& paths) {
  TCollector collector;
  for (const std::string& path : paths) collector.AddArgument(path);
  return collector.Take();
}
