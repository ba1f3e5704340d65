#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "settings/RegKeyPath.h"

namespace {

TEST(FileBaseName, CutsDirectoryAndEverythingFromTheFirstDot) {
  const struct {
    std::string path, base;
  } cases[] = {
      {"C:\\Tools\\Pelko_DXF_Umwandlung.exe", "Pelko_DXF_Umwandlung"},
      {"D:name.exe", "name"},
      {"C:\\Tools\\NoDot", "NoDot"},
      {"NoDotAtAll", "NoDotAtAll"},
      {"C:\\Tools\\", ""},
      {"Pelko.DXF.exe", "Pelko"},
      {"C:\\Dir.with.dots\\prog", "prog"},
      {"/usr/local/bin/Pelko_DXF_Umwandlung", "Pelko_DXF_Umwandlung"},
      {"/opt/pelko/Pelko.DXF.bin", "Pelko"},
      {"/opt/pelko/", ""},
      {"/opt/dir.d/prog", "prog"},
      {"mixed\\dir/sub:prog.exe", "prog"},
      {".hidden", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileBaseName(c.path), c.base) << c.path;
}

TEST(RegKeyPath, StartsAtTheMakersKeyAndStartUpAddsTheExecutablesName) {
  EXPECT_EQ(RegKeyPath, "\\Software\\Vardel");
  InitRegKeyPath();
#ifdef _WIN32
  // The name of the module the process runs (settings_tests.exe).
  EXPECT_EQ(RegKeyPath, "\\Software\\Vardel\\settings_tests");
#else
  // The test program's own name, as the C library took it from the command line.
  EXPECT_EQ(RegKeyPath, "\\Software\\Vardel\\" + FileBaseName(program_invocation_name));
#endif
  EXPECT_NE(RegKeyPath, "\\Software\\Vardel\\");
}

}  // namespace
