// What the Windows files of FileIO.h share among themselves (FileIOSystem_win.cpp defines it).
// Inside framework/core only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "framework/core/FileIO.h"

namespace fw {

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

[[noreturn]] void ThrowCannotOpen(const std::string& path, DWORD err);
[[noreturn]] void ThrowCannotCreate(const std::string& path, DWORD err);

// The path as the Win32 calls want it; nothing when it is not valid UTF-8.
std::optional<std::wstring> WidePath(const std::string& path);
// The path with its folder: a bare file name, and one with "/" in it, name the same file to every
// call then.
std::optional<std::wstring> WithItsFolder(std::optional<std::wstring> path);

TFileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info);
std::optional<TFileIdentity> IdentityOfPath(const std::string& path);

// ReadFile and WriteFile take a 32-bit count; pieces stay well below it.
inline constexpr std::size_t kLargestRead = std::size_t{1} << 30;

}  // namespace fw
