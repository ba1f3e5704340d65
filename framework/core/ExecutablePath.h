// The full path of the running program's executable, as UTF-8: /proc/self/exe on Linux,
// GetModuleFileNameW on Windows. Empty when the system cannot tell it.
#pragma once

#include <string>

namespace fw {

std::string RunningExecutablePath();

}  // namespace fw
