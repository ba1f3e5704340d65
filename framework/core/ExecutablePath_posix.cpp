#include <unistd.h>

#include <climits>

#include "framework/core/ExecutablePath.h"

namespace fw {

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

}  // namespace fw
