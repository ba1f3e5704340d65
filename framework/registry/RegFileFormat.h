// The registry export format ("Windows Registry Editor Version 5.00") for the current user's tree.
//
// The file is UTF-8 without a byte order mark and has CR LF line ends. Keys are written as
// [HKEY_CURRENT_USER\a\b] lines in tree order, every key (also one without values) so that empty
// keys survive; the root gets a line only when it holds values. Values:
//   "name"="text"       REG_SZ that the quoted form carries exactly (one terminating NUL, no NUL,
//                       CR or LF inside); \ and " are escaped as \\ and \"
//   dword:0000002a      REG_DWORD of 4 bytes
//   hex:01,02           REG_BINARY
//   hex(1):, hex(2):, hex(7):  REG_SZ that the quoted form cannot carry, REG_EXPAND_SZ and
//                       REG_MULTI_SZ, as UTF-16LE bytes, the way the registry itself keeps them
//   hex(N):             any other type N (hexadecimal), raw bytes
// @ stands for the default (unnamed) value. Long hex lists wrap with a trailing "\".
//
// Reading accepts what the writer produces, LF or CR LF line ends, a UTF-8 byte order mark,
// a file saved as UTF-16LE with its byte order mark, ";" comment lines and blank lines. It
// refuses (returns nothing) anything it cannot take in exactly, so that the caller never writes
// back a tree that silently lost part of the file, and any key deeper or name longer than the
// registry allows (RegTree.h). Both directions take time in proportion to the text and a constant
// amount of stack, however deep the keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/registry/RegTree.h"

namespace fw {

inline constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kRegRootName = "HKEY_CURRENT_USER";

std::string FormatRegFile(const TRegKey& root);
std::optional<TRegKey> ParseRegFile(std::string_view text);

}  // namespace fw
