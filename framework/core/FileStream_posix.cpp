// TFileStream's open and seek on Linux (Stream.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "framework/core/Errors.h"
#include "framework/core/Stream.h"

namespace fw {

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
  const int flags = O_CLOEXEC | AccessFlags(mode);
  // A signal handled while open waits, on a FIFO for instance, fails it with EINTR; nothing is
  // wrong with the file then, so it is tried again.
  do {
    FHandle = ::open(fileName.c_str(), flags, 0666);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) {
    // Kept first, since building the message may change errno.
    const int err = errno;
    if (mode == fmCreate) throw EFCreateError::CannotCreate(fileName, SystemErrorText(err));
    throw EFOpenError::CannotOpen(fileName, SystemErrorText(err));
  }
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  // A position beyond the end is valid for a regular file; one before the start fails.
  const off_t pos = ::lseek(FHandle, static_cast<off_t>(offset), whence);
  if (pos < 0) throw EStreamError("Ungültige Stream-Position");
  return pos;
}

}  // namespace fw
