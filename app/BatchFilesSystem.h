// What the batch command's file collector (BatchFiles.cpp) asks of the system: what a path names
// and what a folder holds. BatchFiles_posix.cpp and BatchFiles_win.cpp answer. Inside app only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What tells files and folders apart however they are reached: device and inode on Linux, volume
// and file index on Windows.
using TBatchFileId = std::pair<unsigned long long, unsigned long long>;

struct TBatchEntry {
  bool Folder = false;
  TBatchFileId Id;
};

// What the path names, links followed; nothing when it names nothing that can be looked at.
std::optional<TBatchEntry> LookAtBatchPath(const std::string& path);

// The names of the folder's entries, hidden ones left out (a name beginning with "."; on Windows
// also the hidden attribute), in no particular order. False, with the reason in problem ("Ordner
// kann nicht gelesen werden. <the system's text>"), when it cannot be read.
bool ListBatchFolder(const std::string& folder, std::vector<std::string>& names,
                     std::string& problem);

// An entry's path: the folder as given, the system's separator unless it ends in one, the name.
std::string JoinBatchPath(const std::string& folder, const std::string& name);
