// Claims on Linux: read leases, taken, checked and given up (the parts of a claim that are the
// same on every system are in FileClaim.cpp).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_posix.h"

namespace fw {

namespace {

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

void DropLease(int fd) noexcept {
  if (fd < 0) return;
  GiveUpLease(fd);
  ::close(fd);
}

}  // namespace

// Registers fd for the handler first, so that a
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
  TFileAccess::Lease(taken) = leaseFd;
  if (::fstat(fd, &st) != 0) ThrowCannotOpen(path, errno);
  TFileAccess::Hold(taken, path, IdentityOf(st), leaseFd);
}

bool TFileClaim::HasLease() const noexcept {
  return FLease >= 0 && ::fcntl(FLease, F_GETLEASE) == F_RDLCK;
}

void TFileClaim::Check(const std::string& target, const std::string& shownPath) const {
  if (!FHolds) return;
  if (FLease >= 0 && !HasLease()) throw EFileInUseError::ChangedMeanwhile(shownPath);
  struct stat st;
  if (::stat(target.c_str(), &st) != 0 || !(IdentityOf(st) == FIdentity))
    throw EFileInUseError::ChangedMeanwhile(shownPath);
}

void TFileClaim::Release() noexcept {
  DropLease(std::exchange(FLease, -1));
  FHolds = false;
  FPath.clear();
  FIdentity = TFileIdentity();
}

}  // namespace fw
