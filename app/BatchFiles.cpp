// The batch command's file collector, the same on every system: what a path names and what a
// folder holds are the system's (BatchFilesSystem.h; BatchFiles_posix.cpp, BatchFiles_win.cpp).
#include "app/BatchFiles.h"

#include <algorithm>
#include <set>
#include <utility>

#include "app/BatchFilesSystem.h"
#include "app/DxfPath.h"

namespace {

class TCollector {
 public:
  void AddArgument(const std::string& path) {
    const auto entry = LookAtBatchPath(path);
    if (entry && entry->Folder) {
      Walk(path, entry->Id);
      return;
    }
    // Anything else is the run's to judge (a missing file, a wrong extension, a pipe), as in
    // the window; only a name given twice is left out, even when it does not exist.
    AddFile(path, entry ? &entry->Id : nullptr);
  }

  TBatchFileList Take() { return std::move(FList); }

 private:
  void AddFile(const std::string& path, const TBatchFileId* id) {
    const bool fresh = id ? FSeenFiles.insert(*id).second : FSeenMissing.insert(path).second;
    if (fresh)
      FList.Files.push_back({path, ""});
    else
      ++FList.Duplicates;
  }

  void Walk(const std::string& folder, const TBatchFileId& folderId) {
    if (!FSeenFolders.insert(folderId).second) return;
    std::vector<std::string> names;
    std::string problem;
    if (!ListBatchFolder(folder, names, problem)) {
      FList.Files.push_back({folder, problem});
      return;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = JoinBatchPath(folder, name);
      const auto entry = LookAtBatchPath(path);
      if (entry && entry->Folder)
        Walk(path, entry->Id);
      else if (HasDxfExtension(name))
        AddFile(path, entry ? &entry->Id : nullptr);  // a dangling link is reported, not skipped
    }
  }

  TBatchFileList FList;
  std::set<TBatchFileId> FSeenFiles;
  std::set<TBatchFileId> FSeenFolders;
  std::set<std::string> FSeenMissing;
};

}  // namespace

TBatchFileList CollectBatchFiles(const std::vector<std::string>& paths) {
  TCollector collector;
  for (const std::string& path : paths) collector.AddArgument(path);
  return collector.Take();
}
