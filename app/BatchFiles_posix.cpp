// BatchFilesSystem.h on Linux: stat follows links; files and folders are told apart by device
// and inode.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "app/BatchFilesSystem.h"
#include "framework/core/Errors.h"

std::optional<TBatchEntry> LookAtBatchPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  TBatchEntry entry;
  entry.Folder = S_ISDIR(st.st_mode);
  entry.Id = {static_cast<unsigned long long>(st.st_dev),
              static_cast<unsigned long long>(st.st_ino)};
  return entry;
}

bool ListBatchFolder(const std::string& folder, std::vector<std::string>& names,
                     std::string& problem) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    problem = "Ordner kann nicht gelesen werden. " + fw::SystemErrorText(errno);
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    // Hidden names (".", "..", ".git", a trash folder, a program's own dot files) are not the
    // user's drawings; named on the command line they are taken all the same.
    const std::string name = entry->d_name;
    if (name[0] != '.') names.push_back(name);
  }
  ::closedir(dir);
  return true;
}

std::string JoinBatchPath(const std::string& folder, const std::string& name) {
  return (folder.ends_with('/') ? folder : folder + "/") + name;
}
