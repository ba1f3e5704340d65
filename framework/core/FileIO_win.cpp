// FileIO.h on Windows. The same promises as on Linux, with Win32 calls:
//
// - Paths are UTF-8 and become UTF-16 only for the call; a path that is not valid UTF-8 names no
//   file and is refused. "\", "/" and a drive's ":" all end a folder part, and a long absolute
//   path is passed in its "\\?\" form, so that MAX_PATH is no limit.
// - The save writes a new file beside the target (".<name>.<pid>.<n>.<hex>.tmp"), flushes it
//   (FlushFileBuffers) and then puts it in place: ReplaceFileW over an existing file, which keeps
//   that file's attributes, ACL and creation time as the Linux writer keeps the permission bits;
//   MoveFileExW with MOVEFILE_WRITE_THROUGH for a new one.
// - A file marked read-only is refused as opening it for writing would be (access denied), and a
//   folder at the path likewise.
// - Messages quote the system's text for the Win32 error, in German where the system has it.
//
// Not carried over from Linux: symbolic links and junctions are not followed to their target
// (Windows replaces the link's own entry), and there is no file size signal to switch off.
#include "framework/core/FileIO.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

#include "framework/core/Errors.h"
#include "framework/core/Win32Text.h"

namespace fw {

namespace {

// Closes a handle on every way out of a scope.
class THandle {
 public:
  explicit THandle(HANDLE h) noexcept : FHandle(h) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() {
    if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
  }
  HANDLE Get() const noexcept { return FHandle; }

 private:
  HANDLE FHandle;
};

[[noreturn]] void ThrowCannotOpen(const std::string& path, DWORD err) {
  throw EFOpenError::CannotOpen(path, win32::ErrorText(err));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, DWORD err) {
  throw EFCreateError::CannotCreate(path, win32::ErrorText(err));
}

// The path as the Win32 calls want it; nothing when it is not valid UTF-8.
std::optional<std::wstring> WidePath(const std::string& path) {
  auto wide = win32::Utf8ToWide(path);
  if (!wide) return std::nullopt;
  return win32::LongPathForm(*wide);
}

// ReadFile takes a 32-bit count; pieces stay well below it.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;
// Pieces of this size stay in the processor's cache between the read and the observer.
constexpr std::size_t kObservedPiece = std::size_t{512} << 10;

std::size_t ReadFully(HANDLE h, char* data, std::size_t size, const std::string& path,
                      const TPieceObserver& onPiece) {
  const std::size_t most = onPiece ? kObservedPiece : kLargestRead;
  std::size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    if (!::ReadFile(h, data + done, static_cast<DWORD>(std::min(most, size - done)), &n, nullptr)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE) break;
      ThrowCannotOpen(path, err);
    }
    if (n == 0) break;
    if (onPiece) onPiece(data + done, n);
    done += n;
  }
  return done;
}

// Everything up to and including the last "\", "/" or drive ":"; "" for a bare name.
std::string FolderPrefix(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string BaseName(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string UniqueSuffix() {
  static std::atomic<unsigned> counter{0};
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  char buf[64];
  std::snprintf(buf, sizeof buf, ".%lu.%u.%08llx.tmp", static_cast<unsigned long>(::GetCurrentProcessId()),
                counter.fetch_add(1), static_cast<unsigned long long>(rng() & 0xffffffffu));
  return buf;
}

// The writer keeps its file as a C runtime descriptor (the header's int); the handle is behind it.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

TFileBuffer ReadFileBuffer(const std::string& path) { return ReadFileBuffer(path, nullptr); }

TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece) {
  const auto wide = WidePath(path);
  if (!wide) ThrowCannotOpen(path, ERROR_NO_UNICODE_TRANSLATION);
  // Others may go on reading, writing and even replacing the file while we read it, as on Linux.
  THandle h(::CreateFileW(wide->c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (h.Get() == INVALID_HANDLE_VALUE) ThrowCannotOpen(path, ::GetLastError());
  LARGE_INTEGER size{};
  if (::GetFileType(h.Get()) == FILE_TYPE_DISK && !::GetFileSizeEx(h.Get(), &size))
    ThrowCannotOpen(path, ::GetLastError());

  TFileBuffer result;
  const std::size_t capacity = size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0;
  result.FData = std::make_unique_for_overwrite<char[]>(capacity + 1);
  result.FSize = ReadFully(h.Get(), result.FData.get(), capacity, path, onPiece);
  if (result.FSize < capacity) return result;
  // The file grew since its size was taken, or it has none (a device): read on.
  for (;;) {
    char probe[65536];
    const std::size_t n = ReadFully(h.Get(), probe, sizeof probe, path, nullptr);
    if (n == 0) return result;
    const std::size_t newCapacity = (result.FSize + n) * 2;
    auto bigger = std::make_unique_for_overwrite<char[]>(newCapacity);
    std::memcpy(bigger.get(), result.FData.get(), result.FSize);
    std::memcpy(bigger.get() + result.FSize, probe, n);
    if (onPiece) onPiece(bigger.get() + result.FSize, n);
    result.FSize += n;
    result.FSize += ReadFully(h.Get(), bigger.get() + result.FSize, newCapacity - result.FSize, path,
                              onPiece);
    result.FData = std::move(bigger);
    if (result.FSize < newCapacity) return result;
  }
}

std::string ReadWholeFile(const std::string& path) {
  TFileBuffer buffer = ReadFileBuffer(path);
  return std::string(buffer.Data(), buffer.Size());
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : FPath(path), FTarget(path) {
  if (path.empty()) ThrowCannotCreate(path, ERROR_PATH_NOT_FOUND);
  const auto target = WidePath(FTarget);
  if (!target) ThrowCannotCreate(path, ERROR_NO_UNICODE_TRANSLATION);

  const DWORD attributes = ::GetFileAttributesW(target->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
    ThrowCannotCreate(path, ERROR_ACCESS_DENIED);
  // ReplaceFileW carries these over by itself on Windows, Wine's does not; the new file gets
  // them from the start, so the replaced file keeps them either way.
  const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES
                         ? 0
                         : attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                         FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);

  const std::string prefix = FolderPrefix(FTarget) + "." + BaseName(FTarget);
  for (int attempt = 0;; ++attempt) {
    FTemp = prefix + UniqueSuffix();
    const auto temp = WidePath(FTemp);
    if (!temp) {
      FTemp.clear();
      ThrowCannotCreate(path, ERROR_NO_UNICODE_TRANSLATION);
    }
    // No sharing: nobody else sees the file until it is complete and in place.
    HANDLE h = ::CreateFileW(temp->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      FFd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
      if (FFd < 0) {
        ::CloseHandle(h);
        ::DeleteFileW(temp->c_str());
        FTemp.clear();
        ThrowCannotCreate(path, ERROR_TOO_MANY_OPEN_FILES);
      }
      return;
    }
    const DWORD err = ::GetLastError();
    if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt >= 100) {
      FTemp.clear();
      ThrowCannotCreate(path, err);
    }
  }
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (!FCommitted) Discard();
}

void TAtomicFileWriter::Discard() noexcept {
  if (FFd >= 0) {
    ::_close(FFd);
    FFd = -1;
  }
  if (!FTemp.empty()) {
    if (auto temp = WidePath(FTemp)) ::DeleteFileW(temp->c_str());
    FTemp.clear();
  }
}

void TAtomicFileWriter::Write(const char* data, std::size_t size) {
  if (FFd < 0) throw EWriteError();
  const HANDLE h = HandleOf(FFd);
  while (size > 0) {
    DWORD n = 0;
    if (!::WriteFile(h, data, static_cast<DWORD>(std::min(size, kLargestRead)), &n, nullptr) || n == 0)
      throw EWriteError();
    data += n;
    size -= n;
  }
}

void TAtomicFileWriter::Commit() {
  if (FFd < 0 || FCommitted) throw EWriteError();
  if (!::FlushFileBuffers(HandleOf(FFd))) throw EWriteError();
  const int fd = FFd;
  FFd = -1;
  if (::_close(fd) != 0) throw EWriteError();

  const std::wstring temp = *WidePath(FTemp);
  const std::wstring target = *WidePath(FTarget);
  bool replaced = ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                 REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  DWORD err = replaced ? ERROR_SUCCESS : ::GetLastError();
  // No file to replace (a new file, or one removed meanwhile), or ReplaceFileW took the old one
  // away but could not move ours in: a plain move finishes the job.
  if (!replaced && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ||
                    err == ERROR_UNABLE_TO_MOVE_REPLACEMENT)) {
    replaced = ::MoveFileExW(temp.c_str(), target.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) {
      // Once the old file is gone the temporary file holds the only copy; it stays.
      if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT) FTemp.clear();
      err = ::GetLastError();
    }
  }
  if (!replaced) ThrowCannotCreate(FPath, err);
  FCommitted = true;
  FTemp.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
  TAtomicFileWriter writer(path);
  writer.Write(data.data(), data.size());
  writer.Commit();
}

}  // namespace fw
