/*
 * Judges a path by its text alone, without touching the disk: one function cuts out the extension,
 * the other compares it.
 */
#include "app/DxfPath.h"

std::string_view FileExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\:");
  // Folders go first, so their dots don't count: "a.dxf/b" has no extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasDxfExtension(std::string_view path) {
  const std::string_view ext = FileExtension(path);
  constexpr std::string_view kDxf = ".DXF";
  // Equal lengths keep kDxf[i] in range below.
  if (ext.size() != kDxf.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kDxf[i]) return false;
  }
  return true;
}
