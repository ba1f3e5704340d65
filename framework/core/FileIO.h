// Whole-file reading and atomic file replacement.
//
// Reading takes a file in one piece. Writing never touches the file it replaces until the very
// end: the data goes to a new temporary file in the same folder, which is flushed to disk and then
// renamed over the target in one step. A save that fails at any point therefore leaves the old
// file exactly as it was and no temporary file behind.
//
// Errors: a file that cannot be read raises EFOpenError ("Datei %s kann nicht geöffnet werden.
// %s"); a temporary file that cannot be created or a rename that fails raises EFCreateError
// ("Datei "%s" kann nicht erstellt werden. %s"); a write or flush that fails part-way raises
// EWriteError ("Stream-Schreibfehler"). The path in a message is the path as the caller gave it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fw {

// Reads the whole file. A missing file, a directory or an unreadable file raises EFOpenError
// with the system's text for the error.
std::string ReadWholeFile(const std::string& path);

// Sees the pieces of a file as ReadFileBuffer reads them (below).
using TPieceObserver = std::function<void(const char* piece, std::size_t size)>;

// The same, into a buffer that is not zero-filled first (for large files). Size() bytes are
// valid; the buffer owns them.
class TFileBuffer {
 public:
  TFileBuffer() = default;
  const char* Data() const noexcept { return FData.get(); }
  char* Data() noexcept { return FData.get(); }
  std::size_t Size() const noexcept { return FSize; }

 private:
  friend TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece);

// The same, handing every piece to onPiece as soon as it is in the buffer, in file order and
// while it is still in the processor's cache: a caller that makes one pass over the whole file
// anyway (the pair list counts line ends) saves reading it back from memory. The pieces cover
// the file exactly; each pointer is valid only during its call. An error raised by onPiece
// passes through.
TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece);
  std::unique_ptr<char[]> FData;
  std::size_t FSize = 0;
};

TFileBuffer ReadFileBuffer(const std::string& path);

// The same, handing every piece to onPiece as soon as it is in the buffer, in file order and
// while it is still in the processor's cache: a caller that makes one pass over the whole file
// anyway (the pair list counts line ends) saves reading it back from memory. The pieces cover
// the file exactly; each pointer is valid only during its call. An error raised by onPiece
// passes through.
TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece);

// Replaces one file atomically. Construction creates the temporary file; Write appends to it
// (unbuffered: callers that write small pieces should gather them first); Commit flushes it and
// renames it over the target. Without a successful Commit the destructor removes the temporary
// file, so an exception anywhere on the way leaves the target untouched.
//
// The new file keeps the permission bits of the file it replaces; a new file gets 0666 less the
// umask. A file the caller may not write is refused like a direct open for writing would be. When the path is a symbolic link, the file it finally points to is replaced and the
// link stays. SIGXFSZ is ignored from the first writer on, so that writing beyond the file size
// limit fails with EFBIG (raised as EWriteError) instead of killing the process.
class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(const std::string& path);
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
  ~TAtomicFileWriter();

  void Write(const char* data, std::size_t size);
  void Commit();

  // The file that Commit replaces (the path with its symbolic links resolved).
  const std::string& TargetPath() const noexcept { return FTarget; }
  const std::string& TempPath() const noexcept { return FTemp; }

 private:
  void Discard() noexcept;

  std::string FPath;    // as given, for messages
  std::string FTarget;  // symbolic links resolved
  std::string FTemp;
  int FFd = -1;
  bool FCommitted = false;
};

void WriteFileAtomically(const std::string& path, std::string_view data);

}  // namespace fw
