// The reads of FileIO.h on Windows: the file opened by its UTF-16 name, with a claim without
// letting others write.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_win.h"
#include "framework/core/Parallel.h"

namespace fw {

namespace {

// What the reads need of an opened file besides its handle.
struct TOpened {
  bool Claimed;  // opened without letting others write
  std::size_t Size;
  bool Disk;
};

// Opens a file for reading. Without a claim others may go on reading, writing and even
// replacing the file while we read it, as on Linux. With one, nobody may have it open for
// writing: such a file is half-written.
HANDLE OpenForReading(const std::string& path, bool claim) {
  const auto wide = WidePath(path);
  if (!wide) ThrowCannotOpen(path, ERROR_NO_UNICODE_TRANSLATION);
  const DWORD share = claim ? FILE_SHARE_READ | FILE_SHARE_DELETE
                            : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE h = ::CreateFileW(wide->c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (claim && err == ERROR_SHARING_VIOLATION) throw EFileInUseError::BeingWritten(path);
    ThrowCannotOpen(path, err);
  }
  return h;
}

// The claim (when asked for) and the size of an opened file.
TOpened Describe(HANDLE h, const std::string& path, TFileClaim* claim, TFileClaim& taken) {
  if (claim) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) ThrowCannotOpen(path, ::GetLastError());
    TFileAccess::Hold(taken, path, IdentityOf(info), -1);
  }
  LARGE_INTEGER size{};
  const bool disk = ::GetFileType(h) == FILE_TYPE_DISK;
  if (disk && !::GetFileSizeEx(h, &size)) ThrowCannotOpen(path, ::GetLastError());
  return {claim != nullptr, size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0, disk};
}

// The read in parts, as on Linux: each part read by position into its place in the buffer, whose
// pages the reading thread touches first. Reads through one handle opened without overlapped
// I/O are taken one at a time, so each part reads through a handle of its own onto the same
// file (ReOpenFile); where none is given, through the one handle, still correct. A file that
// turns out shorter or longer than its size said is read again on one thread.
TFileBuffer ReadOpenFileInParts(HANDLE h, const TOpened& opened, const std::string& path,
                                int threads, std::size_t bytesPerThread) {
  const std::size_t size = opened.Size;
  threads = ThreadsForSize(threads, size, bytesPerThread);
  if (!opened.Disk || threads < 2) return ReadOpenFile(h, size, path, nullptr);
  TFileBuffer result;
  TFileAccess::Data(result) = std::make_unique_for_overwrite<char[]>(size + 1);
  const DWORD share = opened.Claimed ? FILE_SHARE_READ | FILE_SHARE_DELETE
                                     : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const bool whole = ReadInParts(result.Data(), size, threads, [&]() -> TPartReader {
    auto own =
        std::make_shared<THandle>(::ReOpenFile(h, GENERIC_READ, share, FILE_FLAG_SEQUENTIAL_SCAN));
    const HANDLE from = own->Get() == INVALID_HANDLE_VALUE ? h : own->Get();
    return [own, from, &path](char* to, std::size_t count, long long offset) -> std::size_t {
      const long long got = ReadCalls().ReadAt(from, to, count, offset);
      if (got < 0) ThrowCannotOpen(path, ::GetLastError());
      return static_cast<std::size_t>(got);
    };
  });
  char probe;
  const long long more = ReadCalls().ReadAt(h, &probe, 1, static_cast<long long>(size));
  if (more < 0) ThrowCannotOpen(path, ::GetLastError());
  if (!whole || more > 0) {
    // Changed while it was read: once more from the start, as one thread reads any file.
    result = TFileBuffer();
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) ThrowCannotOpen(path, ::GetLastError());
    return ReadOpenFile(h, size, path, nullptr);
  }
  TFileAccess::Size(result) = size;
  return result;
}

}  // namespace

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
  const THandle file(OpenForReading(path, claim != nullptr));
  TFileClaim taken;
  const TOpened opened = Describe(file.Get(), path, claim, taken);
  // The claim is handed over only with the content: a read that fails leaves none.
  TFileBuffer result = ReadOpenFile(file.Get(), opened.Size, path, onPiece);
  if (claim) *claim = std::move(taken);
  return result;
}

TFileBuffer ReadFileBuffer(const std::string& path, TFileClaim* claim, int threads,
                           std::size_t bytesPerThread) {
  if (threads <= 1) return ReadFileBuffer(path, nullptr, claim);
  if (claim) claim->Release();
  const THandle file(OpenForReading(path, claim != nullptr));
  TFileClaim taken;
  const TOpened opened = Describe(file.Get(), path, claim, taken);
  TFileBuffer result = ReadOpenFileInParts(file.Get(), opened, path, threads, bytesPerThread);
  if (claim) *claim = std::move(taken);
  return result;
}

}  // namespace fw
