// The program's two views of its command line.
//
// Both return a fresh list in command-line order (not sorted, duplicates kept) that the caller
// owns. Arguments come from fw::ParamStr(1..ParamCount()), exactly as the system split them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TArgList = std::vector<std::string>;

// Every argument after the program path, with all leading and trailing characters of code 32 or
// less removed.
TArgList CommandLineArgs();

// CommandLineArgs without the option arguments. An argument that is empty after trimming stays in
// the list (it names no file, so a run on it reports the file as missing).
TArgList FileArgs();

// The trimming rule of CommandLineArgs on one argument.
std::string_view TrimControlAndBlanks(std::string_view arg);

// Whether an argument is an option. Only "-" marks one on Linux, where every absolute path begins
// with "/"; Windows builds also take "/" as the option mark.
bool IsOptionArg(std::string_view arg);
