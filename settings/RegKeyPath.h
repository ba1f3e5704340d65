// Where the program's settings live in the current user's registry.
//
// RegKeyPath is the key path a settings store is created on. It starts as "\Software\Vardel",
// InitRegKeyPath() (called once, first thing in main()) turns it into
// "\Software\Vardel\<executable's base name>", and the main window later assigns its own key
// "Nimo-Programme\Pelko_DXF" before it opens any store. It is read and assigned directly.
#pragma once

#include <string>
#include <string_view>

extern std::string RegKeyPath;

// The file name part of a path, without its directory and without anything from its first "." on.
// "\", ":" and "/" all end a directory part, so both Windows and Linux paths work:
// "C:\Tools\Pelko_DXF_Umwandlung.exe" and "/usr/bin/Pelko.DXF.bin" give "Pelko_DXF_Umwandlung"
// and "Pelko"; a path that ends in a separator gives "".
std::string FileBaseName(std::string_view path);

// Sets RegKeyPath from the full path of the running executable (fw::RunningExecutablePath). When that path
// cannot be found out, the base name is empty and RegKeyPath becomes "\Software\Vardel\".
void InitRegKeyPath();
