#include "app/BatchFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "app/DxfPath.h"
#include "framework/core/Errors.h"

namespace {

using TFileId = std::pair<dev_t, ino_t>;

class TCollector {
 public:
  void AddArgument(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      Walk(path, st);
      return;
    }
    // Anything else is the run's to judge (a missing file, a wrong extension, a pipe), as in
    // the window; only a name given twice is left out, even when it does not exist.
    AddFile(path, ::stat(path.c_str(), &st) == 0 ? &st : nullptr);
  }

  TBatchFileList Take() { return std::move(FList); }

 private:
  void AddFile(const std::string& path, const struct stat* st) {
    const bool fresh =
        st ? FSeenFiles.insert({st->st_dev, st->st_ino}).second : FSeenMissing.insert(path).second;
    if (fresh)
      FList.Files.push_back({path, ""});
    else
      ++FList.Duplicates;
  }

  void Walk(const std::string& folder, const struct stat& folderStat) {
    if (!FSeenFolders.insert({folderStat.st_dev, folderStat.st_ino}).second) return;
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
      FList.Files.push_back(
          {folder, "Ordner kann nicht gelesen werden. " + fw::SystemErrorText(errno)});
      return;
    }
    while (const dirent* entry = ::readdir(dir)) {
      // Hidden names (".", "..", ".git", a trash folder, a program's own dot files) are not the
      // user's drawings; named on the command line they are taken all the same.
      const std::string name = entry->d_name;
      if (name[0] != '.') names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());

    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    for (const std::string& name : names) {
      const std::string path = prefix + name;
      struct stat st;
      const bool known = ::stat(path.c_str(), &st) == 0;
      if (known && S_ISDIR(st.st_mode))
        Walk(path, st);
      else if (HasDxfExtension(name))
        AddFile(path, known ? &st : nullptr);  // a dangling link is reported, not skipped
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
