// TAtomicFileWriter on Windows: the order of a save's steps and checks (FileIO.h says what each
// promises). The new file takes the old one's attributes, owner and group (as far as the user may
// set them), access list and creation time from the start; it is flushed (FlushFileBuffers),
// renamed to its ".neu" name and put in place with one rename that replaces the name (MoveFileExW
// with MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH), so that the name holds the old file
// or the new one at every moment. Not ReplaceFileW: it moves the old file aside and the new one
// in, two steps with no file under the name between them. A rename that fails is reported;
// nothing replaces the name without the check before it. The temporary file is opened without
// sharing, so nobody else can open it, and a live writer's file cannot be deleted.
#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <utility>

#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"
#include "framework/core/FileIOSystem.h"
#include "framework/core/FileIO_win.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

struct TAtomicFileWriter::TSystemFiles {
  HANDLE File = INVALID_HANDLE_VALUE;  // the new file, written without sharing
};

namespace {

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

// Writes all of data: at the file's end where offset is below 0, else from offset on.
void WriteAll(HANDLE h, const char* data, std::size_t size, long long offset) {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset));
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    DWORD n = 0;
    if (!::WriteFile(h, data, static_cast<DWORD>(std::min(size, kLargestRead)), &n,
                     offset < 0 ? nullptr : &at))
      throw EWriteError::WithReason(win32::ErrorText(::GetLastError()));
    if (n == 0) throw EWriteError();
    data += n;
    size -= n;
    if (offset >= 0) offset += n;
  }
}

}  // namespace

TAtomicFileWriter::TAtomicFileWriter(const std::string& path, TFileClaim* claim)
    : FPath(path), FTarget(path), FClaim(claim), FFiles(std::make_unique<TSystemFiles>()) {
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

  const std::string folder = sys::FolderOf(FTarget);
  const std::string base = sys::BaseNameOf(FTarget);
  const long longestName = sys::LongestName(folder);
  RemoveLeftovers(FTarget);
  for (int attempt = 0;; ++attempt) {
    FTemp = sys::InFolder(folder, TempName(base, UniqueSuffix(), longestName));
    const auto temp = WidePath(FTemp);
    if (!temp) {
      FTemp.clear();
      ThrowCannotCreate(path, ERROR_NO_UNICODE_TRANSLATION);
    }
    // No sharing: nobody else sees the file until it is complete and in place.
    HANDLE h = ::CreateFileW(temp->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      FFiles->File = h;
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
  if (FFiles->File != INVALID_HANDLE_VALUE) {
    ::CloseHandle(FFiles->File);
    FFiles->File = INVALID_HANDLE_VALUE;
  }
  if (!FTemp.empty()) {
    if (auto temp = WidePath(FTemp)) ::DeleteFileW(temp->c_str());
    FTemp.clear();
  }
}

void TAtomicFileWriter::Write(const char* data, std::size_t size) {
  if (FFiles->File == INVALID_HANDLE_VALUE) throw EWriteError();
  WriteAll(FFiles->File, data, size, -1);
}

void TAtomicFileWriter::WriteAt(long long offset, const char* data, std::size_t size) {
  if (FFiles->File == INVALID_HANDLE_VALUE) throw EWriteError();
  WriteAll(FFiles->File, data, size, offset);
}

void TAtomicFileWriter::Commit() {
  if (FFiles->File == INVALID_HANDLE_VALUE || FCommitted) throw EWriteError();
  // On disk before the name points to it: a power cut after the replacement must not leave an
  // empty or partial file under the old name.
  if (DiskCalls().Sync(FFiles->File) != 0)
    throw EWriteError::WithReason(win32::ErrorText(::GetLastError()));
  BY_HANDLE_FILE_INFORMATION written;
  if (!::GetFileInformationByHandle(FFiles->File, &written)) throw EWriteError();
  const HANDLE file = std::exchange(FFiles->File, INVALID_HANDLE_VALUE);
  // The close can report a write error that the system deferred (network folders).
  if (DiskCalls().Close(file) != 0)
    throw EWriteError::WithReason(win32::ErrorText(::GetLastError()));

  // Complete now: so named, a leftover of this save is one that may be put back.
  const std::string done = DoneName(FTemp);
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
    // The rename keeps the new file's index; its times and size are as written.
    TFileAccess::Hold(renewed, FClaim->Path(),
                      IdentityOfPath(FTarget).value_or(IdentityOf(written)), -1);
    *FClaim = std::move(renewed);
  }
}

}  // namespace fw
