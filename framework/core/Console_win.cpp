/*
 * Sends UTF-8 output to the standard handles in one of two ways, chosen anew by each WriteStd
 * call: a console gets the text converted to UTF-16, a file or pipe gets the bytes unchanged. Both
 * loops move on by what the system says it took, until nothing is left or a call fails.
 */
#include <windows.h>

#include "framework/core/Console.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

namespace {

HANDLE Handle(TStdChannel channel) {
  return ::GetStdHandle(channel == TStdChannel::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// GetConsoleMode succeeds only on console handles, which tells them from files and pipes; the mode
// itself is not used.
bool IsConsole(HANDLE h) {
  DWORD mode;
  return h != nullptr && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

void Fail(TWriteFailure& failure, DWORD err) {
  failure.Failed = true;
  // Windows can report a pipe whose reader is gone with either code.
  failure.Closed = err == ERROR_BROKEN_PIPE || err == ERROR_NO_DATA;
  failure.Text = win32::ErrorText(err);
}

// Bytes that are no UTF-8 become U+FFFD (no MB_ERR_INVALID_CHARS): shown, not lost silently.
std::wstring Utf8ToWideLossy(const char* data, std::size_t size) {
  if (size == 0) return std::wstring();
  // The first call only counts the UTF-16 units, the second fills a string of that size.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
  std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 0, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), wide.data(), n);
  return wide;
}

}  // namespace

void IgnoreClosedPipes() {}

bool IsTerminal(TStdChannel channel) { return IsConsole(Handle(channel)); }

bool WriteStd(TStdChannel channel, const char* data, std::size_t size, TWriteFailure& failure) {
  const HANDLE h = Handle(channel);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) {
    Fail(failure, ERROR_INVALID_HANDLE);
    return false;
  }
  if (IsConsole(h)) {
    const std::wstring wide = Utf8ToWideLossy(data, size);
    const wchar_t* p = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD written = 0;
      // Counted in UTF-16 units, not bytes: 40000 units are asked for as 16384, 16384 and 7232.
      const DWORD chunk = left > 16384 ? 16384 : static_cast<DWORD>(left);
      if (!::WriteConsoleW(h, p, chunk, &written, nullptr) || written == 0) {
        Fail(failure, ::GetLastError());
        return false;
      }
      p += written;
      left -= written;
    }
    return true;
  }
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (!::WriteFile(h, data, chunk, &written, nullptr) || written == 0) {
      Fail(failure, written == 0 && ::GetLastError() == ERROR_SUCCESS ? ERROR_HANDLE_DISK_FULL
                                                                      : ::GetLastError());
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace fw
