/*
 * Asks for the soft descriptor limit and, when it is finite, counts the process's open descriptors
 * by listing them.
 */
#include <dirent.h>
#include <sys/resource.h>

#include "framework/core/OpenFiles.h"

namespace fw {

TOpenFiles OwnOpenFiles() {
  TOpenFiles files;
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return files;
  files.Limit = static_cast<long>(limit.rlim_cur);
  files.Open = 3;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    // With five numbered entries, -1 + 5 gives 4.
    files.Open = -1;  // the listing's own descriptor
    while (const dirent* e = ::readdir(fds))
      if (e->d_name[0] != '.') ++files.Open;
    ::closedir(fds);
  }
  return files;
}

}  // namespace fw
