/*
 * Replaces each argument that has a wildcard in its last path part by the matching names of that
 * folder, in sorted order. Other arguments, and those that match nothing, are passed on as typed,
 * and the order of the arguments is kept.
 */
#include <windows.h>

#include <algorithm>

#include "framework/core/Win32Text_win.h"
#include "framework/core/Wildcards.h"

namespace fw {

namespace {

void Expand(const std::string& arg, std::vector<std::string>& out) {
  // ":" cuts too, so "c:*.dxf" gives folder "c:" and pattern "*.dxf".
  const std::size_t cut = arg.find_last_of("\\/:");
  const std::string folder = cut == std::string::npos ? "" : arg.substr(0, cut + 1);
  const std::string pattern = arg.substr(folder.size());
  // Wildcards in the folder part are not expanded: "a*\b*.txt" stays as typed.
  if (pattern.find_first_of("*?") == std::string::npos ||
      folder.find_first_of("*?") != std::string::npos) {
    out.push_back(arg);
    return;
  }
  const auto wide = win32::Utf8ToWide(folder + "*");
  WIN32_FIND_DATAW found;
  // The folder is listed whole and matched here: the system's own matching also looks at the
  // short 8.3 names, so that "*.dxf" would take "teil.dxf1".
  HANDLE search =
      wide ? ::FindFirstFileW(win32::LongPathForm(*wide).c_str(), &found) : INVALID_HANDLE_VALUE;
  std::vector<std::string> names;
  if (search != INVALID_HANDLE_VALUE) {
    // The pattern holds a wildcard here, so it is not empty and has a first character.
    const bool hiddenToo = pattern[0] == '.';
    do {
      const std::string name = win32::WideToUtf8(found.cFileName);
      if (name == "." || name == "..") continue;
      const bool hidden = name[0] == '.' || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
      if ((hiddenToo || !hidden) && WildcardMatch(pattern, name)) names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  if (names.empty()) {
    out.push_back(arg);
    return;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) out.push_back(folder + name);
}

}  // namespace

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& args) {
  std::vector<std::string> out;
  for (const std::string& arg : args) Expand(arg, out);
  return out;
}

}  // namespace fw
