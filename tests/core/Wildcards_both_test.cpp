// File-name patterns: the matching rule, and on Windows the expansion that cmd.exe leaves to the
// program (on Linux the shell has done it, and the arguments come back as they are).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/core/Wildcards.h"
#include "tests/core/TempDir.h"

namespace {

struct MatchCase {
  const char* Pattern;
  const char* Name;
  bool Matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.Pattern << " ~ " << c.Name; }

class WildcardMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, Rule) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(fw::WildcardMatch(c.Pattern, c.Name), c.Matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatchTest,
    testing::Values(MatchCase{"*.dxf", "teil.dxf", true}, MatchCase{"*.dxf", "teil.DXF", true},
                    MatchCase{"*.DXF", "teil.Dxf", true},
                    // The system's own matching takes this one through its short 8.3 name.
                    MatchCase{"*.dxf", "teil.dxf1", false},
                    MatchCase{"*.dxf", "teil.dxf.bak", false}, MatchCase{"*", "", true},
                    MatchCase{"?", "", false}, MatchCase{"t??l.dxf", "teil.dxf", true},
                    MatchCase{"t?l.dxf", "teil.dxf", false},
                    // A character of several UTF-8 bytes is one character.
                    MatchCase{"B?r.dxf", "Bär.dxf", true}, MatchCase{"?.dxf", "日.dxf", true},
                    MatchCase{"*ä*", "Bär.dxf", true}, MatchCase{"*Ä*", "Bär.dxf", false},
                    MatchCase{"a*b*c", "axxbyyc", true}, MatchCase{"a*b*c", "axxbyyd", false},
                    MatchCase{"**.dxf", ".dxf", true}, MatchCase{"*a", "aaa", true},
                    MatchCase{"a*", "ba", false}));

TEST(Wildcards, ExpandedOnWindowsOnlyAndSortedWithoutHiddenNames) {
  TTempDir dir;
#ifdef _WIN32
  const std::string folder = dir.Path() + "\\";
#else
  const std::string folder = dir.Path() + "/";
#endif
  for (const char* name : {"teil.dxf", "Bär.DXF", "teil.dxf1", "notiz.txt", ".versteckt.dxf"})
    WriteRaw(folder + name, "0\r\nEOF\r\n");
  const std::vector<std::string> given = {
      folder + "*.dxf", "-n", folder + "?eil.dxf", folder + "nichts*.dxf", folder + ".*", "ohne"};
#ifdef _WIN32
  EXPECT_EQ(
      fw::ExpandWildcards(given),
      (std::vector<std::string>{folder + "Bär.DXF", folder + "teil.dxf", "-n", folder + "teil.dxf",
                                folder + "nichts*.dxf", folder + ".versteckt.dxf", "ohne"}));
#else
  EXPECT_EQ(fw::ExpandWildcards(given), given);
#endif
}

}  // namespace
