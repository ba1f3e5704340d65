/*
 * Hands the arguments back unchanged: a POSIX shell normally expands wildcards itself.
 */
#include "framework/core/Wildcards.h"

namespace fw {

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& args) { return args; }

}  // namespace fw
