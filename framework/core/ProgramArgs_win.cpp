#include <windows.h>
#include <shellapi.h>

#include "framework/core/ProgramArgs.h"
#include "framework/core/Win32Text_win.h"

namespace fw {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args;
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) args.push_back(win32::WideToUtf8(wide[i]));
    ::LocalFree(wide);
    return args;
  }
  // No command line to be had: the C runtime's, as it is.
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

bool IsOptionLead(char c) noexcept { return c == '-' || c == '/'; }

}  // namespace fw
