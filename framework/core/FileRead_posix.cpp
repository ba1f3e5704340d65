// The reads of FileIO.h on Linux: open, claim, and the read in parts by position.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_posix.h"
#include "framework/core/Parallel.h"

namespace fw {

namespace {

// Opens a file for reading; a directory opens fine on Linux, so it is refused here.
int OpenForReading(const std::string& path, struct stat& st) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowCannotOpen(path, errno);
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    ThrowCannotOpen(path, err);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    ThrowCannotOpen(path, EISDIR);
  }
  return fd;
}

std::size_t SizeOf(const struct stat& st) {
  return st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

TFileBuffer ReadOpenFileInParts(int fd, const struct stat& st, const std::string& path, int threads,
                                std::size_t bytesPerThread) {
  const std::size_t size = SizeOf(st);
  threads = ThreadsForSize(threads, size, bytesPerThread);
  if (!S_ISREG(st.st_mode) || threads < 2) return ReadOpenFile(fd, size, path, nullptr);
  TFileBuffer result;
  TFileAccess::Data(result) = std::make_unique_for_overwrite<char[]>(size + 1);
  const bool whole = ReadInParts(result.Data(), size, threads, [&]() -> TPartReader {
    return [fd, &path](char* to, std::size_t count, long long offset) -> std::size_t {
      for (;;) {
        const long long n = ReadCalls().ReadAt(fd, to, count, offset);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) ThrowCannotOpen(path, errno);
      }
    };
  });
  char probe;
  long long more;
  while ((more = ReadCalls().ReadAt(fd, &probe, 1, static_cast<long long>(size))) < 0 &&
         errno == EINTR) {
  }
  if (more < 0) ThrowCannotOpen(path, errno);
  if (!whole || more > 0) {
    // Changed while it was read: once more from the start, as one thread reads any file.
    result = TFileBuffer();
    if (::lseek(fd, 0, SEEK_SET) != 0) ThrowCannotOpen(path, errno);
    return ReadOpenFile(fd, size, path, nullptr);
  }
  TFileAccess::Size(result) = size;
  return result;
}

}  // namespace

namespace sys {

std::size_t ReadSome(int fd, char* data, std::size_t size, const std::string& path) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) ThrowCannotOpen(path, errno);
  }
}

}  // namespace sys

TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece,
                           TFileClaim* claim) {
  struct stat st;
  if (claim) claim->Release();
  TFd fd(OpenForReading(path, st));
  TFileClaim taken;
  if (claim) TakeClaim(fd.Get(), st, path, taken);
  // The claim is handed over only with the content: a read that fails leaves none.
  TFileBuffer result = ReadOpenFile(fd.Get(), SizeOf(st), path, onPiece);
  if (claim) *claim = std::move(taken);
  return result;
}

TFileBuffer ReadFileBuffer(const std::string& path, TFileClaim* claim, int threads,
                           std::size_t bytesPerThread) {
  if (threads <= 1) return ReadFileBuffer(path, nullptr, claim);
  struct stat st;
  if (claim) claim->Release();
  TFd fd(OpenForReading(path, st));
  TFileClaim taken;
  if (claim) TakeClaim(fd.Get(), st, path, taken);
  TFileBuffer result = ReadOpenFileInParts(fd.Get(), st, path, threads, bytesPerThread);
  if (claim) *claim = std::move(taken);
  return result;
}

}  // namespace fw
