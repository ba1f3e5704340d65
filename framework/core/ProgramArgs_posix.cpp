/*
 * Copies argv into owned strings, a null entry becoming an empty one so that indexes keep
 * matching.
 */
#include "framework/core/ProgramArgs.h"

namespace fw {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  return args;
}

bool IsOptionLead(char c) noexcept { return c == '-'; }

}  // namespace fw
