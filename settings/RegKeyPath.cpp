#include "settings/RegKeyPath.h"

#include <unistd.h>

#include <climits>
#include <string>

std::string RegKeyPath = "\\Software\\Vardel";

std::string FileBaseName(std::string_view path) {
  const auto sep = path.find_last_of("\\:/");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  const auto dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

namespace {

std::string RunningExecutablePath() {
  // readlink does not terminate and truncates silently, so grow until the result fits.
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

void InitRegKeyPath() {
  RegKeyPath = "\\Software\\Vardel\\" + FileBaseName(RunningExecutablePath());
}
