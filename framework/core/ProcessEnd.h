// The end of a program whose work is done: every file it wrote is complete and closed, and all
// that is left is giving its memory back. A Release build leaves that to the system, which takes
// a process's memory back at once, instead of freeing record after record and running the
// destructors of what it still holds. The sanitizer builds free everything as usual, so that
// their leak check at exit still sees every leak.
#pragma once

namespace fw {

// Whether this build leaves its memory to the system at the end (false in the sanitizer builds).
bool LeavesMemoryToSystem() noexcept;

// From this call on, MemoryLeftToSystem() says true in the builds that leave their memory to the
// system: the program's end is near, and what it frees from now on it may leave in place.
void LeaveMemoryToSystem() noexcept;
bool MemoryLeftToSystem() noexcept;

// In the builds that leave their memory to the system: flushes the C and C++ standard streams
// and ends the process with code at once, without destructors of static objects or exit
// handlers (Windows: ExitProcess). Elsewhere returns, and the caller ends as usual.
void EndProcess(int code);

}  // namespace fw
