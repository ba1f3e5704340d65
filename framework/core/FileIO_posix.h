// What the Linux files of FileIO.h share among themselves (FileIOSystem_posix.cpp defines it, but
// the leases, which are FileClaim_posix.cpp's). Inside framework/core only.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "framework/core/FileIO.h"

namespace fw {

// Closes a descriptor on every way out of a scope.
class TFd {
 public:
  explicit TFd(int fd) noexcept : FFd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const noexcept { return FFd; }
  int Release() noexcept { return std::exchange(FFd, -1); }
  void Reset(int fd) noexcept {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
  }

 private:
  int FFd;
};

[[noreturn]] void ThrowCannotOpen(const std::string& path, int err);
[[noreturn]] void ThrowCannotCreate(const std::string& path, int err);
[[noreturn]] void ThrowWriteError(int err);

TFileIdentity IdentityOf(const struct stat& st);

// Follows a chain of symbolic links to the file that is finally meant. A dangling link resolves
// to the path it names, which the save then creates. Errors name shownPath.
std::string ResolveLinks(const std::string& path, const std::string& shownPath);

// ---- Read leases (FileClaim_posix.cpp)

// NoRoom: no memory for the handler's place; the caller decides whether to go on without a lease.
enum class TLease { Held, NotGranted, FileBeingWritten, NoRoom };

// Takes a read lease on fd (open read-only).
TLease TakeLease(int fd);
// Gives up the lease on fd and its place in the handler's list; fd stays open.
void GiveUpLease(int fd) noexcept;

// Takes a claim on the open file fd for path: the lease first, then the identity, so that
// whatever was written before the grant is in both. st is renewed.
void TakeClaim(int fd, struct stat& st, const std::string& path, TFileClaim& taken);

}  // namespace fw
