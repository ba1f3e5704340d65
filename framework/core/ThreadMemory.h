// Memory that outlives the work that needed it. By default glibc keeps three kinds: every thread
// that allocates gets a malloc arena of its own (64 MiB of address space, kept until the process
// ends), a finished thread's stack (8 MiB) stays mapped for the next thread, freed blocks at the
// end of the heap stay mapped too, and after a large block was freed, blocks up to its size
// come from the heap instead of mappings of their own. A program that converts one large drawing after another
// on helper threads thus holds more after each run than before it; under a limit on its address
// space (ulimit -v) a drawing that converts alone then fails for memory after others ran first.
// Elsewhere than glibc, and in the sanitizer builds (whose allocator is not glibc's), both calls
// do nothing.
#pragma once

#include <cstddef>

namespace fw {

// The stack of a thread started after KeepThreadMemorySmall: the helpers' work keeps no large
// data on the stack.
inline constexpr std::size_t kThreadStackBytes = std::size_t{1} << 20;

// From the first call on, every thread shares the process's one malloc arena, blocks from
// 128 KiB on always get mappings of their own, and threads started after it get stacks of
// kThreadStackBytes. Call it before the threads it is for are
// started; later calls change nothing.
void KeepThreadMemorySmall() noexcept;

// Gives the freed memory at the end of the heap back to the system.
void ReturnFreedMemory() noexcept;

}  // namespace fw
