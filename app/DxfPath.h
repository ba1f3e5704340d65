// The path checks a conversion run makes before it touches a file.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/FileKind.h"

// The extension of the path's last component: from its last "." to the end, dot included; empty
// when that component has no dot. Components end at "/", "\" and ":".
std::string_view FileExtension(std::string_view path);

// Whether the extension is ".DXF" once the letters a-z are turned into capitals.
bool HasDxfExtension(std::string_view path);

// Whether the path names an existing regular file (after following links). Directories do not
// count, and neither do devices, sockets and pipes: reading a pipe would block the run. The
// system's side is framework/core/FileKind.h.
using fw::IsExistingFile;

// The same, but a folder counts too: what the batch command takes (files and folders).
using fw::IsExistingFileOrFolder;
