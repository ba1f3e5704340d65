// The command-line lists and the path checks of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/ArgRules.h"
#include "app/CommandLine.h"
#include "app/DxfPath.h"
#include "framework/gui/Application.h"

namespace {

struct ArgsCase {
  const char* name;
  std::vector<std::string> params;
  TArgList all;    // CommandLineArgs
  TArgList files;  // FileArgs
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class ArgLists : public testing::TestWithParam<ArgsCase> {};

TEST_P(ArgLists, TrimAndDropOptions) {
  const ArgsCase& c = GetParam();
  std::vector<std::string> argv = c.params;
  argv.insert(argv.begin(), "/opt/pelko/Pelko_DXF_Umwandlung");
  fw::SetParams(argv);
  EXPECT_EQ(CommandLineArgs(), c.all);
  EXPECT_EQ(FileArgs(), c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArgLists,
    testing::Values(ArgsCase{"none", {}, {}, {}},
                    ArgsCase{"options_only", {"-x", "--y"}, {"-x", "--y"}, {}},
// On Linux a leading "/" is an absolute path, not an option.
#ifdef _WIN32
                    ArgsCase{"slash_option", {"/y", "a.dxf"}, {"/y", "a.dxf"}, {"a.dxf"}},
#else
                    ArgsCase{"slash_is_path",
                             {"/y", "/tmp/a.dxf"},
                             {"/y", "/tmp/a.dxf"},
                             {"/y", "/tmp/a.dxf"}},
#endif
                    ArgsCase{"order_and_duplicates_kept",
                             {"b.dxf", "-o", "a.dxf", "b.dxf"},
                             {"b.dxf", "-o", "a.dxf", "b.dxf"},
                             {"b.dxf", "a.dxf", "b.dxf"}},
                    ArgsCase{"trimmed_blanks_and_controls",
                             {"  a b.dxf\t", "\r\n-x ", "\x01z"},
                             {"a b.dxf", "-x", "z"},
                             {"a b.dxf", "z"}},
                    // Only the outer characters of code <= 32 go; inner ones and UTF-8 bytes stay.
                    ArgsCase{"inner_kept_utf8_kept",
                             {" \xc3\xa4 \xc3\xb6.dxf "},
                             {"\xc3\xa4 \xc3\xb6.dxf"},
                             {"\xc3\xa4 \xc3\xb6.dxf"}},
                    // A quoted blank: empty after trimming, kept as a (missing) file name.
                    ArgsCase{
                        "empty_after_trim_kept", {"   ", "a.dxf"}, {"", "a.dxf"}, {"", "a.dxf"}},
                    ArgsCase{"option_after_trim", {"  -x"}, {"-x"}, {}},
                    // A lone "-" is an option too (it names no file here, not even standard input).
                    ArgsCase{"lone_dash_is_option", {"-", "a.dxf"}, {"-", "a.dxf"}, {"a.dxf"}}),
    [](const auto& info) { return std::string(info.param.name); });

// On Linux blanks belong to a file name: an argument that names an existing file exactly as given
// is taken as given, and only one that does not is trimmed.
TEST(ArgRules, ArgumentNamingAFileAsGivenIsNotTrimmed) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "pelko_argrules";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "tw.dxf ") << "with blank";
  std::ofstream(dir / "tw.dxf") << "neighbour";
  std::ofstream(dir / " -x.dxf") << "leading blank";
  const std::string withBlank = (dir / "tw.dxf ").string();
  const std::string neighbour = (dir / "tw.dxf").string();
  const std::string missing = (dir / "nicht.dxf").string();

  EXPECT_EQ(TakeArg(withBlank), withBlank);
  EXPECT_EQ(TakeArg(neighbour + "  "), neighbour);    // "tw.dxf  " does not exist: trimmed
  EXPECT_EQ(TakeArg(" " + missing + "\t"), missing);  // nothing of that name: trimmed as before
  // A folder counts as a name too: the window program then refuses it instead of converting
  // the file beside it.
  fs::create_directory(dir / "ordner.dxf ");
  std::ofstream(dir / "ordner.dxf") << "neighbour";
  EXPECT_EQ(TakeArg((dir / "ordner.dxf ").string()), (dir / "ordner.dxf ").string());

  // Relative names as a user in that folder types them, through the window program's lists.
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  fw::SetParams({"/opt/pelko/Pelko_DXF_Umwandlung", "tw.dxf ", " -x.dxf", " -y.dxf"});
  EXPECT_EQ(FileArgs(), (TArgList{"tw.dxf ", " -x.dxf"}));  // "-y.dxf" is an option once trimmed
  fs::current_path(old);
  fs::remove_all(dir);
}

struct ExtCase {
  const char* path;
  const char* ext;
  bool dxf;
};

TEST(DxfPath, ExtensionOfLastComponent) {
  const ExtCase cases[] = {
      {"a.DXF", ".DXF", true},
      {"a.dxf", ".dxf", true},
      {"a.DxF", ".DxF", true},
      {"/tmp/x.y/teil.dxf", ".dxf", true},
      {"a.txt", ".txt", false},
      {"a", "", false},
      {"a.dxf.bak", ".bak", false},
      {"a.dxf ", ".dxf ", false},
      {".dxf", ".dxf", true},
      {"dir.dxf/teil", "", false},  // the dot lies in a directory name
      {"C:\\Daten.dxf\\teil", "", false},
      {"C:\\Daten\\teil.DXF", ".DXF", true},
      {"D:teil.dxf", ".dxf", true},
      {"a.DXFX", ".DXFX", false},
      {"", "", false},
  };
  for (const ExtCase& c : cases) {
    EXPECT_EQ(FileExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(HasDxfExtension(c.path), c.dxf) << c.path;
  }
}

TEST(DxfPath, OnlyRegularFilesExist) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "pelko_dxfpath";
  fs::remove_all(dir);
  fs::create_directories(dir / "sub.DXF");
  std::ofstream(dir / "a.dxf") << "0\r\nEOF\r\n";
  fs::create_symlink(dir / "a.dxf", dir / "link.dxf");
  fs::create_symlink(dir / "missing.dxf", dir / "dangling.dxf");

  EXPECT_TRUE(IsExistingFile((dir / "a.dxf").string()));
  EXPECT_TRUE(IsExistingFile((dir / "link.dxf").string()));
  EXPECT_FALSE(IsExistingFile((dir / "dangling.dxf").string()));
  EXPECT_FALSE(IsExistingFile((dir / "sub.DXF").string()));
  EXPECT_FALSE(IsExistingFile((dir / "missing.dxf").string()));
  EXPECT_FALSE(IsExistingFile(""));
  EXPECT_FALSE(IsExistingFile("/dev/null"));
  fs::remove_all(dir);
}

}  // namespace
