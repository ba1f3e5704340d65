// How many files this process may have open at once, and how many it has open now: what a
// program that opens files on many threads needs to know to stay within the limit.
#pragma once

namespace fw {

// Limit is -1 where the system sets none that a program can ask for (Windows: the C runtime's
// limit does not bind the system's handles), and Open is then 0.
struct TOpenFiles {
  long Limit = -1;
  long Open = 0;
};

// Linux: the soft RLIMIT_NOFILE (none when unlimited) and the entries of /proc/self/fd (3 where
// that cannot be listed).
TOpenFiles OwnOpenFiles();

}  // namespace fw
