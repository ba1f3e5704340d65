// What a path names, asked of the system without opening the file for reading.
//
// Both systems count alike: a regular file (after following links) is a file; folders, devices,
// sockets and pipes are not, since reading a pipe or a device would block a run. On Linux the
// path is asked with stat; on Windows (FileKind_win.cpp) the path is opened for its attributes
// only, since names like "con.dxf" or "\\.\pipe\x" reach a device or a pipe. An empty path, and
// on Windows one that is not valid UTF-8, names nothing.
#pragma once

#include <string>

namespace fw {

// Whether the path names an existing regular file.
bool IsExistingFile(const std::string& path);

// The same, but a folder counts too.
bool IsExistingFileOrFolder(const std::string& path);

}  // namespace fw
