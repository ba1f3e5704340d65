// The edge between our UTF-8 texts and the UTF-16 of the Win32 API, and the system's own error
// texts. Windows builds only.
//
// Everything inside the program is UTF-8; a text crosses into UTF-16 only on its way into a Win32
// call and comes back as UTF-8 at once, so that the rest of the code never sees a wide string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fw::win32 {

// Nothing when the bytes are not well-formed UTF-8: a path must never name a file other than the
// one it spells, which a replacement character would.
std::optional<std::wstring> Utf8ToWide(std::string_view utf8);

// UTF-16 that is not well-formed (a lone surrogate) comes out with U+FFFD in its place.
std::string WideToUtf8(std::wstring_view wide);

// A path in the form CreateFileW and friends accept at any length: a long absolute path gets the
// "\\?\" prefix (with "\" separators, as that form needs); anything shorter is passed as given.
std::wstring LongPathForm(const std::wstring& path);
// The path with its folder, as GetFullPathNameW makes it; nothing when that fails.
std::optional<std::wstring> FullPathName(const std::wstring& path);

// The system's text for a Win32 error code, in German when the system has German texts, else in
// the system's own language; without a trailing line break. An unknown code gives
// "Unbekannter Fehler <code>".
std::string ErrorText(unsigned long code);

}  // namespace fw::win32
