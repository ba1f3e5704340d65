#include "framework/core/Stream.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>

#include "framework/core/Win32Text.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "framework/core/Errors.h"

namespace fw {

std::int64_t TStream::Size() {
  const std::int64_t here = Seek(0, soCurrent);
  const std::int64_t size = Seek(0, soEnd);
  Seek(here, soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError();
}

// ---- TMemoryStream ----

int TMemoryStream::Read(void* buffer, int count) {
  const auto size = static_cast<std::int64_t>(FData.size());
  if (count <= 0 || FPosition >= size) return 0;
  const int n = static_cast<int>(std::min<std::int64_t>(count, size - FPosition));
  std::memcpy(buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

int TMemoryStream::Write(const void* buffer, int count) {
  if (count <= 0) return 0;
  const std::int64_t end = FPosition + count;
  if (end > static_cast<std::int64_t>(FData.size())) FData.resize(static_cast<std::size_t>(end));
  std::memcpy(FData.data() + FPosition, buffer, static_cast<std::size_t>(count));
  FPosition = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const std::int64_t base = origin == soBeginning ? 0
                            : origin == soCurrent ? FPosition
                                                  : static_cast<std::int64_t>(FData.size());
  if (offset < -base) throw EStreamError("Ungültige Stream-Position");
  FPosition = base + offset;
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Ungültige Stream-Größe");
  FData.resize(static_cast<std::size_t>(size));
  FPosition = std::min(FPosition, size);
}

void TMemoryStream::Clear() noexcept {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
#ifdef _WIN32
  // Binary: the C runtime would turn "\n" into "\r\n" otherwise.
  int flags = O_BINARY | O_NOINHERIT;
#else
  int flags = O_CLOEXEC;
#endif
  switch (mode) {
    case fmCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case fmOpenRead:
      flags |= O_RDONLY;
      break;
    case fmOpenWrite:
      flags |= O_WRONLY;
      break;
    case fmOpenReadWrite:
      flags |= O_RDWR;
      break;
  }
#ifdef _WIN32
  // The name as UTF-16 (open would take it in the ANSI code page), the system's own error text.
  const auto wide = win32::Utf8ToWide(fileName);
  FHandle = wide ? ::_wopen(wide->c_str(), flags, _S_IREAD | _S_IWRITE) : -1;
  if (FHandle < 0) {
    const std::string text = win32::ErrorText(wide ? _doserrno : 1113 /* no Unicode mapping */);
    if (mode == fmCreate) throw EFCreateError::CannotCreate(fileName, text);
    throw EFOpenError::CannotOpen(fileName, text);
  }
#else
  do {
    FHandle = ::open(fileName.c_str(), flags, 0666);
  } while (FHandle < 0 && errno == EINTR);
  if (FHandle < 0) {
    const int err = errno;
    if (mode == fmCreate) throw EFCreateError::CannotCreate(fileName, SystemErrorText(err));
    throw EFOpenError::CannotOpen(fileName, SystemErrorText(err));
  }
#endif
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int TFileStream::Read(void* buffer, int count) {
  int done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(FHandle, out + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError();
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

int TFileStream::Write(const void* buffer, int count) {
  int done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(FHandle, in + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<int>(n);
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
#ifdef _WIN32
  const std::int64_t pos = ::_lseeki64(FHandle, offset, whence);
#else
  const off_t pos = ::lseek(FHandle, static_cast<off_t>(offset), whence);
#endif
  if (pos < 0) throw EStreamError("Ungültige Stream-Position");
  return pos;
}

}  // namespace fw
