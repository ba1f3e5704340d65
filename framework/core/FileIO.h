// Whole-file reading and atomic file replacement: the contract for both systems.
//
// Reading takes a file in one piece. Writing never touches the file it replaces until the very
// end: the data goes to a new temporary file in the same folder, which is flushed to disk and then
// takes the target's name in one rename. A save that fails at any point therefore leaves the old
// file exactly as it was and no temporary file behind.
//
// Errors: a file that cannot be read raises EFOpenError ("Datei %s kann nicht geöffnet werden.
// %s"); a temporary file that cannot be created or a rename that fails raises EFCreateError
// ("Datei "%s" kann nicht erstellt werden. %s"), an existing file that may not be written
// EFCreateError::ReadOnlyFile ("... Die Datei ist schreibgeschützt"); a write, flush or close of
// the new file that fails raises EWriteError with the system's reason ("Stream-Schreibfehler. No
// space left on device"). The path in a message is the path as the caller gave it; the system's
// reason is its own text (on Windows in German where the system has it).
//
// Paths are UTF-8 on both systems. On Windows they become UTF-16 only for the call: a path that
// is not valid UTF-8 names no file and is refused; "\", "/" and a drive's ":" all end a folder
// part, and a long absolute path is passed in its "\\?\" form, so that MAX_PATH is no limit.
//
// Where the systems differ, the text below says so. Windows has no read lease, so a program that
// opens the file for writing after our read and has not written yet goes unnoticed there; symbolic
// links and junctions are not followed to their target (Windows replaces the link's own entry);
// there is no file size signal to switch off; and Windows has no call that swaps two names, so the
// identity check stands right before the rename that replaces the name.
//
// Where each part lives (one concept a file; unsuffixed files are shared):
//   FileRead*.cpp        the reads (ReadFileBuffer, ReadWholeFile)
//   FileClaim*.cpp       claims and, on Linux, their read leases
//   TempNames*.cpp       the temporary files' names, how a leftover is known by its name
//   LeftoverSweep*.cpp   removing dead writers' leftovers, TLeftoverSweep, RestoreInterruptedSave
//   Writeback_posix.cpp  the writeback of a large save on a helper thread (Linux)
//   AtomicWriter*.cpp    TAtomicFileWriter, each system's order of steps
//   FileIOSystem*.cpp    the small system calls the shared files are written over (FileIOSystem.h)
// The test seams (the system calls a test may watch or make fail) are in FileIOSeams.h.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fw {

// The system's side of reads and claims (FileIOSystem.h): it fills a buffer and a claim.
struct TFileAccess;

// Reads the whole file. A missing file, a directory or an unreadable file raises EFOpenError
// with the system's text for the error.
std::string ReadWholeFile(const std::string& path);

// Sees the pieces of a file as ReadFileBuffer reads them (below).
using TPieceObserver = std::function<void(const char* piece, std::size_t size)>;

class TFileClaim;

// The same, into a buffer that is not zero-filled first (for large files). Size() bytes are
// valid; the buffer owns them.
class TFileBuffer {
 public:
  TFileBuffer() = default;
  const char* Data() const noexcept { return FData.get(); }
  char* Data() noexcept { return FData.get(); }
  std::size_t Size() const noexcept { return FSize; }

 private:
  friend struct TFileAccess;
  std::unique_ptr<char[]> FData;
  std::size_t FSize = 0;
};

TFileBuffer ReadFileBuffer(const std::string& path);

// The same, handing every piece to onPiece as soon as it is in the buffer, in file order and
// while it is still in the processor's cache: a caller that makes one pass over the whole file
// anyway (the pair list counts line ends) saves reading it back from memory. The pieces cover
// the file exactly; each pointer is valid only during its call. An error raised by onPiece
// passes through.
//
// With a claim, the read also records what the file is (see TFileClaim) for a later
// replacement of it. A file another process has open for writing is then not read at all:
// EFileInUseError::BeingWritten.
TFileBuffer ReadFileBuffer(const std::string& path, const TPieceObserver& onPiece,
                           TFileClaim* claim = nullptr);

// The same without an observer, on up to threads threads at once, as ThreadsForSize gives them
// for the file's size (Parallel.h): each reads parts of the file by position into the same parts
// of the buffer, so that the copying and the first touch of the buffer's pages are shared out. A
// file that is not a regular one, or that turns out shorter or longer than it was when opened,
// is read again from its start on one thread. On Windows each part reads through a handle of its
// own onto the same file (reads through one handle are taken one at a time).
TFileBuffer ReadFileBuffer(const std::string& path, TFileClaim* claim, int threads,
                           std::size_t bytesPerThread);

// What tells one state of a file from another: another file under the name (device and inode),
// or the same file written (size, modification time to the nanosecond).
struct TFileIdentity {
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
  long long Size = -1;
  long long ModifiedSeconds = 0;
  long ModifiedNanoseconds = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// A file as it was read, so that replacing it can make sure nobody changed it meanwhile. It holds
// the file's identity and, where the system grants one, a read lease: the kernel grants it only
// while no one has the file open for writing and tells us when someone opens it for writing
// later. The lease is let go at once then (the other program waits until we do), and the
// claim counts as broken. Where no lease can be had (a file of another owner, a network file
// system, Windows), the identity alone shows a change, though not a writer that has not written
// yet. On Windows the identity is the file's volume and file index, size and last write time,
// and a read with a claim opens the file without letting others write, so that a file another
// program has open for writing is not read (EFileInUseError::BeingWritten) there either.
//
// On Linux the lease break arrives as a signal (SIGRTMIN + 4, and SIGIO when the kernel's queue
// of real-time signals is full) with a handler that only gives up broken leases. A program that
// already uses SIGRTMIN + 4 for something else gets no leases.
class TFileClaim {
 public:
  TFileClaim() = default;
  TFileClaim(TFileClaim&& other) noexcept;
  TFileClaim& operator=(TFileClaim&& other) noexcept;
  TFileClaim(const TFileClaim&) = delete;
  TFileClaim& operator=(const TFileClaim&) = delete;
  ~TFileClaim() { Release(); }

  // Whether the claim is on a file; the path is the one as it was read.
  bool Holds() const noexcept { return FHolds; }
  const std::string& Path() const noexcept { return FPath; }
  const TFileIdentity& Identity() const noexcept { return FIdentity; }
  // Whether a lease is held and nobody has broken it.
  bool HasLease() const noexcept;

  // Raises EFileInUseError::ChangedMeanwhile (with shownPath) when the file at target is no
  // longer the file as claimed, or when someone opened it for writing since.
  void Check(const std::string& target, const std::string& shownPath) const;

  // Gives up the lease and forgets the file.
  void Release() noexcept;

 private:
  friend struct TFileAccess;
  friend class TAtomicFileWriter;

  std::string FPath;
  TFileIdentity FIdentity;
  int FLease = -1;  // the system's hold of the lease (Linux: a read-only descriptor), or -1
  bool FHolds = false;
};

// Replaces one file atomically. Construction creates the temporary file; Write appends to it
// (unbuffered: callers that write small pieces should gather them first); Commit flushes it and
// puts it in place of the target. On Linux, from a few megabytes on, a helper thread starts the
// writeback of what is written while the caller goes on; Commit's flush still waits for all of it
// and raises any error of it (and of the close after it), before anything is renamed. Without a
// successful Commit the destructor removes the temporary file, so an exception anywhere on the way
// leaves the target untouched.
//
// The name always holds either the old file or the complete new one, also when the process is
// killed at any point of the save: the new file takes the name in one rename. On Linux that rename
// swaps the two names (renameat2 with RENAME_EXCHANGE), so that what came out can be looked at:
// when a claim is given and what came out is not the claimed file (another program renamed its own
// save over the target after the check), the names are swapped back and the save is refused. Where
// the file system cannot swap names, a rename that replaces follows the check, as on Windows (where
// MoveFileExW replaces the name in one step). The window left for another program's save to be
// replaced unseen is then the moment between the check and the rename.
//
// The new file keeps the permission bits of the file it replaces (on Windows its attributes,
// access list and creation time), and its owner and group as far as the caller may set them (root keeps both; another user keeps the group when a member
// of it); a new file gets 0666 less the umask. A file the caller may not write is refused like a
// direct open for writing would be. When the path is a symbolic link, the file it finally points
// to is replaced and the link stays. The rename gives the name a new file: other hard links to
// the old one keep the old content. SIGXFSZ is ignored from the first writer on, so that writing
// beyond the file size limit fails with EFBIG (raised as EWriteError, "File too large") instead of
// killing the process.
//
// The temporary file is named ".<name>.<pid>.<n>.<8 hex digits>.tmp" beside the target, with
// the name cut short (at a character boundary) where the whole would exceed the folder's
// longest name (on Windows: 255 UTF-16 units, not cutting a surrogate pair). Once its content is on disk (after the flush, before it takes the target's name)
// it is renamed to the same name ending in ".neu" instead of ".tmp": a leftover so named holds a
// complete file, one ending in ".tmp" perhaps only part of one. (A swap of names leaves the old
// file under the ".neu" name for the moment until it is removed; it is complete too.) The writer
// holds an flock on its file until it is in place; a leftover whose lock can be taken was left by
// a writer that died. (On Windows the writer opens its file without sharing, so a live writer's
// file cannot be deleted, and a leftover that can be deleted was left by a writer that died.) Each new writer for the same target removes those, but only while the
// target's name holds a file: the only copy of a drawing is never removed. Where the name holds
// nothing, RestoreInterruptedSave puts the newest complete leftover back.
//
// With a claim on the target (see TFileClaim), Commit checks it just before the rename and
// raises EFileInUseError::ChangedMeanwhile instead of replacing a file someone changed; after
// the rename the claim is on the new file.
class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(const std::string& path, TFileClaim* claim = nullptr);
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
  ~TAtomicFileWriter();

  void Write(const char* data, std::size_t size);
  // Writes at a position of the new file instead of its end, for writers that fill pieces of
  // it on several threads: calls for pieces that do not overlap may run at the same time (but
  // not beside Write). The pieces must cover the file without gaps by the time Commit runs. A
  // call whose piece reaches into the next 4 MiB of the file starts the writeback of the 4 MiB
  // blocks it reached past.
  void WriteAt(long long offset, const char* data, std::size_t size);
  void Commit();

  // The file that Commit replaces (the path with its symbolic links resolved).
  const std::string& TargetPath() const noexcept { return FTarget; }
  const std::string& TempPath() const noexcept { return FTemp; }

 private:
  void Discard() noexcept;

  // The system's open files of the save (AtomicWriter_posix.cpp, AtomicWriter_win.cpp).
  struct TSystemFiles;

  std::string FPath;    // as given, for messages
  std::string FTarget;  // symbolic links resolved
  std::string FTemp;
  TFileClaim* FClaim;
  std::unique_ptr<TSystemFiles> FFiles;
  bool FCommitted = false;
};

void WriteFileAtomically(const std::string& path, std::string_view data);

// Many saves into the same folders, as a batch makes them. Each writer removes the leftovers of
// writers that died for its target, which means looking through the target's folder; while a
// sweep exists, the writers of this process list each folder only once (at its first save) and
// remember the leftovers they found there, so that n saves into one folder cost O(n) and not
// O(n^2). Leftovers that other programs leave while the sweep lasts are removed by a later save
// after it. Sweeps may overlap; they end with the last one.
class TLeftoverSweep {
 public:
  TLeftoverSweep();
  TLeftoverSweep(const TLeftoverSweep&) = delete;
  TLeftoverSweep& operator=(const TLeftoverSweep&) = delete;
  ~TLeftoverSweep();
};

// How often this process has listed a folder for leftovers (for tests).
std::size_t LeftoverListings() noexcept;

// Where the file at path (its symbolic links followed) is missing and a save of it that was cut
// short left a complete file (a leftover ending in ".neu", of a writer that is gone), puts the
// newest such file back under the name and returns true; false when the name holds a file or
// nothing complete is left. Never replaces a file. Errors of the system make it return false.
bool RestoreInterruptedSave(const std::string& path) noexcept;

// The status text of a run that found its drawing missing and put it back so.
inline constexpr const char* kRestoredText =
    "Datei nach unterbrochener Speicherung wiederhergestellt";

}  // namespace fw
