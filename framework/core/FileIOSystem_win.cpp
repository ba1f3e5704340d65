// The Windows side of FileIOSystem.h and FileIOSeams.h: paths, errors and the system calls a test
// may replace.
#include <windows.h>

#include <cerrno>

#include "framework/core/Errors.h"
#include "framework/core/FileIOSeams.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_win.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

[[noreturn]] void ThrowCannotOpen(const std::string& path, DWORD err) {
  throw EFOpenError::CannotOpen(path, win32::ErrorText(err));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, DWORD err) {
  throw EFCreateError::CannotCreate(path, win32::ErrorText(err));
}

std::optional<std::wstring> WidePath(const std::string& path) {
  auto wide = win32::Utf8ToWide(path);
  if (!wide) return std::nullopt;
  return win32::LongPathForm(*wide);
}

// An empty optional and a path already in the "\\?\" form pass through unchanged; any other is
// made a full path, or kept as it is when that fails.
std::optional<std::wstring> WithItsFolder(std::optional<std::wstring> path) {
  if (!path || path->starts_with(L"\\\\?\\")) return path;
  return win32::FullPathName(*path).value_or(*path);
}

TFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  TFileIdentity id;
  id.Device = info.dwVolumeSerialNumber;
  // The file index comes in two 32-bit halves. The high one is widened before the shift, which
  // would otherwise push its bits out of a 32-bit value.
  id.Inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.Size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                   info.nFileSizeLow);
  // The write time counts steps of 100 ns from 1601, so the seconds are not Unix time. 123456789
  // ticks give 12 s and 3456789 * 100 = 345678900 ns.
  const unsigned long long ticks =
      (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime;
  id.ModifiedSeconds = static_cast<long long>(ticks / 10000000);
  id.ModifiedNanoseconds = static_cast<long>(ticks % 10000000) * 100;
  return id;
}

std::optional<TFileIdentity> IdentityOfPath(const std::string& path) {
  const auto wide = WidePath(path);
  if (!wide) return std::nullopt;
  // Asks for the attributes only and shares everything, so that other programs' reads, writes and
  // deletes are not shut out; the backup flag lets a folder be opened too.
  THandle h(::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (h.Get() == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(h.Get(), &info))
    return std::nullopt;
  return IdentityOf(info);
}

namespace sys {

// The separator stays on, as "C:" and "C:\" mean different folders: "C:\d\a" gives "C:\d\", "C:a"
// gives "C:". InFolder therefore adds none.
std::string FolderOf(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string InFolder(const std::string& folder, std::string_view name) {
  std::string path = folder;
  path += name;
  return path;
}

}  // namespace sys

namespace {

int FlushToDisk(HANDLE file) { return ::FlushFileBuffers(file) ? 0 : -1; }

// Puts the finished file in place with one rename that replaces the name: 0, or -1 with the
// reason in GetLastError.
int PutInPlace(const char* from, const char* to) {
  const auto temp = WithItsFolder(WidePath(from));
  const auto target = WithItsFolder(WidePath(to));
  // No system call has failed here, so the reason is set by hand for the caller that reads
  // GetLastError.
  if (!temp || !target) {
    ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return -1;
  }
  // Write-through holds the return back until the move is on disk. Copying is not allowed, so a
  // move to another volume fails instead of becoming a copy that could stop halfway.
  return ::MoveFileExW(temp->c_str(), target->c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : -1;
}

}  // namespace

int ExchangeNames(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}

int CloseFile(HANDLE file) { return ::CloseHandle(file) ? 0 : -1; }

TDiskCalls& DiskCalls() noexcept {
  static TDiskCalls calls{FlushToDisk, PutInPlace};
  return calls;
}

TReadCalls& ReadCalls() noexcept {
  static TReadCalls calls{[](HANDLE h, char* data, std::size_t size,
                             long long offset) -> long long {
    // The offset travels in two 32-bit halves: 5 GiB is OffsetHigh 1 and Offset 0x40000000.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    DWORD n = 0;
    // The count is a DWORD, so a larger request is cut to kLargestRead and the caller must go on
    // from the number returned.
    if (::ReadFile(h, data, static_cast<DWORD>(size < kLargestRead ? size : kLargestRead), &n, &at))
      return n;
    // With an OVERLAPPED, a read starting at the end of the file fails with this error; it becomes
    // 0, as pread reports it.
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }};
  return calls;
}

}  // namespace fw
