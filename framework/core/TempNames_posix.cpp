// What a Linux folder's names may hold: bytes, as many as pathconf says.
#include <unistd.h>

#include "framework/core/FileIOSystem.h"
#include "framework/core/Utf8Cut.h"

namespace fw::sys {

unsigned long ProcessId() noexcept { return static_cast<unsigned long>(::getpid()); }

long LongestName(const std::string& folder) {
  long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? n : 255;
}

std::size_t NameLength(std::string_view name) { return name.size(); }

std::string CutName(const std::string& name, std::size_t room) {
  return name.substr(0, Utf8CutAt(name, room));
}

}  // namespace fw::sys
