// The system calls of FileIO.h that a test (or a benchmark) may watch or make fail: the steps that
// put a replacement on disk, and the positional read of a file read in parts. Each is called
// through the table, so that replacing an entry changes what the next save or read calls; put the
// saved table back afterwards.
#pragma once

#include <cstddef>

namespace fw {

// The system's own handle of an open file: a descriptor on Linux, a HANDLE on Windows.
#ifdef _WIN32
using TSystemFile = void*;
#else
using TSystemFile = int;
#endif

// Linux: renameat2 with RENAME_EXCHANGE. Windows has no such call: -1 with errno ENOSYS.
int ExchangeNames(const char* a, const char* b);
// close, or CloseHandle (the reason then in GetLastError).
int CloseFile(TSystemFile file);

// The steps of TAtomicFileWriter::Commit, each 0 or -1 with the system's reason (errno, on
// Windows GetLastError): Sync flushes the new file (fsync, FlushFileBuffers; on Linux also the
// folder after the rename), Rename puts it in place where no swap is made (rename, MoveFileExW),
// Exchange swaps the two names (Linux), Close closes the new file before it is renamed.
struct TDiskCalls {
  int (*Sync)(TSystemFile file);
  int (*Rename)(const char* from, const char* to);
  int (*Exchange)(const char* a, const char* b) = ExchangeNames;
  int (*Close)(TSystemFile file) = CloseFile;
};
TDiskCalls& DiskCalls() noexcept;

// The positional read of a file read in parts (ReadFileBuffer with threads), so that a test can
// change the file while it is being read. Returns the bytes read, 0 at the end, or -1 on an
// error (errno on Linux, as pread; GetLastError on Windows, whose read takes at most 4 GiB - 1 at a
// time).
struct TReadCalls {
  long long (*ReadAt)(TSystemFile file, char* data, std::size_t size, long long offset);
};
TReadCalls& ReadCalls() noexcept;

}  // namespace fw
