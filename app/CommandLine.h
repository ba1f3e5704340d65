// The window program's two views of its command line.
//
// Both return a fresh list in command-line order (not sorted, duplicates kept) that the caller
// owns. Arguments come from fw::ParamStr(1..ParamCount()), exactly as the system split them, and
// are taken by the rules of ArgRules.h.
#pragma once

#include "app/ArgRules.h"

// Every argument after the program path, trimmed (TakeArg).
TArgList CommandLineArgs();

// CommandLineArgs without the option arguments.
TArgList FileArgs();
