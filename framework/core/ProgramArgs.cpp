#include "framework/core/ProgramArgs.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "framework/core/Win32Text.h"
#endif

namespace fw {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args;
#ifdef _WIN32
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) args.push_back(win32::WideToUtf8(wide[i]));
    ::LocalFree(wide);
    return args;
  }
#endif
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

}  // namespace fw
