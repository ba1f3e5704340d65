// Mapping a fresh buffer's pages before it is filled.
//
// A large buffer that is filled right after its allocation takes one page fault per page on first
// touch. PrefaultPages maps them all in one system call instead (BENCHMARKS.md has what it saves
// on a large drawing). It is only a hint: a kernel without it (Linux before 5.14, other
// systems) leaves the faults as they were; the content is unchanged either way. Only the whole
// pages inside the buffer are touched, since its first and last page may hold other data.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace fw {

inline void PrefaultPages(void* data, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (size < (std::size_t{1} << 20)) return;  // a few faults cost less than the call
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const std::uintptr_t page = pageSize > 0 ? static_cast<std::uintptr_t>(pageSize) : 4096;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace fw
