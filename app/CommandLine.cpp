#include "app/CommandLine.h"

#include "framework/gui/Application.h"

std::string_view TrimControlAndBlanks(std::string_view arg) {
  // Bytes compared unsigned: UTF-8 lead bytes are above 127 and must survive.
  auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0;
  while (first < arg.size() && isSpace(arg[first])) ++first;
  std::size_t last = arg.size();
  while (last > first && isSpace(arg[last - 1])) --last;
  return arg.substr(first, last - first);
}

bool IsOptionArg(std::string_view arg) {
  if (arg.empty()) return false;
#ifdef _WIN32
  return arg.front() == '-' || arg.front() == '/';
#else
  return arg.front() == '-';
#endif
}

TArgList CommandLineArgs() {
  TArgList args;
  const int n = fw::ParamCount();
  args.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) args.emplace_back(TrimControlAndBlanks(fw::ParamStr(i)));
  return args;
}

TArgList FileArgs() {
  TArgList args = CommandLineArgs();
  std::erase_if(args, [](const std::string& a) { return IsOptionArg(a); });
  return args;
}
