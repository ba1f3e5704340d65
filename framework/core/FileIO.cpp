#include "framework/core/FileIO.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include "framework/core/Errors.h"

namespace fw {

namespace {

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

 private:
  int FFd;
};

[[noreturn]] void ThrowCannotOpen(const std::string& path, int err) {
  throw EFOpenError::CannotOpen(path, SystemErrorText(err));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, int err) {
  throw EFCreateError::CannotCreate(path, SystemErrorText(err));
}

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

// Pieces of this size stay in the processor's cache between the read and the observer.
constexpr std::size_t kObservedPiece = std::size_t{512} << 10;

// Reads up to size bytes; returns how many were read (fewer only at the end of the file). With
// an observer the reads go piece by piece and each piece is shown to it right away.
std::size_t ReadFully(int fd, char* data, std::size_t size, const std::string& path,
                      const TPieceObserver& onPiece) {
  const std::size_t most = onPiece ? kObservedPiece : size;
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, std::min(most, size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(path, errno);
    }
    if (n == 0) break;
    if (onPiece) onPiece(data + done, static_cast<std::size_t>(n));
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::string DirName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file that is finally meant. A dangling link resolves
// to the path it names, which the save then creates.
std::string ResolveLinks(const std::string& path, const std::string& shownPath) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return current;
      ThrowCannotCreate(shownPath, errno);
    }
    if (!S_ISLNK(st.st_mode)) return current;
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
    if (!target.empty() && target[0] == '/')
      current = target;
    else
      current = DirName(current) + "/" + target;
  }
  ThrowCannotCreate(shownPath, ELOOP);
}

// A write beyond RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process before the
// write can report EFBIG. A handler someone else installed is left alone.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction old;
    if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      struct sigaction ign;
      std::memset(&ign, 0, sizeof ign);
      ign.sa_handler = SIG_IGN;
      sigemptyset(&ign.sa_mask);
      ::sigaction(SIGXFSZ, &ign, nullptr);
    }
  });
}

std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[64];
  std::snprintf(buf, sizeof buf, ".%ld.%u.%08llx.tmp", static_cast<long>(::getpid()),
                counter.fetch_add(1), static_cast<unsigned long long>(rng() & 0xffffffffu));
  return buf;
}

void SyncFolder(const std::string& dir) {
  // The rename has happened by now, so the file is already replaced; a folder that cannot be
  // flushed (some file systems refuse) is not worth reporting the save as failed.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

TFileBuffer ReadFileBuffer(const std::string& path) { return ReadFileBuffer(path, nullptr); }

TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece) {
  struct stat st;
  TFd fd(OpenForReading(path, st));
  TFileBuffer result;
  std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  result.FData = std::make_unique_for_overwrite<char[]>(capacity + 1);
  result.FSize = ReadFully(fd.Get(), result.FData.get(), capacity, path, onPiece);
  if (result.FSize < capacity) return result;
  // The file grew since fstat, or it reports no size (/proc and the like): read on.
  for (;;) {
    char probe[65536];
    std::size_t n = ReadFully(fd.Get(), probe, sizeof probe, path, nullptr);
    if (n == 0) return result;
    std::size_t newCapacity = (result.FSize + n) * 2;
    auto bigger = std::make_unique_for_overwrite<char[]>(newCapacity);
    std::memcpy(bigger.get(), result.FData.get(), result.FSize);
    std::memcpy(bigger.get() + result.FSize, probe, n);
    if (onPiece) onPiece(bigger.get() + result.FSize, n);
    result.FSize += n;
    result.FSize += ReadFully(fd.Get(), bigger.get() + result.FSize, newCapacity - result.FSize,
                              path, onPiece);
    result.FData = std::move(bigger);
    if (result.FSize < newCapacity) return result;
  }
}

std::string ReadWholeFile(const std::string& path) {
  TFileBuffer buffer = ReadFileBuffer(path);
  return std::string(buffer.Data(), buffer.Size());
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : FPath(path) {
  IgnoreFileSizeSignal();
  if (path.empty()) ThrowCannotCreate(path, ENOENT);
  FTarget = ResolveLinks(path, path);

  struct stat st;
  bool exists = ::stat(FTarget.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) ThrowCannotCreate(path, EISDIR);
  // The rename would replace a file its owner made read-only; refuse as opening it for
  // writing would.
  if (exists && ::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0)
    ThrowCannotCreate(path, errno);

  // A new file gets the usual 0666 less the umask from open itself. A replacement starts
  // private and takes the old file's bits below, so its content is never more exposed than
  // the old file's was.
  mode_t createMode = exists ? S_IRUSR | S_IWUSR : 0666;
  std::string prefix = DirName(FTarget) + "/." + BaseName(FTarget);
  for (int attempt = 0;; ++attempt) {
    FTemp = prefix + UniqueSuffix();
    FFd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (FFd >= 0) break;
    if (errno != EEXIST || attempt >= 100) {
      int err = errno;
      FTemp.clear();
      ThrowCannotCreate(path, err);
    }
  }
  if (exists && ::fchmod(FFd, st.st_mode & 07777) != 0) {
    int err = errno;
    Discard();
    ThrowCannotCreate(path, err);
  }
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (!FCommitted) Discard();
}

void TAtomicFileWriter::Discard() noexcept {
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTemp.empty()) {
    ::unlink(FTemp.c_str());
    FTemp.clear();
  }
}

void TAtomicFileWriter::Write(const char* data, std::size_t size) {
  if (FFd < 0) throw EWriteError();
  while (size > 0) {
    ssize_t n = ::write(FFd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EWriteError();
    }
    if (n == 0) throw EWriteError();
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void TAtomicFileWriter::Commit() {
  if (FFd < 0 || FCommitted) throw EWriteError();
  if (::fsync(FFd) != 0) throw EWriteError();
  int fd = FFd;
  FFd = -1;
  // close can report a deferred write error (network file systems).
  if (::close(fd) != 0) throw EWriteError();
  if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) ThrowCannotCreate(FPath, errno);
  FCommitted = true;
  FTemp.clear();
  SyncFolder(DirName(FTarget));
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
  TAtomicFileWriter writer(path);
  writer.Write(data.data(), data.size());
  writer.Commit();
}

}  // namespace fw
