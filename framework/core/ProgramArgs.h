// The program's arguments as UTF-8 texts, exactly as the system split them.
//
// On Windows the C runtime's argv holds the arguments in the ANSI code page, which cannot carry
// every file name; the arguments are taken from the UTF-16 command line instead
// (GetCommandLineW, split by CommandLineToArgvW) and converted to UTF-8. Elsewhere they are argv
// as given. Element 0 is the program itself.
#pragma once

#include <string>
#include <vector>

namespace fw {

std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether an argument that begins with c is an option on this system. Only "-" marks one on
// Linux, where every absolute path begins with "/"; Windows also takes "/" as the option mark.
bool IsOptionLead(char c) noexcept;

}  // namespace fw
