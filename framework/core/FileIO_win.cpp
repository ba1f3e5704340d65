// FileIO.h on Windows. The same promises as on Linux, with Win32 calls:
//
// - Paths are UTF-8 and become UTF-16 only for the call; a path that is not valid UTF-8 names no
//   file and is refused. "\", "/" and a drive's ":" all end a folder part, and a long absolute
//   path is passed in its "\\?\" form, so that MAX_PATH is no limit.
// - The save writes a new file beside the target (".<name>.<pid>.<n>.<hex>.tmp"), which takes the
//   old file's attributes, owner and group (as far as the user may set them), access list and
//   creation time from the start, as the Linux writer keeps the permission bits; flushes it
//   (FlushFileBuffers), renames it to its ".neu" name and puts it in place with one rename that
//   replaces the name (MoveFileExW with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH), so
//   that the name holds the old file or the new one at every moment. Not ReplaceFileW: it moves
//   the old file aside and the new one in, two steps with no file under the name between them. A
//   rename that fails is reported; nothing replaces the name without the check before it.
// - A file marked read-only is refused as opening it for writing would be (access denied), and a
//   folder at the path likewise.
// - The temporary file is opened without sharing, so nobody else can open it, and a live
//   writer's file cannot be deleted; each new writer for a target deletes the temporary files
//   of that target that can be deleted: those that writers which died left behind. Its name is
//   cut short (at a character boundary) where the whole would exceed 255 UTF-16 units.
// - A claim (TFileClaim) holds the file's identity: its volume and file index, size and last
//   write time. A read with a claim opens the file without letting others write, so a file
//   another program has open for writing is not read (EFileInUseError::BeingWritten); Commit
//   compares the identity just before the replacement (EFileInUseError::ChangedMeanwhile).
// - Messages quote the system's text for the Win32 error, in German where the system has it.
//
// Not carried over from Linux: Windows has no read lease, so a program that opens the file for
// writing after our read and has not written yet goes unnoticed; symbolic links and junctions are
// not followed to their target (Windows replaces the link's own entry); there is no file size
// signal to switch off. Windows has no call that swaps two names, so the identity check stands
// right before the rename, and the moment between the two is the window in which another
// program's save can be replaced unseen.
#include "framework/core/FileIO.h"

#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
  std::snprintf(buf, sizeof buf, ".%lu.%u.%08llx.tmp",
                static_cast<unsigned long>(::GetCurrentProcessId()), counter.fetch_add(1),
                static_cast<unsigned long long>(rng() & 0xffffffffu));
  return buf;
}

// The writer keeps its file as a C runtime descriptor (the header's int); the handle is behind it.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

TFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  TFileIdentity id;
  id.Device = info.dwVolumeSerialNumber;
  id.Inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id.Size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) |
                                   info.nFileSizeLow);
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
  THandle h(::CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (h.Get() == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(h.Get(), &info))
    return std::nullopt;
  return IdentityOf(info);
}

int FlushToDisk(int fd) { return ::FlushFileBuffers(HandleOf(fd)) ? 0 : -1; }

// The path with its folder: a bare file name, and one with "/" in it, name the same file to every
// call then.
std::optional<std::wstring> WithItsFolder(std::optional<std::wstring> path) {
  if (!path || path->starts_with(L"\\\\?\\")) return path;
  return win32::FullPathName(*path).value_or(*path);
}

// Puts the finished file in place with one rename that replaces the name: 0, or -1 with the
// reason in GetLastError.
int PutInPlace(const char* from, const char* to) {
  const auto temp = WithItsFolder(WidePath(from));
  const auto target = WithItsFolder(WidePath(to));
  if (!temp || !target) {
    ::SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return -1;
  }
  return ::MoveFileExW(temp->c_str(), target->c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : -1;
}

// The old file's owner, group and access list, for the new file.
class TSecurity {
 public:
  TSecurity() = default;
  TSecurity(const TSecurity&) = delete;
  TSecurity& operator=(const TSecurity&) = delete;
  ~TSecurity() {
    if (FDescriptor) ::LocalFree(FDescriptor);
  }

  // Reads the file's; false (and nothing to put on) where it may not be read.
  bool Read(const std::wstring& path) {
    return ::GetNamedSecurityInfoW(
               path.c_str(), SE_FILE_OBJECT,
               OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
               &FOwner, &FGroup, &FDacl, nullptr, &FDescriptor) == ERROR_SUCCESS;
  }

  // Puts them on the file: the owner and group as far as the user may give them away, the
  // access list always (ERROR_SUCCESS or the reason). An access list the old file inherited from
  // the folder is inherited again; its own entries are kept either way.
  DWORD PutOn(const std::wstring& path) const {
    if (!FDescriptor) return ERROR_SUCCESS;
    ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION, FOwner, FGroup,
                            nullptr, nullptr);
    if (!FDacl) return ERROR_SUCCESS;  // no access list: open to all, as a new file with none
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(FDescriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        (control & SE_DACL_PROTECTED ? PROTECTED_DACL_SECURITY_INFORMATION
                                     : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT, what,
                                   nullptr, nullptr, FDacl, nullptr);
  }

 private:
  PSECURITY_DESCRIPTOR FDescriptor = nullptr;
  PSID FOwner = nullptr, FGroup = nullptr;
  PACL FDacl = nullptr;
};

// The temporary file's name part: ".<name><suffix>", the name cut so that the whole stays
// within 255 UTF-16 units, the longest name a folder entry may have.
std::string TempName(const std::string& baseName, const std::string& suffix) {
  constexpr std::size_t kLongestName = 255;
  std::wstring base = win32::Utf8ToWide(baseName).value_or(std::wstring());
  const std::size_t room = kLongestName - 1 - suffix.size();
  if (base.size() > room) {
    base.resize(room);
    // Not half a surrogate pair.
    if (!base.empty() && base.back() >= 0xD800 && base.back() <= 0xDBFF) base.pop_back();
  }
  std::string name = ".";
  name += win32::WideToUtf8(base);
  name += suffix;
  return name;
}

// The part of a writer's temporary name before its three parts ".<pid>.<n>.<8 hex digits>.tmp"
// (".neu" once complete)
// (the "." and the name, perhaps cut short); empty when it is no such name.
std::string_view TempNameHead(std::string_view name) {
  if (!name.ends_with(".tmp") && !name.ends_with(".neu")) return {};
  name.remove_suffix(4);
  for (int part = 0; part < 3; ++part) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size()) return {};
    for (char c : name.substr(dot + 1))
      if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    name = name.substr(0, dot);
  }
  return name.size() > 1 && name.front() == '.' ? name : std::string_view();
}

std::atomic<std::size_t> gLeftoverListings{0};

// The names in a folder (given with its separator) that match pattern, such as ".*.tmp".
std::vector<std::string> ListFolder(const std::string& folderPrefix, const char* pattern) {
  std::vector<std::string> names;
  const auto wide = WidePath(folderPrefix + pattern);
  if (!wide) return names;
  WIN32_FIND_DATAW found;
  ++gLeftoverListings;
  HANDLE search = ::FindFirstFileW(wide->c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(win32::WideToUtf8(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

// Deletes one leftover; true when the name is gone (now or before). A live writer's file is open
// without sharing and cannot be deleted, so it stays.
bool DeleteLeftover(const std::string& folderPrefix, const std::string& name) {
  const auto path = WidePath(folderPrefix + name);
  if (!path) return false;
  if (::DeleteFileW(path->c_str())) return true;
  const DWORD err = ::GetLastError();
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND;
}

// What a sweep (TLeftoverSweep) found in each folder: the leftovers by their heads.
std::mutex gSweepMutex;
int gSweeps = 0;
std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>>
    gSweptFolders;

// Deletes the temporary files a target's writers left behind when they died. Outside a sweep
// the folder is searched for them; within one, only its first save searches it.
void RemoveLeftTempFiles(const std::string& folderPrefix, const std::string& baseName) {
  // A leftover may be the only copy of the drawing while its name holds none
  // (RestoreInterruptedSave puts it back).
  const auto target = WidePath(folderPrefix + baseName);
  if (!target || ::GetFileAttributesW(target->c_str()) == INVALID_FILE_ATTRIBUTES) return;
  const std::string head = TempName(baseName, "");
  std::unique_lock<std::mutex> hold(gSweepMutex);
  if (gSweeps == 0) {
    hold.unlock();
    for (const std::string& name : ListFolder(folderPrefix, (head + ".*").c_str()))
      if (TempNameHead(name) == head) DeleteLeftover(folderPrefix, name);
    return;
  }
  auto [at, fresh] = gSweptFolders.try_emplace(folderPrefix);
  if (fresh)
    for (std::string& name : ListFolder(folderPrefix, ".*")) {
      const std::string_view found = TempNameHead(name);
      if (!found.empty()) at->second[std::string(found)].push_back(std::move(name));
    }
  const auto named = at->second.find(head);
  if (named == at->second.end()) return;
  std::erase_if(named->second,
                [&](const std::string& name) { return DeleteLeftover(folderPrefix, name); });
  if (named->second.empty()) at->second.erase(named);
}

}  // namespace

int ExchangeNames(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}

int CloseFile(int fd) {
  if (::_close(fd) == 0) return 0;
  const unsigned long err = _doserrno;
  ::SetLastError(err ? static_cast<DWORD>(err) : ERROR_WRITE_FAULT);
  return -1;
}

TDiskCalls& DiskCalls() noexcept {
  static TDiskCalls calls{FlushToDisk, PutInPlace};
  return calls;
}

bool RestoreInterruptedSave(const std::string& path) noexcept {
  try {
    const auto target = WithItsFolder(WidePath(path));
    if (path.empty() || !target) return false;
    if (::GetFileAttributesW(target->c_str()) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD missing = ::GetLastError();
    if (missing != ERROR_FILE_NOT_FOUND) return false;
    const std::string folder = FolderPrefix(path);
    const std::string head = TempName(BaseName(path), "");
    const auto pattern = WidePath(folder + head + ".*.neu");
    if (!pattern) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    std::string newest;
    unsigned long long newestTime = 0;
    do {
      const std::string name = win32::WideToUtf8(found.cFileName);
      if (TempNameHead(name) != head || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        continue;
      const unsigned long long time =
          (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) |
          found.ftLastWriteTime.dwLowDateTime;
      if (newest.empty() || time > newestTime) newest = name, newestTime = time;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    if (newest.empty()) return false;
    const auto from = WithItsFolder(WidePath(folder + newest));
    // Without MOVEFILE_REPLACE_EXISTING: never over a file that has come meanwhile.
    return from && ::MoveFileExW(from->c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH);
  } catch (...) {
    return false;
  }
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

bool TFileClaim::HasLease() const noexcept { return false; }

void TFileClaim::Check(const std::string& target, const std::string& shownPath) const {
  if (!FHolds) return;
  const auto now = IdentityOfPath(target);
  if (!now || !(*now == FIdentity)) throw EFileInUseError::ChangedMeanwhile(shownPath);
}

void TFileClaim::Release() noexcept {
  FLeaseFd = -1;
  FHolds = false;
  FPath.clear();
  FIdentity = TFileIdentity();
}

// Reads the whole of an open file: fd is a C runtime descriptor over the file's handle (the
// stat is not used on Windows, whose stat cannot carry sizes beyond 2 GiB).
TFileBuffer ReadOpenFile(int fd, const struct stat&, const std::string& path,
                         const TPieceObserver& onPiece);

TFileBuffer ReadFileBuffer(const std::string& path) { return ReadFileBuffer(path, nullptr); }

TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece,
                           TFileClaim* claim) {
  if (claim) claim->Release();
  const auto wide = WidePath(path);
  if (!wide) ThrowCannotOpen(path, ERROR_NO_UNICODE_TRANSLATION);
  // Without a claim others may go on reading, writing and even replacing the file while we read
  // it, as on Linux. With one, nobody may have it open for writing: such a file is half-written.
  const DWORD share = claim ? FILE_SHARE_READ | FILE_SHARE_DELETE
                            : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = ::CreateFileW(wide->c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (claim && err == ERROR_SHARING_VIOLATION) throw EFileInUseError::BeingWritten(path);
    ThrowCannotOpen(path, err);
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    ThrowCannotOpen(path, ERROR_TOO_MANY_OPEN_FILES);
  }
  struct TCloser {
    int Fd;
    ~TCloser() { ::_close(Fd); }
  } closer{fd};

  TFileClaim taken;
  if (claim) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) ThrowCannotOpen(path, ::GetLastError());
    taken.FPath = path;
    taken.FIdentity = IdentityOf(info);
    taken.FHolds = true;
  }
  // The claim is handed over only with the content: a read that fails leaves none.
  struct stat unused {};
  TFileBuffer result = ReadOpenFile(fd, unused, path, onPiece);
  if (claim) *claim = std::move(taken);
  return result;
}

// One thread reads it all here: the split read pays on Linux, where it was measured.
TFileBuffer ReadFileBuffer(const std::string& path, TFileClaim* claim, int /*threads*/,
                           std::size_t /*bytesPerThread*/) {
  return ReadFileBuffer(path, nullptr, claim);
}

TFileBuffer ReadOpenFile(int fd, const struct stat&, const std::string& path,
                         const TPieceObserver& onPiece) {
  const HANDLE file = HandleOf(fd);
  LARGE_INTEGER size{};
  if (::GetFileType(file) == FILE_TYPE_DISK && !::GetFileSizeEx(file, &size))
    ThrowCannotOpen(path, ::GetLastError());

  TFileBuffer result;
  const std::size_t capacity = size.QuadPart > 0 ? static_cast<std::size_t>(size.QuadPart) : 0;
  result.FData = std::make_unique_for_overwrite<char[]>(capacity + 1);
  result.FSize = ReadFully(file, result.FData.get(), capacity, path, onPiece);
  if (result.FSize < capacity) return result;
  // The file grew since its size was taken, or it has none (a device): read on.
  for (;;) {
    char probe[65536];
    const std::size_t n = ReadFully(file, probe, sizeof probe, path, nullptr);
    if (n == 0) return result;
    const std::size_t newCapacity = (result.FSize + n) * 2;
    auto bigger = std::make_unique_for_overwrite<char[]>(newCapacity);
    std::memcpy(bigger.get(), result.FData.get(), result.FSize);
    std::memcpy(bigger.get() + result.FSize, probe, n);
    if (onPiece) onPiece(bigger.get() + result.FSize, n);
    result.FSize += n;
    result.FSize +=
        ReadFully(file, bigger.get() + result.FSize, newCapacity - result.FSize, path, onPiece);
    result.FData = std::move(bigger);
    if (result.FSize < newCapacity) return result;
  }
}

std::string ReadWholeFile(const std::string& path) {
  TFileBuffer buffer = ReadFileBuffer(path);
  return std::string(buffer.Data(), buffer.Size());
}

// The Linux writer starts the writeback of a large file on a helper thread; here the flush before
// the rename does it all, and no helper is ever made.
class TWriteback {};

TAtomicFileWriter::TAtomicFileWriter(const std::string& path, TFileClaim* claim)
    : FPath(path), FTarget(path), FClaim(claim) {
  if (path.empty()) ThrowCannotCreate(path, ERROR_PATH_NOT_FOUND);
  const auto target = WidePath(FTarget);
  if (!target) ThrowCannotCreate(path, ERROR_NO_UNICODE_TRANSLATION);

  const DWORD attributes = ::GetFileAttributesW(target->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    ThrowCannotCreate(path, ERROR_ACCESS_DENIED);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw EFCreateError::ReadOnlyFile(path);
  // The new file gets these from the start, so that it has them the moment it takes the name.
  const DWORD kept =
      attributes == INVALID_FILE_ATTRIBUTES
          ? 0
          : attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);

  // What else of the old file the new one keeps: who owns it, who may use it, since when it exists.
  TSecurity security;
  FILETIME created{};
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    security.Read(*target);
    THandle old(::CreateFileW(target->c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    if (old.Get() != INVALID_HANDLE_VALUE) ::GetFileTime(old.Get(), &created, nullptr, nullptr);
  }

  const std::string folder = FolderPrefix(FTarget);
  const std::string base = BaseName(FTarget);
  RemoveLeftTempFiles(folder, base);
  for (int attempt = 0;; ++attempt) {
    FTemp = folder + TempName(base, UniqueSuffix());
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
      if (created.dwLowDateTime || created.dwHighDateTime)
        ::SetFileTime(h, &created, nullptr, nullptr);
      // Its content is never more exposed than the old file's was.
      if (const DWORD err = security.PutOn(*temp); err != ERROR_SUCCESS) {
        Discard();
        ThrowCannotCreate(path, err);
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
    if (!::WriteFile(h, data, static_cast<DWORD>(std::min(size, kLargestRead)), &n, nullptr))
      throw EWriteError::WithReason(win32::ErrorText(::GetLastError()));
    if (n == 0) throw EWriteError();
    data += n;
    size -= n;
  }
}

void TAtomicFileWriter::WriteAt(long long offset, const char* data, std::size_t size) {
  if (FFd < 0) throw EWriteError();
  const HANDLE h = HandleOf(FFd);
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    DWORD n = 0;
    if (!::WriteFile(h, data, static_cast<DWORD>(std::min(size, kLargestRead)), &n, &at))
      throw EWriteError::WithReason(win32::ErrorText(::GetLastError()));
    if (n == 0) throw EWriteError();
    data += n;
    size -= n;
    offset += n;
  }
}

void TAtomicFileWriter::Commit() {
  if (FFd < 0 || FCommitted) throw EWriteError();
  // On disk before the name points to it: a power cut after the replacement must not leave an
  // empty or partial file under the old name.
  if (DiskCalls().Sync(FFd) != 0) throw EWriteError::WithReason(win32::ErrorText(::GetLastError()));
  BY_HANDLE_FILE_INFORMATION written;
  if (!::GetFileInformationByHandle(HandleOf(FFd), &written)) throw EWriteError();
  const int fd = FFd;
  FFd = -1;
  // The close can report a write error that the system deferred (network folders).
  if (DiskCalls().Close(fd) != 0) throw EWriteError::WithReason(win32::ErrorText(::GetLastError()));

  // Complete now: so named, a leftover of this save is one that may be put back.
  const std::string done = FTemp.substr(0, FTemp.size() - 4) + ".neu";
  {
    const auto from = WithItsFolder(WidePath(FTemp));
    const auto to = WithItsFolder(WidePath(done));
    if (!from || !to || !::MoveFileExW(from->c_str(), to->c_str(), MOVEFILE_WRITE_THROUGH))
      ThrowCannotCreate(FPath, ::GetLastError());
  }
  FTemp = done;

  // Right before the replacement: nothing but the rename lies between the two.
  if (FClaim) FClaim->Check(FTarget, FPath);
  // The rename either replaced the name or left it as it was: a failure leaves the old file.
  if (DiskCalls().Rename(FTemp.c_str(), FTarget.c_str()) != 0)
    ThrowCannotCreate(FPath, ::GetLastError());
  FCommitted = true;
  FTemp.clear();
  if (FClaim) {
    TFileClaim renewed;
    renewed.FPath = FClaim->Path();
    // The rename keeps the new file's index; its times and size are as written.
    renewed.FIdentity = IdentityOfPath(FTarget).value_or(IdentityOf(written));
    renewed.FHolds = true;
    *FClaim = std::move(renewed);
  }
}

void WriteFileAtomically(const std::string& path, std::string_view data) {
  TAtomicFileWriter writer(path);
  writer.Write(data.data(), data.size());
  writer.Commit();
}

}  // namespace fw
