// The small system calls that the shared parts of FileIO.h are written over: declared once here,
// each system's in its own files (FileIOSystem_posix.cpp and FileIOSystem_win.cpp, and the
// _posix/_win files of each concept). Inside framework/core only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"

namespace fw {

// What the system's side fills in a buffer and a claim.
struct TFileAccess {
  static std::unique_ptr<char[]>& Data(TFileBuffer& buffer) noexcept { return buffer.FData; }
  static std::size_t& Size(TFileBuffer& buffer) noexcept { return buffer.FSize; }
  static int& Lease(TFileClaim& claim) noexcept { return claim.FLease; }
  // The claim is on the file at path (as read), in the state identity, with the lease held by
  // lease (or -1).
  static void Hold(TFileClaim& claim, const std::string& path, const TFileIdentity& identity,
                   int lease) {
    claim.FPath = path;
    claim.FIdentity = identity;
    claim.FLease = lease;
    claim.FHolds = true;
  }
};

namespace sys {

// ---- Reads (FileRead.cpp)

// One read of up to size bytes from where the file stands: how many were read, 0 at its end. A
// failed read raises EFOpenError for path.
std::size_t ReadSome(TSystemFile file, char* data, std::size_t size, const std::string& path);

// ---- Paths (FileIOSystem_*.cpp)

// The folder of a path as the system's calls take it back (Linux: "." for a bare name; Windows:
// everything up to and including the last "\", "/" or ":", "" for a bare name), and its last
// component.
std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);
// A name in a folder as FolderOf gave it.
std::string InFolder(const std::string& folder, std::string_view name);

// ---- Temporary names (TempNames_*.cpp)

unsigned long ProcessId() noexcept;
// The longest name the folder takes, in the units of NameLength.
long LongestName(const std::string& folder);
// A name's length as the folder counts it (Linux: bytes; Windows: UTF-16 units).
std::size_t NameLength(std::string_view name);
// The first room units of name, not cutting a character (Linux: a UTF-8 sequence; Windows: a
// surrogate pair) in two.
std::string CutName(const std::string& name, std::size_t room);

// ---- The leftover sweep (LeftoverSweep_*.cpp)

// What the sweep needs to know of the target it sweeps for (Linux: its owner).
struct TSweepTarget {
  unsigned long long Owner = 0;
};
// Whether the target's name holds a file (Linux: a regular one): only then is anything removed
// beside it, a leftover perhaps being the only copy of the drawing.
bool SweepTargetOf(const std::string& target, TSweepTarget& found);
// Every name in the folder that begins with "."; false when it cannot be looked through.
bool ListDotNames(const std::string& folder, std::vector<std::string>& names);
// Removes those of the leftovers named in the folder that writers which died left; the names
// that are gone (now or before) are taken out of names, those that stay (a live writer's file,
// one not ours to remove) are left in it.
void RemoveDeadLeftovers(const std::string& folder, std::vector<std::string>& names,
                         const TSweepTarget& target);

}  // namespace sys

// ---- Shared (TempNames.cpp, LeftoverSweep.cpp)

// A temporary file's name while it is written, and once its content is on disk; of the same
// length, so that a cut name is cut alike.
inline constexpr std::string_view kTempEnd = ".tmp";
inline constexpr std::string_view kDoneEnd = ".neu";
static_assert(kDoneEnd.size() == kTempEnd.size());

// ".<pid>.<n>.<8 hex digits>.tmp", new at every call.
std::string UniqueSuffix();
// ".<base><suffix>", the base cut short where the whole would exceed the folder's longest name.
std::string TempName(const std::string& base, const std::string& suffix, long longestName);
// The name part of a writer's temporary name (perhaps cut short); empty when it is no such name.
std::string_view TempNameBase(std::string_view name);
// Whether name is a writer's temporary name for a file named base.
bool IsTempNameOf(std::string_view name, const std::string& base, long longestName);
// The temporary path with its ending for a complete file.
std::string DoneName(const std::string& temp);

// Removes the writers' leftovers for target from its folder (see TLeftoverSweep).
void RemoveLeftovers(const std::string& target);

// Reads up to size bytes from where the file stands; returns how many were read (fewer only at
// the end of the file). With an observer the reads go piece by piece and each piece is shown to
// it right away. A failed read raises EFOpenError for path.
std::size_t ReadFully(TSystemFile file, char* data, std::size_t size, const std::string& path,
                      const TPieceObserver& onPiece);

// Reads the whole of an open file from where it stands: capacity is its size as the system told
// it (0 for none); a file that grew since, or has no size, is read on to its end.
TFileBuffer ReadOpenFile(TSystemFile file, std::size_t capacity, const std::string& path,
                         const TPieceObserver& onPiece);

// A reader of one part of a file: reads up to count bytes at offset into to and returns how many
// it read, 0 at the end of the file; a failed read raises EFOpenError.
using TPartReader = std::function<std::size_t(char* to, std::size_t count, long long offset)>;

// The read in parts: the size bytes of a file into data, cut on page bounds into
// threads * kPartsPerThread parts, each read by position on a thread that touches its pages
// first. openPart is called once on each part's thread and gives that part's reader (a system
// may give each part a handle of its own). False when a part found the file shorter than size.
bool ReadInParts(char* data, std::size_t size, int threads,
                 const std::function<TPartReader()>& openPart);

}  // namespace fw
