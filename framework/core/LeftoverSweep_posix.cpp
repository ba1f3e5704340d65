// The leftover sweep's Linux side: a leftover is a dead writer's when its flock can be taken;
// and RestoreInterruptedSave.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_posix.h"

namespace fw {

namespace {

// Removes one leftover of a writer that died: true when the name is gone (now or before), false
// when it stays (a live writer's file, or one not ours to remove). A writer holds an flock on its
// temporary file until the rename, so a file whose lock we get was left by one that died (the
// kernel drops the lock with the process, whatever became of its pid). Only files of our own
// user or of the target's owner (whose they become under root) are touched.
bool RemoveLeftover(int dfd, const char* name, uid_t targetOwner) {
  const int fd = ::openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool gone = false;
  struct stat st, now;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_uid == ::geteuid() || st.st_uid == targetOwner) &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      now.st_dev == st.st_dev && now.st_ino == st.st_ino)
    gone = ::unlinkat(dfd, name, 0) == 0;
  ::close(fd);
  return gone;
}

}  // namespace

namespace sys {

bool SweepTargetOf(const std::string& target, TSweepTarget& found) {
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  found.Owner = st.st_uid;
  return true;
}

bool ListDotNames(const std::string& folder, std::vector<std::string>& names) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  while (const dirent* e = ::readdir(d))
    if (e->d_name[0] == '.') names.emplace_back(e->d_name);
  ::closedir(d);
  return true;
}

void RemoveDeadLeftovers(const std::string& folder, std::vector<std::string>& names,
                         const TSweepTarget& target) {
  TFd dfd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.Get() < 0) return;
  const uid_t owner = static_cast<uid_t>(target.Owner);
  std::erase_if(names, [&](const std::string& name) {
    return RemoveLeftover(dfd.Get(), name.c_str(), owner);
  });
}

}  // namespace sys

bool RestoreInterruptedSave(const std::string& path) noexcept {
  try {
    if (path.empty()) return false;
    const std::string target = ResolveLinks(path, path);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) return false;
    const std::string dir = sys::FolderOf(target);
    const std::string base = sys::BaseNameOf(target);
    const long nameMax = sys::LongestName(dir);
    TFd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dfd.Get() < 0) return false;
    DIR* d = ::fdopendir(::fcntl(dfd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!d) return false;
    // Each candidate stays open and locked until the choice is made, so that no writer that is
    // still alive is robbed of its file and none is removed by another sweep meanwhile.
    struct TFound {
      std::string Name;
      struct timespec Modified;
      int Fd;
    };
    std::vector<TFound> found;
    while (const dirent* e = ::readdir(d)) {
      const std::string_view name = e->d_name;
      if (!name.ends_with(kDoneEnd) || !IsTempNameOf(name, base, nameMax)) continue;
      const int fd =
          ::openat(dfd.Get(), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat fst;
      if (::fstat(fd, &fst) == 0 && S_ISREG(fst.st_mode) && fst.st_uid == ::geteuid() &&
          ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        try {
          found.push_back({std::string(name), fst.st_mtim, fd});
          continue;
        } catch (...) {
        }
      }
      ::close(fd);
    }
    ::closedir(d);
    auto newest =
        std::max_element(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
          return a.Modified.tv_sec != b.Modified.tv_sec ? a.Modified.tv_sec < b.Modified.tv_sec
                                                        : a.Modified.tv_nsec < b.Modified.tv_nsec;
        });
    bool restored = false;
    if (newest != found.end()) {
      // Never over a file that has come meanwhile.
      int r =
          ::renameat2(dfd.Get(), newest->Name.c_str(), dfd.Get(), base.c_str(), RENAME_NOREPLACE);
      if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) &&
          ::linkat(dfd.Get(), newest->Name.c_str(), dfd.Get(), base.c_str(), 0) == 0) {
        ::unlinkat(dfd.Get(), newest->Name.c_str(), 0);
        r = 0;
      }
      restored = r == 0;
      if (restored) DiskCalls().Sync(dfd.Get());
    }
    for (const TFound& f : found) ::close(f.Fd);
    return restored;
  } catch (...) {
    return false;
  }
}

}  // namespace fw
