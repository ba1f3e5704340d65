// The Linux side of FileIOSystem.h and FileIOSeams.h: paths, errors and the system calls a test
// may replace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "framework/core/Errors.h"
#include "framework/core/FileIOSeams.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_posix.h"

namespace fw {

[[noreturn]] void ThrowCannotOpen(const std::string& path, int err) {
  throw EFOpenError::CannotOpen(path, SystemErrorText(err));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, int err) {
  throw EFCreateError::CannotCreate(path, SystemErrorText(err));
}

[[noreturn]] void ThrowWriteError(int err) { throw EWriteError::WithReason(SystemErrorText(err)); }

// Device and Inode tell which file it is, Size and the two time fields which state it was in: a
// file rewritten in place keeps the first pair and differs in the rest.
TFileIdentity IdentityOf(const struct stat& st) {
  TFileIdentity id;
  id.Device = static_cast<unsigned long long>(st.st_dev);
  id.Inode = static_cast<unsigned long long>(st.st_ino);
  id.Size = static_cast<long long>(st.st_size);
  id.ModifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
  id.ModifiedNanoseconds = st.st_mtim.tv_nsec;
  return id;
}

namespace sys {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // The slash is the root itself here: cutting before it would turn "/a" into an empty folder
  // name.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  path += '/';
  path += name;
  return path;
}

}  // namespace sys

// Looks at each name with lstat and puts the link's target in its place until a name is no link or
// does not exist. Errors name shownPath, as current may by then be a path the caller never gave.
std::string ResolveLinks(const std::string& path, const std::string& shownPath) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return current;
      ThrowCannotCreate(shownPath, errno);
    }
    if (!S_ISLNK(st.st_mode)) return current;
    // readlink cuts a long target silently, so only an answer shorter than the buffer proves it
    // whole; hence the extra byte. A link that reports size 0 starts with 256 bytes, then 512.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    for (;;) {
      ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
      if (n < 0) ThrowCannotCreate(shownPath, errno);
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    // A relative target counts from the link's own folder: "/a/b" pointing to "../c" becomes
    // "/a/../c".
    if (!target.empty() && target[0] == '/')
      current = target;
    else
      current = sys::FolderOf(current) + "/" + target;
  }
  // Reached by a loop of links, and also by a chain of 40, as the name after the last one is not
  // looked at.
  ThrowCannotCreate(shownPath, ELOOP);
}

int ExchangeNames(const char* a, const char* b) {
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int CloseFile(int fd) { return ::close(fd); }

TDiskCalls& DiskCalls() noexcept {
  static TDiskCalls calls{::fsync, ::rename};
  return calls;
}

TReadCalls& ReadCalls() noexcept {
  // pread leaves the descriptor's position alone, so several threads can read through one fd.
  static TReadCalls calls{[](int fd, char* data, std::size_t size, long long offset) -> long long {
    return ::pread(fd, data, size, static_cast<off_t>(offset));
  }};
  return calls;
}

}  // namespace fw
