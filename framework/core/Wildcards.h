// File-name patterns in a program's arguments.
//
// On Linux the shell has expanded "*" and "?" before the program starts, so the arguments are
// returned as they are. On Windows the shell (cmd.exe) leaves that to the program: an argument
// whose last component holds "*" or "?" becomes the names in its folder that match it, without
// regard to case, sorted by name, each joined to the argument's folder part as written. Hidden
// names (the hidden attribute, or a name beginning with ".") match only a pattern that itself
// begins with ".". A pattern that matches nothing stays as it is, so the program reports it like
// any name that does not exist. Windows names cannot hold "*" or "?", so no name is mistaken
// for a pattern.
#pragma once

#include <string>
#include <vector>

namespace fw {

std::vector<std::string> ExpandWildcards(const std::vector<std::string>& args);

// Whether name matches pattern ("*" any run of characters, "?" one character; UTF-8 characters
// count as one; ASCII letters compare without regard to case). The rule ExpandWildcards uses.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace fw
