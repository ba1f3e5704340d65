// Which files a batch converts: the files named on the command line, and every file whose name
// ends in ".dxf" (any case) in the folders named there and their subfolders. Hidden files and
// folders are passed over there (a name beginning with "."; on Windows also the hidden attribute).
//
// A file is listed once however often it is reached: named twice, through a symbolic link, a
// hard link or an overlapping folder. Converting it twice would shift it twice. Files are told
// apart by device and inode, so the whole list is made before anything is converted (a save
// replaces a file by a new one, with a new inode). Folders reached again (a link back up the tree)
// are not walked again.
#pragma once

#include <string>
#include <vector>

struct TBatchFile {
  std::string Path;  // as reached: the argument, or a folder argument joined with the names below
  std::string
      Problem;  // non-empty when the file cannot even be tried (a folder that cannot be read)
};

struct TBatchFileList {
  std::vector<TBatchFile> Files;  // in command-line order; a folder's entries sorted by name
  int Duplicates = 0;             // files reached again and left out
};

TBatchFileList CollectBatchFiles(const std::vector<std::string>& paths);
