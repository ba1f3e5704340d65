#include "settings/RegKeyPath.h"

#include "framework/core/ExecutablePath.h"

#include <string>

std::string RegKeyPath = "\\Software\\Vardel";

std::string FileBaseName(std::string_view path) {
  const auto sep = path.find_last_of("\\:/");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  const auto dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

void InitRegKeyPath() {
  RegKeyPath = "\\Software\\Vardel\\" + FileBaseName(fw::RunningExecutablePath());
}
