// UTF-8 checks and the UTF-8 <-> UTF-16LE conversions the export format's hex forms of texts use.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fw::utf {

bool IsValidUtf8(std::string_view s);
// Number of UTF-16 code units the (valid) UTF-8 text takes.
size_t Utf16Length(std::string_view utf8);
// Valid UTF-8 in, UTF-16LE bytes out.
std::string Utf8ToUtf16Le(std::string_view utf8);
// Nothing when the bytes are not well-formed UTF-16LE (odd length, lone surrogate).
std::optional<std::string> Utf16LeToUtf8(std::string_view utf16le);

}  // namespace fw::utf
