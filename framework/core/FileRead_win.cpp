// The reads of FileIO.h on Windows: the file opened by its UTF-16 name, with a claim without
// letting others write.
#include <windows.h>

#include <algorithm>

#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_win.h"

namespace fw {

namespace sys {

std::size_t ReadSome(HANDLE h, char* data, std::size_t size, const std::string& path) {
  DWORD n = 0;
  if (!::ReadFile(h, data, static_cast<DWORD>(std::min(size, kLargestRead)), &n, nullptr)) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE) return 0;
    ThrowCannotOpen(path, err);
  }
  return n;
}

}  // namespace sys

TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece,
                           TFileClaim* claim) {
  if (claim) claim->Release();
  const auto wide = WidePath(path);
  if (!wide) ThrowCannotOpen(path, ERROR_NO_UNICODE_TRANSLATION);
  // Without a claim others may go on reading, writing and even replacing the file while we read
  // it, as on Linux. With one, nobody may have it open for writing: such a file is half-written.
  const DWORD share = claim ? FILE_SHARE_READ | FILE_SHARE_DELETE
                            : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const THandle file(::CreateFileW(wide->c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  const HANDLE h = file.Get();
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (claim && err == ERROR_SHARING_VIOLATION) throw EFileInUseError::BeingWritten(path);
    ThrowCannotOpen(path, err);
  }

  TFileClaim taken;
  if (claim) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) ThrowCannotOpen(path, ::GetLastError());
    TFileAccess::Hold(taken, path, IdentityOf(info), -1);
  }
  LARGE_INTEGER size{};
  if (::GetFileType(h) == FILE_TYPE_DISK && !::GetFileSizeEx(h, &size))
    ThrowCannotOpen(path, ::GetLastError());
  // The claim is handed over only with the content: a read that fails leaves none.
  TFileBuffer result = ReadOpenFile(
      h, size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0, path, onPiece);
  if (claim) *claim = std::move(taken);
  return result;
}

// One thread reads it all here: the split read pays on Linux, where it was measured
// (BENCHMARKS.md).
TFileBuffer ReadFileBuffer(const std::string& path, TFileClaim* claim, int /*threads*/,
                           std::size_t /*bytesPerThread*/) {
  return ReadFileBuffer(path, nullptr, claim);
}

}  // namespace fw
