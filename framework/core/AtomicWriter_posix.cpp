// TAtomicFileWriter on Linux: the order of a save's steps, checks and leases (FileIO.h says what
// each promises). The temporary names and the sweep are shared (TempNames.cpp,
// LeftoverSweep.cpp), the writeback is Writeback_posix.cpp's, the leases FileClaim_posix.cpp's.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_posix.h"
#include "framework/core/Writeback_posix.h"

namespace fw {

struct TAtomicFileWriter::TSystemFiles {
  int Fd = -1;
  int LockFd = -1;  // read-only, holds the flock on the temporary file
  long long Written = 0;
  std::unique_ptr<TWriteback> Writeback;
  bool NoWriteback = false;
};

namespace {

// Work nobody needs to wait for runs on a thread of its own, so that it leaves the caller's path;
// where no thread can be started, it runs right here.
void InBackground(void (*work)(int), int arg) noexcept {
  try {
    std::thread(work, arg).detach();
  } catch (...) {
    work(arg);
  }
}

// The last close of a replaced file makes the file system free its blocks, which takes a while
// where the disk is told of every freed block (a discard mount; BENCHMARKS.md has the figures).
// A small file is closed here: starting a thread would cost more.
void CloseInBackground(int fd) noexcept {
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size < (off_t{1} << 20)) {
    ::close(fd);
    return;
  }
  InBackground([](int f) { ::close(f); }, fd);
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

void SyncFolder(const std::string& dir) {
  // The rename has happened by now, so the file is already replaced; a folder that cannot be
  // flushed (some file systems refuse) is not worth reporting the save as failed.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DiskCalls().Sync(fd);
  ::close(fd);
}

// Writes all of data: at the file's end where at is below 0, else from at on.
void WriteAll(int fd, const char* data, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = at < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno);
    }
    if (n == 0) throw EWriteError();
    data += n;
    size -= static_cast<std::size_t>(n);
    if (at >= 0) at += n;
  }
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::string& path, TFileClaim* claim)
    : FPath(path), FClaim(claim), FFiles(std::make_unique<TSystemFiles>()) {
  IgnoreFileSizeSignal();
  if (path.empty()) ThrowCannotCreate(path, ENOENT);
  FTarget = ResolveLinks(path, path);

  struct stat st;
  bool exists = ::stat(FTarget.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) ThrowCannotCreate(path, EISDIR);
  // The rename would replace a file its owner made read-only; refuse as opening it for
  // writing would, saying why (the system's "Permission denied" reads as if the folder were
  // at fault).
  if (exists && ::faccessat(AT_FDCWD, FTarget.c_str(), W_OK, AT_EACCESS) != 0) {
    if (errno == EACCES) throw EFCreateError::ReadOnlyFile(path);
    ThrowCannotCreate(path, errno);
  }

  // A new file gets the usual 0666 less the umask from open itself. A replacement starts
  // private and takes the old file's bits below, so its content is never more exposed than
  // the old file's was.
  mode_t createMode = exists ? S_IRUSR | S_IWUSR : 0666;
  const std::string dir = sys::FolderOf(FTarget);
  const std::string base = sys::BaseNameOf(FTarget);
  const long nameMax = sys::LongestName(dir);
  for (int attempt = 0;; ++attempt) {
    FTemp = dir + "/" + TempName(base, UniqueSuffix(), nameMax);
    FFiles->Fd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (FFiles->Fd < 0) {
      if (errno != EEXIST || attempt >= 100) {
        int err = errno;
        FTemp.clear();
        ThrowCannotCreate(path, err);
      }
      continue;
    }
    // The lock tells other writers that this file is in use. One of them may have taken it
    // and removed the file in the moment before we locked: then start over with a new name.
    FFiles->LockFd = ::open(FTemp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A file we may not read: lock the writer.
    const int lockOn = FFiles->LockFd >= 0 ? FFiles->LockFd : FFiles->Fd;
    while (::flock(lockOn, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat mine, named;
    if (::fstat(lockOn, &mine) == 0 && ::stat(FTemp.c_str(), &named) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
      break;
    ::close(FFiles->Fd);
    FFiles->Fd = -1;
    if (FFiles->LockFd >= 0) ::close(FFiles->LockFd);
    FFiles->LockFd = -1;
    if (attempt >= 100) {
      FTemp.clear();
      ThrowCannotCreate(path, EEXIST);
    }
  }
  if (exists) {
    // Another user's file stays theirs when root converts it; others keep what they may, the
    // group when they are a member of it. Before fchmod: a change of owner clears set-id bits.
    struct stat mine;
    if (::fstat(FFiles->Fd, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        ::fchown(FFiles->Fd, st.st_uid, st.st_gid) != 0)
      (void)::fchown(FFiles->Fd, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(FFiles->Fd, st.st_mode & 07777) != 0) {
      int err = errno;
      Discard();
      ThrowCannotCreate(path, err);
    }
  }
  RemoveLeftovers(FTarget);
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (!FCommitted) Discard();
}

void TAtomicFileWriter::Discard() noexcept {
  FFiles->Writeback.reset();
  if (FFiles->Fd >= 0) {
    ::close(FFiles->Fd);
    FFiles->Fd = -1;
  }
  if (!FTemp.empty()) {
    ::unlink(FTemp.c_str());
    FTemp.clear();
  }
  // Unlocked only once the file is gone, so that nobody takes it for a leftover meanwhile.
  if (FFiles->LockFd >= 0) {
    ::close(FFiles->LockFd);
    FFiles->LockFd = -1;
  }
}

void TAtomicFileWriter::Write(const char* data, std::size_t size) {
  if (FFiles->Fd < 0) throw EWriteError();
  WriteAll(FFiles->Fd, data, size, -1);
  FFiles->Written += static_cast<long long>(size);
  // Small files are flushed at once by the fsync; a helper thread pays from a few megabytes on.
  if (FFiles->Written < kWritebackFrom) return;
  if (!FFiles->Writeback && !FFiles->NoWriteback) {
    try {
      FFiles->Writeback = std::make_unique<TWriteback>(FFiles->Fd);
    } catch (const std::system_error&) {
      FFiles->NoWriteback = true;  // no thread to be had: the fsync does it all
    }
  }
  if (FFiles->Writeback) FFiles->Writeback->Start(static_cast<off_t>(FFiles->Written));
}

void TAtomicFileWriter::WriteAt(long long offset, const char* data, std::size_t size) {
  if (FFiles->Fd < 0) throw EWriteError();
  const off_t start = static_cast<off_t>(offset);
  WriteAll(FFiles->Fd, data, size, start);
  const off_t at = start + static_cast<off_t>(size);
  // As Write's helper does, without waiting, for each 4 MiB of the file a piece completes: the
  // fsync of Commit still waits for all of it.
  const off_t block = static_cast<off_t>(kWritebackFrom);
  if (at / block != start / block)
    ::sync_file_range(FFiles->Fd, start / block * block, at / block * block - start / block * block,
                      SYNC_FILE_RANGE_WRITE);
}

// What a kill leaves at each step: until the ".neu" rename, the old drawing and a part of the new
// one under ".tmp"; after it, the old drawing and the complete new one under ".neu"; after the
// swap, the new drawing and the old one under ".neu" until it is removed. The name holds a drawing
// every time, so the next save's sweep removes what is beside it. Only a kill in the moment
// between a swap and the swap back (another program's save having come between the check and the
// swap) leaves that program's file under ".neu", for the sweep to remove.
void TAtomicFileWriter::Commit() {
  if (FFiles->Fd < 0 || FCommitted) throw EWriteError();
  FFiles->Writeback.reset();
  // On disk before the name points to it: a power cut after the rename must not leave an
  // empty or partial file under the old name.
  if (DiskCalls().Sync(FFiles->Fd) != 0) ThrowWriteError(errno);
  struct stat written;
  if (::fstat(FFiles->Fd, &written) != 0) ThrowWriteError(errno);
  int fd = FFiles->Fd;
  FFiles->Fd = -1;
  // close can report a deferred write error (network file systems).
  if (DiskCalls().Close(fd) != 0) ThrowWriteError(errno);

  // Complete now: so named, a leftover of this save is one that may be put back.
  const std::string done = DoneName(FTemp);
  if (::rename(FTemp.c_str(), done.c_str()) != 0) ThrowCannotCreate(FPath, errno);
  FTemp = done;

  // Held open over the rename, the replaced file is freed by the last close instead of by the
  // rename, and that close can happen off this path. A claim's lease descriptor holds it already;
  // otherwise a path descriptor does, which breaks no other program's lease and needs no right
  // to read the file.
  TFd held(FClaim && FClaim->FLease >= 0
               ? -1
               : ::open(FTarget.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));

  // The claim moves to the new file: a lease on it before it gets the name, so that no writer
  // can come between. The lock descriptor is read-only, as a lease needs.
  int newLease = -1;
  if (FClaim && FFiles->LockFd >= 0 && TakeLease(FFiles->LockFd) == TLease::Held)
    newLease = FFiles->LockFd;
  try {
    // As late as possible: the swap is the next call. What could still come between the two is
    // seen in what the swap brings out.
    if (FClaim) FClaim->Check(FTarget, FPath);
    const bool swapped = DiskCalls().Exchange(FTemp.c_str(), FTarget.c_str()) == 0;
    if (!swapped) {
      const int err = errno;
      // The file that was read is gone from its name since the check.
      if (err == ENOENT && FClaim && FClaim->Holds())
        throw EFileInUseError::ChangedMeanwhile(FPath);
      if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP && err != ENOENT)
        ThrowCannotCreate(FPath, err);
      // A file system that swaps no names, or no file under the name (a new file).
      if (DiskCalls().Rename(FTemp.c_str(), FTarget.c_str()) != 0) ThrowCannotCreate(FPath, errno);
    }
    if (swapped && FClaim) {
      // What came out is under our temporary name now: it must be the file that was read, and
      // nobody may have opened it for writing since. Otherwise another program's save came
      // between the check and the swap: it gets its name back.
      try {
        FClaim->Check(FTemp, FPath);
      } catch (...) {
        if (DiskCalls().Exchange(FTemp.c_str(), FTarget.c_str()) != 0) {
          // Their file stays under our name rather than being removed with it.
          FTemp.clear();
        }
        throw;
      }
    }
    // One that cannot be removed now goes with a later save's sweep, the name holding a file.
    if (swapped) ::unlink(FTemp.c_str());
  } catch (...) {
    GiveUpLease(newLease);
    throw;
  }
  FCommitted = true;
  FTemp.clear();
  if (FClaim) {
    // The old file's lease descriptor is what holds it now.
    const int oldLease = std::exchange(FClaim->FLease, -1);
    GiveUpLease(oldLease);
    if (oldLease >= 0) held.Reset(oldLease);
    TFileClaim renewed;
    renewed.FPath = FClaim->Path();
    renewed.FIdentity = IdentityOf(written);
    renewed.FHolds = true;
    renewed.FLease = newLease;
    *FClaim = std::move(renewed);
  }
  if (newLease >= 0) {
    ::flock(newLease, LOCK_UN);  // the drawing itself is not ours to lock
    FFiles->LockFd = -1;         // the claim has it now
  } else if (FFiles->LockFd >= 0)
    ::close(FFiles->LockFd), FFiles->LockFd = -1;
  // The folder first: its flush would otherwise wait for the file system to free the old file
  // (on two cores it did; BENCHMARKS.md).
  SyncFolder(sys::FolderOf(FTarget));
  CloseInBackground(held.Release());
}

}  // namespace fw
