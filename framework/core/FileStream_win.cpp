// TFileStream's open and seek on Windows (Stream.h): the C runtime's descriptors, opened by the
// UTF-16 name.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "framework/core/Errors.h"
#include "framework/core/Stream.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : FFileName(fileName) {
  // Binary: the C runtime would turn "\n" into "\r\n" otherwise.
  const int flags = O_BINARY | O_NOINHERIT | AccessFlags(mode);
  // The name as UTF-16 (open would take it in the ANSI code page), the system's own error text.
  const auto wide = win32::Utf8ToWide(fileName);
  FHandle = wide ? ::_wopen(wide->c_str(), flags, _S_IREAD | _S_IWRITE) : -1;
  if (FHandle < 0) {
    const std::string text = win32::ErrorText(wide ? _doserrno : 1113 /* no Unicode mapping */);
    if (mode == fmCreate) throw EFCreateError::CannotCreate(fileName, text);
    throw EFOpenError::CannotOpen(fileName, text);
  }
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const std::int64_t pos = ::_lseeki64(FHandle, offset, whence);
  if (pos < 0) throw EStreamError("Ungültige Stream-Position");
  return pos;
}

}  // namespace fw
