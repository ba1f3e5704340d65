/*
 * Converts text between UTF-8 and UTF-16, lengthens paths that would exceed MAX_PATH, and fetches
 * system error texts. The conversions and FullPathName call the API twice, first for the size and
 * then to fill a string of that size. LongPathForm builds on FullPathName; ErrorText asks
 * SystemMessage for one language after another.
 */
#include "framework/core/Win32Text_win.h"

#include <windows.h>

#include <climits>

namespace fw::win32 {

std::optional<std::wstring> Utf8ToWide(std::string_view utf8) {
  // Handled apart, since the API returns 0 for a length of 0, which would read as a failure below.
  if (utf8.empty()) return std::wstring();
  if (utf8.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
  return wide;
}

std::string WideToUtf8(std::wstring_view wide) {
  // The API takes the length as an int. An empty result stands for failure as well as for empty
  // input.
  if (wide.empty() || wide.size() > static_cast<std::size_t>(INT_MAX)) return std::string();
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
  return utf8;
}

std::optional<std::wstring> FullPathName(const std::wstring& path) {
  // With no buffer the result counts the terminating null, in the second call it does not: "C:\a"
  // gives 5, then 4.
  DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::nullopt;
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  // A count that does not fit means the full path grew between the calls, as when the current
  // folder changed.
  if (n == 0 || n >= full.size()) return std::nullopt;
  full.resize(n);
  return full;
}

std::wstring LongPathForm(const std::wstring& path) {
  // Folders are limited to MAX_PATH - 12 in the plain form, files to MAX_PATH.
  if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\")) return path;
  const auto found = FullPathName(path);
  if (!found) return path;
  const std::wstring& full = *found;
  if (full.starts_with(L"\\\\?\\")) return full;
  // "\\server\share\x" becomes "\\?\UNC\server\share\x": substr(2) drops the two leading
  // backslashes.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

namespace {

std::optional<std::string> SystemMessage(DWORD code, DWORD language) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || !text) return std::nullopt;
  std::wstring_view view(text, n);
  while (!view.empty() && (view.back() == L'\r' || view.back() == L'\n' || view.back() == L' '))
    view.remove_suffix(1);
  // Copied out first, because view points into the buffer that LocalFree gives back.
  std::string result = WideToUtf8(view);
  ::LocalFree(text);
  if (result.empty()) return std::nullopt;
  return result;
}

}  // namespace

std::string ErrorText(unsigned long code) {
  if (auto german = SystemMessage(code, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN))) return *german;
  if (auto own = SystemMessage(code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT))) return *own;
  return "Unbekannter Fehler " + std::to_string(code);
}

}  // namespace fw::win32
