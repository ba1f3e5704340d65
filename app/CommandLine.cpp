#include "app/CommandLine.h"

#include "framework/gui/Application.h"

namespace {

TArgList RawArgs() {
  TArgList raw;
  const int n = fw::ParamCount();
  raw.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) raw.push_back(fw::ParamStr(i));
  return raw;
}

}  // namespace

TArgList CommandLineArgs() { return TakeArgs(RawArgs()); }

TArgList FileArgs() { return FileArgsOf(RawArgs()); }
