// How the program reads its arguments, on plain argument lists (no window, no framework): the
// window program and the batch command share these rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TArgList = std::vector<std::string>;

// All leading and trailing characters of code 32 or less removed.
std::string_view TrimControlAndBlanks(std::string_view arg);

// One argument as the program takes it: trimmed, unless the argument exactly as given names an
// existing regular file or folder. On Linux blanks around a name are part of it, so "tw.dxf "
// must not quietly become its neighbour "tw.dxf", nor the folder "Zeichnungen " the folder
// "Zeichnungen" (the batch command converts folders; the window program refuses one).
std::string TakeArg(std::string_view arg);

// Whether an argument is an option. Only "-" marks one on Linux, where every absolute path begins
// with "/"; Windows builds also take "/" as the option mark.
bool IsOptionArg(std::string_view arg);

// The arguments as taken (TakeArg), in order, duplicates kept.
TArgList TakeArgs(const TArgList& raw);

// The same without the option arguments. An argument that is empty after trimming stays (it names
// no file, so a run on it reports the file as missing).
TArgList FileArgsOf(const TArgList& raw);
