#include "app/ArgRules.h"

#include "app/DxfPath.h"
#include "framework/core/ProgramArgs.h"

std::string_view TrimControlAndBlanks(std::string_view arg) {
  // Bytes compared unsigned: UTF-8 lead bytes are above 127 and must survive.
  auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0;
  while (first < arg.size() && isSpace(arg[first])) ++first;
  std::size_t last = arg.size();
  while (last > first && isSpace(arg[last - 1])) --last;
  return arg.substr(first, last - first);
}

std::string TakeArg(std::string_view arg) {
  const std::string_view trimmed = TrimControlAndBlanks(arg);
  if (trimmed.size() != arg.size()) {
    std::string given(arg);
    if (IsExistingFileOrFolder(given)) return given;
  }
  return std::string(trimmed);
}

bool IsOptionArg(std::string_view arg) { return !arg.empty() && fw::IsOptionLead(arg.front()); }

TArgList TakeArgs(const TArgList& raw) {
  TArgList args;
  args.reserve(raw.size());
  for (const std::string& a : raw) args.push_back(TakeArg(a));
  return args;
}

TArgList FileArgsOf(const TArgList& raw) {
  TArgList args = TakeArgs(raw);
  std::erase_if(args, [](const std::string& a) { return IsOptionArg(a); });
  return args;
}
