#include "framework/core/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/core/Parallel.h"
#include "framework/core/Prefault.h"
#include "framework/core/Utf8Cut.h"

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
  int Release() noexcept { return std::exchange(FFd, -1); }
  void Reset(int fd) noexcept {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
  }

 private:
  int FFd;
};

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
// where the disk is told of every freed block (a discard mount: 14 ms for a 36 MB drawing here).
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

[[noreturn]] void ThrowCannotOpen(const std::string& path, int err) {
  throw EFOpenError::CannotOpen(path, SystemErrorText(err));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, int err) {
  throw EFCreateError::CannotCreate(path, SystemErrorText(err));
}

[[noreturn]] void ThrowWriteError(int err) { throw EWriteError::WithReason(SystemErrorText(err)); }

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
  DiskCalls().Sync(fd);
  ::close(fd);
}

TFileIdentity IdentityOf(const struct stat& st) {
  TFileIdentity id;
  id.Device = static_cast<unsigned long long>(st.st_dev);
  id.Inode = static_cast<unsigned long long>(st.st_ino);
  id.Size = static_cast<long long>(st.st_size);
  id.ModifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
  id.ModifiedNanoseconds = st.st_mtim.tv_nsec;
  return id;
}

// ---- Read leases
//
// The kernel tells a lease holder by a signal that someone opens the file for writing, and keeps
// that opener waiting until the lease is given up (or the lease-break-time, 45 s by default, has
// passed). So the handler gives up every broken lease itself, whatever the program is doing
// then; the claim sees afterwards that its lease is gone. The handler only walks a list of
// atomics and calls fcntl, both safe in a signal handler. A lease that is being broken reports
// F_UNLCK already, so one pass over the list finds every broken one, also when several breaks
// came in one signal.
//
// The list has a place for every lease held at once, however many: a place is taken and given
// back but never freed, and new places go in at the head, so the handler can walk it at any
// moment without a lock. (A table of fixed size let a 65th conversion go on without a lease.)

int LeaseSignal() { return SIGRTMIN + 4; }

struct TLeaseSlot {
  std::atomic<int> Fd{-1};  // the descriptor holding a lease, or -1 for a free place
  TLeaseSlot* Next = nullptr;
};
std::atomic<TLeaseSlot*> gLeaseSlots{nullptr};

void OnLeaseBreak(int, siginfo_t*, void*) {
  const int savedErrno = errno;
  for (TLeaseSlot* slot = gLeaseSlots.load(std::memory_order_acquire); slot; slot = slot->Next) {
    const int fd = slot->Fd.load(std::memory_order_acquire);
    // A descriptor with no lease (just closed and reused) reports F_UNLCK too; giving up a lease
    // it does not have changes nothing.
    if (fd >= 0 && ::fcntl(fd, F_GETLEASE) == F_UNLCK) ::fcntl(fd, F_SETLEASE, F_UNLCK);
  }
  errno = savedErrno;
}

// Installs the handler once; false when the signal already serves something else.
bool LeaseSignalReady() {
  static const bool ready = [] {
    struct sigaction old;
    if (::sigaction(LeaseSignal(), nullptr, &old) != 0) return false;
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return false;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = OnLeaseBreak;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    if (::sigaction(LeaseSignal(), &sa, nullptr) != 0) return false;
    // When the queue of real-time signals is full, the kernel sends SIGIO instead, whose
    // default action would end the program. One someone else handles is left alone.
    if (::sigaction(SIGIO, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
        old.sa_handler == SIG_DFL)
      ::sigaction(SIGIO, &sa, nullptr);
    return true;
  }();
  return ready;
}

// A place in the list for fd: a free one, or a new one; nullptr when there is no memory for it.
TLeaseSlot* TakeLeaseSlot(int fd) noexcept {
  for (TLeaseSlot* slot = gLeaseSlots.load(std::memory_order_acquire); slot; slot = slot->Next) {
    int expected = -1;
    if (slot->Fd.compare_exchange_strong(expected, fd)) return slot;
  }
  auto* slot = new (std::nothrow) TLeaseSlot;
  if (!slot) return nullptr;
  slot->Fd.store(fd, std::memory_order_relaxed);
  slot->Next = gLeaseSlots.load(std::memory_order_relaxed);
  while (!gLeaseSlots.compare_exchange_weak(slot->Next, slot, std::memory_order_release,
                                            std::memory_order_relaxed)) {
  }
  return slot;
}

// NoRoom: no memory for the list's place; the caller decides whether to go on without a lease.
enum class TLease { Held, NotGranted, FileBeingWritten, NoRoom };

// Takes a read lease on fd (open read-only). Registers fd for the handler first, so that a
// break right after the grant is seen.
TLease TakeLease(int fd) {
  if (!LeaseSignalReady()) return TLease::NotGranted;
  TLeaseSlot* slot = TakeLeaseSlot(fd);
  if (!slot) return TLease::NoRoom;
  if (::fcntl(fd, F_SETSIG, LeaseSignal()) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
    return TLease::Held;
  const int err = errno;
  slot->Fd.store(-1, std::memory_order_release);
  // EAGAIN: someone has the file open for writing. Anything else (EACCES for a file of another
  // owner, EINVAL where the file system has no leases) leaves only the identity check.
  return err == EAGAIN || err == EWOULDBLOCK ? TLease::FileBeingWritten : TLease::NotGranted;
}

// Gives up the lease on fd and its place in the handler's table; fd stays open.
void GiveUpLease(int fd) noexcept {
  if (fd < 0) return;
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  for (TLeaseSlot* slot = gLeaseSlots.load(std::memory_order_acquire); slot; slot = slot->Next) {
    int expected = fd;
    if (slot->Fd.compare_exchange_strong(expected, -1)) break;
  }
}

void DropLease(int fd) noexcept {
  if (fd < 0) return;
  GiveUpLease(fd);
  ::close(fd);
}

// ---- Temporary names

constexpr std::string_view kTempEnd = ".tmp";
// A temporary file's name once its content is on disk; as long as kTempEnd, so that a cut name
// is cut alike.
constexpr std::string_view kDoneEnd = ".neu";
static_assert(kDoneEnd.size() == kTempEnd.size());

long NameMax(const std::string& dir) {
  long n = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  return n > 0 ? n : 255;
}

// The first room bytes of name, not cutting a UTF-8 sequence in two.
std::string CutName(const std::string& name, std::size_t room) {
  return name.substr(0, Utf8CutAt(name, room));
}

std::string TempName(const std::string& base, const std::string& suffix, long nameMax) {
  const std::size_t fixed = 1 + suffix.size();
  const std::size_t room =
      static_cast<std::size_t>(nameMax) > fixed ? static_cast<std::size_t>(nameMax) - fixed : 0;
  std::string name = ".";
  name += CutName(base, room);
  name += suffix;
  return name;
}

bool AllDigits(std::string_view s, bool hex) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(c >= '0' && c <= '9') && !(hex && c >= 'a' && c <= 'f')) return false;
  return true;
}

// The name part of a writer's temporary name (".<name>.<pid>.<n>.<8 hex digits>.tmp" or ".neu",
// the name perhaps cut short); empty when it is no such name.
std::string_view TempNameBase(std::string_view name) {
  if (!name.starts_with('.') || !(name.ends_with(kTempEnd) || name.ends_with(kDoneEnd))) return {};
  name.remove_prefix(1);
  name.remove_suffix(kTempEnd.size());
  // Three parts from the end: random (8 hex digits), counter and pid (decimal).
  for (int part = 0; part < 3; ++part) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::string_view digits = name.substr(dot + 1);
    if (part == 0 ? digits.size() != 8 || !AllDigits(digits, true) : !AllDigits(digits, false))
      return {};
    name = name.substr(0, dot);
  }
  return name;
}

// Whether name is a writer's temporary name for a file named base.
bool IsTempNameOf(std::string_view name, const std::string& base, long nameMax) {
  const std::string_view part = TempNameBase(name);
  if (part.empty()) return false;
  if (part == base) return true;
  // A cut name: only where the whole would not have fitted.
  const std::size_t suffix = name.size() - 1 - part.size();
  return part.size() < base.size() && std::string_view(base).starts_with(part) &&
         1 + base.size() + suffix > static_cast<std::size_t>(nameMax);
}

// Removes one leftover of a writer that died: true when the name is gone (now or before), false
// when it stays (a live writer's file, or one not ours to remove). A writer holds an flock on its
// temporary file until the rename, so a file whose lock we get was left by one that died (the
// kernel drops the lock with the process, whatever became of its pid). Only files of our own
// user or of the target's owner (whose they become under root) are touched.
bool RemoveLeftover(int dfd, const char* name, const struct stat* targetSt) {
  const int fd = ::openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool gone = false;
  struct stat st, now;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_uid == ::geteuid() || (targetSt && st.st_uid == targetSt->st_uid)) &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dfd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
      now.st_dev == st.st_dev && now.st_ino == st.st_ino)
    gone = ::unlinkat(dfd, name, 0) == 0;
  ::close(fd);
  return gone;
}

std::atomic<std::size_t> gLeftoverListings{0};

// The leftovers a sweep has found in each folder, by the name part of their temporary names
// (perhaps cut short). Only while a TLeftoverSweep exists; under gSweepMutex.
struct TSweptFolder {
  std::unordered_map<std::string, std::vector<std::string>> ByName;
};
std::mutex gSweepMutex;
int gSweeps = 0;
std::unordered_map<std::string, TSweptFolder> gSweptFolders;

// Every name of the folder that is some writer's temporary name.
TSweptFolder ListLeftovers(const std::string& dir) {
  TSweptFolder found;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return found;
  ++gLeftoverListings;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view part = TempNameBase(e->d_name);
    if (!part.empty()) found.ByName[std::string(part)].emplace_back(e->d_name);
  }
  ::closedir(d);
  return found;
}

// Removes the writers' leftovers for target from its folder. Outside a sweep the folder is
// listed for them; within one, only its first save lists it.
void RemoveLeftovers(const std::string& target) {
  const std::string dir = DirName(target);
  const std::string base = BaseName(target);
  const long nameMax = NameMax(dir);
  struct stat targetSt;
  // A leftover may be the only copy of the drawing while its name holds none
  // (RestoreInterruptedSave puts it back).
  if (::stat(target.c_str(), &targetSt) != 0 || !S_ISREG(targetSt.st_mode)) return;
  const struct stat* owner = &targetSt;

  std::unique_lock<std::mutex> hold(gSweepMutex);
  if (gSweeps == 0) {
    hold.unlock();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    ++gLeftoverListings;
    while (const dirent* e = ::readdir(d))
      if (IsTempNameOf(e->d_name, base, nameMax)) RemoveLeftover(::dirfd(d), e->d_name, owner);
    ::closedir(d);
    return;
  }
  auto [at, fresh] = gSweptFolders.try_emplace(dir);
  if (fresh) at->second = ListLeftovers(dir);
  auto& byName = at->second.ByName;
  if (byName.empty()) return;
  // The names that may be the target's: its own, and, where a temporary name would not fit
  // whole, the target's name cut short (the suffix is at most some 40 bytes).
  std::vector<std::string> parts{base};
  if (1 + base.size() + 17 > static_cast<std::size_t>(nameMax))
    for (std::size_t n = nameMax > 64 ? static_cast<std::size_t>(nameMax) - 64 : 1; n < base.size();
         ++n)
      parts.push_back(base.substr(0, n));
  int dfd = -1;
  for (const std::string& part : parts) {
    const auto named = byName.find(part);
    if (named == byName.end()) continue;
    if (dfd < 0) dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    std::erase_if(named->second, [&](const std::string& name) {
      return IsTempNameOf(name, base, nameMax) && RemoveLeftover(dfd, name.c_str(), owner);
    });
    if (named->second.empty()) byName.erase(named);
  }
  if (dfd >= 0) ::close(dfd);
}

}  // namespace

// Starts the writeback of what a save has written so far, on a helper thread while the caller
// formats the rest, so that the flush before the rename finds little left to do. It only starts
// it: the waiting and every error stay with that flush (fsync), which sees the errors of all the
// file's writeback, this one's too; sync_file_range without its wait flags leaves the file's
// error state as it is. Destruction waits for the call under way.
class TWriteback {
 public:
  explicit TWriteback(int fd) : FFd(fd), FThread([this] { Run(); }) {}
  TWriteback(const TWriteback&) = delete;
  TWriteback& operator=(const TWriteback&) = delete;
  ~TWriteback() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FWake.notify_one();
    FThread.join();
  }

  // Everything before end is written: have it go to disk.
  void Start(off_t end) {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FEnd = end;
    }
    FWake.notify_one();
  }

 private:
  void Run() {
    off_t started = 0;
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [&] { return FStop || FEnd > started; });
      if (FStop) return;  // what is left is the flush's
      const off_t end = FEnd;
      lock.unlock();
      ::sync_file_range(FFd, started, end - started, SYNC_FILE_RANGE_WRITE);
      started = end;
      lock.lock();
    }
  }

  const int FFd;
  std::mutex FMutex;
  std::condition_variable FWake;
  off_t FEnd = 0;
  bool FStop = false;
  std::thread FThread;  // last: it starts running at construction
};

int ExchangeNames(const char* a, const char* b) {
  return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

int CloseFile(int fd) { return ::close(fd); }

TDiskCalls& DiskCalls() noexcept {
  static TDiskCalls calls{::fsync, ::rename};
  return calls;
}

bool RestoreInterruptedSave(const std::string& path) noexcept {
  try {
    if (path.empty()) return false;
    const std::string target = ResolveLinks(path, path);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 || errno != ENOENT) return false;
    const std::string dir = DirName(target);
    const std::string base = BaseName(target);
    const long nameMax = NameMax(dir);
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

TReadCalls& ReadCalls() noexcept {
  static TReadCalls calls{[](int fd, char* data, std::size_t size, long long offset) -> long long {
    return ::pread(fd, data, size, static_cast<off_t>(offset));
  }};
  return calls;
}

TLeftoverSweep::TLeftoverSweep() {
  std::lock_guard<std::mutex> hold(gSweepMutex);
  ++gSweeps;
}

TLeftoverSweep::~TLeftoverSweep() {
  std::lock_guard<std::mutex> hold(gSweepMutex);
  if (--gSweeps == 0) gSweptFolders.clear();
}

std::size_t LeftoverListings() noexcept { return gLeftoverListings.load(); }

bool TFileClaim::HasLease() const noexcept {
  return FLeaseFd >= 0 && ::fcntl(FLeaseFd, F_GETLEASE) == F_RDLCK;
}

void TFileClaim::Check(const std::string& target, const std::string& shownPath) const {
  if (!FHolds) return;
  if (FLeaseFd >= 0 && !HasLease()) throw EFileInUseError::ChangedMeanwhile(shownPath);
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || !(IdentityOf(st) == FIdentity))
    throw EFileInUseError::ChangedMeanwhile(shownPath);
}

void TFileClaim::Release() noexcept {
  DropLease(std::exchange(FLeaseFd, -1));
  FHolds = false;
  FPath.clear();
  FIdentity = TFileIdentity();
}

// Reads the whole of an open file (st its fstat).
TFileBuffer ReadOpenFile(int fd, const struct stat& st, const std::string& path,
                         const TPieceObserver& onPiece);

TFileBuffer ReadOpenFileInParts(int fd, const struct stat& st, const std::string& path, int threads,
                                std::size_t bytesPerThread);

TFileBuffer ReadFileBuffer(const std::string& path) { return ReadFileBuffer(path, nullptr); }

// The lease first, then the identity: whatever was written before the grant is in both. st is
// renewed.
void TakeClaim(int fd, struct stat& st, const std::string& path, TFileClaim& taken) {
  int leaseFd = -1;
  if (S_ISREG(st.st_mode)) {
    const int dup = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (dup >= 0) {
      switch (TakeLease(dup)) {
        case TLease::Held:
          leaseFd = dup;
          break;
        case TLease::FileBeingWritten:
          ::close(dup);
          throw EFileInUseError::BeingWritten(path);
        case TLease::NoRoom:
          // Without its lease the read could not tell a writer that has not written yet.
          ::close(dup);
          throw EOutOfMemory();
        case TLease::NotGranted:
          ::close(dup);
          break;
      }
    }
  }
  taken.FLeaseFd = leaseFd;
  if (::fstat(fd, &st) != 0) ThrowCannotOpen(path, errno);
  taken.FPath = path;
  taken.FIdentity = IdentityOf(st);
  taken.FHolds = true;
}

TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece,
                           TFileClaim* claim) {
  struct stat st;
  if (claim) claim->Release();
  TFd fd(OpenForReading(path, st));
  TFileClaim taken;
  if (claim) TakeClaim(fd.Get(), st, path, taken);
  // The claim is handed over only with the content: a read that fails leaves none.
  TFileBuffer result = ReadOpenFile(fd.Get(), st, path, onPiece);
  if (claim) *claim = std::move(taken);
  return result;
}

TFileBuffer ReadOpenFile(int fd, const struct stat& st, const std::string& path,
                         const TPieceObserver& onPiece) {
  TFileBuffer result;
  std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  result.FData = std::make_unique_for_overwrite<char[]>(capacity + 1);
  PrefaultPages(result.FData.get(), capacity);
  result.FSize = ReadFully(fd, result.FData.get(), capacity, path, onPiece);
  if (result.FSize < capacity) return result;
  // The file grew since fstat, or it reports no size (/proc and the like): read on.
  for (;;) {
    char probe[65536];
    std::size_t n = ReadFully(fd, probe, sizeof probe, path, nullptr);
    if (n == 0) return result;
    std::size_t newCapacity = (result.FSize + n) * 2;
    auto bigger = std::make_unique_for_overwrite<char[]>(newCapacity);
    std::memcpy(bigger.get(), result.FData.get(), result.FSize);
    std::memcpy(bigger.get() + result.FSize, probe, n);
    if (onPiece) onPiece(bigger.get() + result.FSize, n);
    result.FSize += n;
    result.FSize +=
        ReadFully(fd, bigger.get() + result.FSize, newCapacity - result.FSize, path, onPiece);
    result.FData = std::move(bigger);
    if (result.FSize < newCapacity) return result;
  }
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

TFileBuffer ReadOpenFileInParts(int fd, const struct stat& st, const std::string& path, int threads,
                                std::size_t bytesPerThread) {
  const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  threads = ThreadsForSize(threads, size, bytesPerThread);
  if (!S_ISREG(st.st_mode) || threads < 2) return ReadOpenFile(fd, st, path, nullptr);
  TFileBuffer result;
  result.FData = std::make_unique_for_overwrite<char[]>(size + 1);
  char* data = result.FData.get();
  constexpr std::size_t kPage = 4096;
  std::atomic<bool> changed{false};
  const int n = threads * kPartsPerThread;
  ParallelFor(n, threads, [&](int part) {
    const std::size_t parts = static_cast<std::size_t>(n);
    const std::size_t k = static_cast<std::size_t>(part);
    const std::size_t begin = size / parts * k & ~(kPage - 1);
    const std::size_t end = k + 1 == parts ? size : size / parts * (k + 1) & ~(kPage - 1);
    if (end <= begin) return;
    PrefaultPages(data + begin, end - begin);
    for (std::size_t done = begin; done < end;) {
      const std::size_t want = std::min<std::size_t>(end - done, std::size_t{1} << 30);
      const long long n = ReadCalls().ReadAt(fd, data + done, want, static_cast<long long>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowCannotOpen(path, errno);
      }
      if (n == 0) {
        changed = true;  // shorter than it was
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  });
  char probe;
  long long more;
  while ((more = ReadCalls().ReadAt(fd, &probe, 1, static_cast<long long>(size))) < 0 &&
         errno == EINTR) {
  }
  if (more < 0) ThrowCannotOpen(path, errno);
  if (changed || more > 0) {
    // Changed while it was read: once more from the start, as one thread reads any file.
    result = TFileBuffer();
    if (::lseek(fd, 0, SEEK_SET) != 0) ThrowCannotOpen(path, errno);
    return ReadOpenFile(fd, st, path, nullptr);
  }
  result.FSize = size;
  return result;
}

std::string ReadWholeFile(const std::string& path) {
  TFileBuffer buffer = ReadFileBuffer(path);
  return std::string(buffer.Data(), buffer.Size());
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& path, TFileClaim* claim)
    : FPath(path), FClaim(claim) {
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
  const std::string dir = DirName(FTarget);
  const std::string base = BaseName(FTarget);
  const long nameMax = NameMax(dir);
  for (int attempt = 0;; ++attempt) {
    FTemp = dir + "/" + TempName(base, UniqueSuffix(), nameMax);
    FFd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (FFd < 0) {
      if (errno != EEXIST || attempt >= 100) {
        int err = errno;
        FTemp.clear();
        ThrowCannotCreate(path, err);
      }
      continue;
    }
    // The lock tells other writers that this file is in use. One of them may have taken it
    // and removed the file in the moment before we locked: then start over with a new name.
    FLockFd = ::open(FTemp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int lockOn = FLockFd >= 0 ? FLockFd : FFd;  // a file we may not read: lock the writer
    while (::flock(lockOn, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat mine, named;
    if (::fstat(lockOn, &mine) == 0 && ::stat(FTemp.c_str(), &named) == 0 &&
        mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
      break;
    ::close(FFd);
    FFd = -1;
    if (FLockFd >= 0) ::close(FLockFd);
    FLockFd = -1;
    if (attempt >= 100) {
      FTemp.clear();
      ThrowCannotCreate(path, EEXIST);
    }
  }
  if (exists) {
    // Another user's file stays theirs when root converts it; others keep what they may, the
    // group when they are a member of it. Before fchmod: a change of owner clears set-id bits.
    struct stat mine;
    if (::fstat(FFd, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        ::fchown(FFd, st.st_uid, st.st_gid) != 0)
      (void)::fchown(FFd, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(FFd, st.st_mode & 07777) != 0) {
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
  FWriteback.reset();
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  if (!FTemp.empty()) {
    ::unlink(FTemp.c_str());
    FTemp.clear();
  }
  // Unlocked only once the file is gone, so that nobody takes it for a leftover meanwhile.
  if (FLockFd >= 0) {
    ::close(FLockFd);
    FLockFd = -1;
  }
}

void TAtomicFileWriter::Write(const char* data, std::size_t size) {
  if (FFd < 0) throw EWriteError();
  while (size > 0) {
    ssize_t n = ::write(FFd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno);
    }
    if (n == 0) throw EWriteError();
    data += n;
    size -= static_cast<std::size_t>(n);
    FWritten += n;
  }
  // Small files are flushed at once by the fsync; a helper thread pays from a few megabytes on.
  if (FWritten < kWritebackFrom) return;
  if (!FWriteback && !FNoWriteback) {
    try {
      FWriteback = std::make_unique<TWriteback>(FFd);
    } catch (const std::system_error&) {
      FNoWriteback = true;  // no thread to be had: the fsync does it all
    }
  }
  if (FWriteback) FWriteback->Start(static_cast<off_t>(FWritten));
}

void TAtomicFileWriter::WriteAt(long long offset, const char* data, std::size_t size) {
  if (FFd < 0) throw EWriteError();
  const off_t start = static_cast<off_t>(offset);
  off_t at = start;
  while (size > 0) {
    ssize_t n = ::pwrite(FFd, data, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(errno);
    }
    if (n == 0) throw EWriteError();
    data += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  // As Write's helper does, without waiting, for each 4 MiB of the file a piece completes: the
  // fsync of Commit still waits for all of it.
  const off_t block = static_cast<off_t>(kWritebackFrom);
  if (at / block != start / block)
    ::sync_file_range(FFd, start / block * block, at / block * block - start / block * block,
                      SYNC_FILE_RANGE_WRITE);
}

namespace {

// The temporary path with its ending for a complete file.
std::string DoneName(const std::string& temp) {
  return temp.substr(0, temp.size() - kTempEnd.size()).append(kDoneEnd);
}

}  // namespace

// What a kill leaves at each step: until the ".neu" rename, the old drawing and a part of the new
// one under ".tmp"; after it, the old drawing and the complete new one under ".neu"; after the
// swap, the new drawing and the old one under ".neu" until it is removed. The name holds a drawing
// every time, so the next save's sweep removes what is beside it. Only a kill in the moment
// between a swap and the swap back (another program's save having come between the check and the
// swap) leaves that program's file under ".neu", for the sweep to remove.
void TAtomicFileWriter::Commit() {
  if (FFd < 0 || FCommitted) throw EWriteError();
  FWriteback.reset();
  // On disk before the name points to it: a power cut after the rename must not leave an
  // empty or partial file under the old name.
  if (DiskCalls().Sync(FFd) != 0) ThrowWriteError(errno);
  struct stat written;
  if (::fstat(FFd, &written) != 0) ThrowWriteError(errno);
  int fd = FFd;
  FFd = -1;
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
  TFd held(FClaim && FClaim->FLeaseFd >= 0
               ? -1
               : ::open(FTarget.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));

  // The claim moves to the new file: a lease on it before it gets the name, so that no writer
  // can come between. The lock descriptor is read-only, as a lease needs.
  int newLease = -1;
  if (FClaim && FLockFd >= 0 && TakeLease(FLockFd) == TLease::Held) newLease = FLockFd;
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
    const int oldLease = std::exchange(FClaim->FLeaseFd, -1);
    GiveUpLease(oldLease);
    if (oldLease >= 0) held.Reset(oldLease);
    TFileClaim renewed;
    renewed.FPath = FClaim->Path();
    renewed.FIdentity = IdentityOf(written);
    renewed.FHolds = true;
    renewed.FLeaseFd = newLease;
    *FClaim = std::move(renewed);
  }
  if (newLease >= 0) {
    ::flock(newLease, LOCK_UN);  // the drawing itself is not ours to lock
    FLockFd = -1;                // the claim has it now
  } else if (FLockFd >= 0)
    ::close(FLockFd), FLockFd = -1;
  // The folder first: its flush would otherwise wait for the file system to free the old file
  // (on two cores it did, 14 ms).
  SyncFolder(DirName(FTarget));
  CloseInBackground(held.Release());
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
  TAtomicFileWriter writer(path);
  writer.Write(data.data(), data.size());
  writer.Commit();
}

}  // namespace fw
