// The batch command's command line: what each form of an option means, and that every fault in
// it is a usage error with its German text (the command then exits with 2).
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "app/BatchArgs.h"

namespace {

using Args = std::vector<std::string>;

// Rows fill these fields by position. DryRun and Help are both bool, so swapping them would still
// compile and silently exchange what the rows expect.
struct ParsedCase {
  const char* Name;
  Args Given;
  // The expected worker count; it is 6, the default the test passes in, for rows that give no job
  // option.
  int Jobs;
  bool DryRun;
  bool Help;
  // The expected paths in the order given, without options, their values or the "--" separator.
  Args Paths;
};

// Holds no state. Each table needs a fixture of its own because the row type is part of the
// fixture's type.
class BatchArgsParsed : public testing::TestWithParam<ParsedCase> {};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const ParsedCase& c, std::ostream* os) { *os << c.Name; }

// Looks at Jobs, DryRun, Help and Paths only; the quiet, progress and version flags are checked by
// BatchArgsFlags.
TEST_P(BatchArgsParsed, OptionsAndPaths) {
  const ParsedCase& c = GetParam();
  // No row asks for 6 itself, so a result of 6 shows that the default came through.
  const TBatchArgs a = ParseBatchArgs(c.Given, 6);
  EXPECT_EQ(a.Jobs, c.Jobs);
  EXPECT_EQ(a.DryRun, c.DryRun);
  EXPECT_EQ(a.Help, c.Help);
  EXPECT_EQ(a.Paths, c.Paths);
}

// The lambda turns each row's Name into the test's suffix. GoogleTest accepts only unique names of
// ASCII letters, digits and underscores there, so a new row must keep to that. The row with 256 is
// the upper end of the accepted range; 257 is refused in the usage table below.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchArgsParsed,
    testing::Values(
        ParsedCase{"paths_in_order_default_jobs",
                   {"b.dxf", "ordner", "a.dxf"},
                   6,
                   false,
                   false,
                   {"b.dxf", "ordner", "a.dxf"}},
        ParsedCase{"jobs_separate", {"-j", "3", "x"}, 3, false, false, {"x"}},
        ParsedCase{"jobs_joined", {"-j12", "x"}, 12, false, false, {"x"}},
        ParsedCase{"jobs_long_equals", {"--jobs=2", "x"}, 2, false, false, {"x"}},
        ParsedCase{"jobs_long_separate", {"--jobs", "256", "x"}, 256, false, false, {"x"}},
        ParsedCase{"last_jobs_wins", {"-j", "2", "x", "-j4"}, 4, false, false, {"x"}},
        ParsedCase{"dry_run_short_and_long", {"-n", "x", "--dry-run"}, 6, true, false, {"x"}},
        ParsedCase{"help_needs_no_path", {"--help"}, 6, false, true, {}},
        ParsedCase{"help_short", {"x", "-h"}, 6, false, true, {"x"}},
        // Blanks around an argument go, as in the window program; an option stays an option.
        ParsedCase{"trimmed", {" --dry-run ", "  teil.dxf "}, 6, true, false, {"teil.dxf"}},
        ParsedCase{
            "double_dash_ends_options", {"--", "-n", "--help"}, 6, false, false, {"-n", "--help"}}),
    [](const testing::TestParamInfo<ParsedCase>& info) { return info.param.Name; });

// getopt_long's forms: bundled short options, a value attached or following, long options
// shortened while only one begins so, options after paths; and the newer flags.
struct FlagsCase {
  const char* Name;
  Args Given;
  int Jobs;
  // A letter left out expects that flag to be false, so each row fixes all five flags. The order
  // of the letters does not matter.
  const char* Flags;  // n: dry run, q: quiet, p: progress, h: help, V: version
  Args Paths;
};

class BatchArgsFlags : public testing::TestWithParam<FlagsCase> {};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as FlagsCase.
void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.Name; }

TEST_P(BatchArgsFlags, OptionsAndPaths) {
  const FlagsCase& c = GetParam();
  const TBatchArgs a = ParseBatchArgs(c.Given, 6);
  // Copied into a std::string for find; an empty Flags then finds no letter and expects every flag
  // to be off.
  const std::string flags = c.Flags;
  EXPECT_EQ(a.Jobs, c.Jobs);
  EXPECT_EQ(a.DryRun, flags.find('n') != std::string::npos);
  EXPECT_EQ(a.Quiet, flags.find('q') != std::string::npos);
  EXPECT_EQ(a.Progress, flags.find('p') != std::string::npos);
  EXPECT_EQ(a.Help, flags.find('h') != std::string::npos);
  EXPECT_EQ(a.Version, flags.find('V') != std::string::npos);
  EXPECT_EQ(a.Paths, c.Paths);
}

// In "-nj4" the n is a flag and j takes the rest, "4", as its value. In "-qnj" nothing is left
// after j, so the next argument, "3", becomes the value. "--j=5" works because no other long
// option used here begins with j. Help or version lifts the need for a path, even inside a bundle
// such as "-nh".
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchArgsFlags,
    testing::Values(
        FlagsCase{"bundle_with_value_attached", {"-nj4", "x"}, 4, "n", {"x"}},
        FlagsCase{"bundle_with_value_following", {"-qnj", "3", "x"}, 3, "nq", {"x"}},
        FlagsCase{"bundle_value_may_hold_letters_of_options", {"-j2", "-qn", "x"}, 2, "nq", {"x"}},
        FlagsCase{"quiet_long", {"x", "--quiet"}, 6, "q", {"x"}},
        FlagsCase{"progress", {"--progress", "x"}, 6, "p", {"x"}},
        FlagsCase{"abbreviated", {"--dry", "--qu", "--pro", "--j=5", "x"}, 5, "nqp", {"x"}},
        FlagsCase{"abbreviated_value_following", {"--jo", "7", "x"}, 7, "", {"x"}},
        FlagsCase{"version_needs_no_path", {"--version"}, 6, "V", {}},
        FlagsCase{"version_short_and_abbreviated", {"-V", "--vers"}, 6, "V", {}},
        FlagsCase{"help_in_a_bundle", {"-nh"}, 6, "nh", {}},
        // A value beginning with "-" is still the value, as getopt takes it.
        FlagsCase{"dash_path_after_double_dash", {"-n", "--", "-j4"}, 6, "n", {"-j4"}}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return info.param.Name; });

struct UsageCase {
  const char* Name;
  Args Given;
  // The whole expected text, compared exactly, so any change of wording or quotation marks in the
  // parser has to be made here too.
  const char* Message;
};

class BatchArgsUsage : public testing::TestWithParam<UsageCase> {};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.Name; }

// Uses try and catch rather than EXPECT_THROW because the text of the error is checked as well as
// its type. An exception of another type is not caught here and makes the test fail.
TEST_P(BatchArgsUsage, IsAUsageErrorWithItsText) {
  const UsageCase& c = GetParam();
  try {
    ParseBatchArgs(c.Given, 6);
    // Reached only when the parser accepted the arguments; FAIL records the failure and returns
    // from the test.
    FAIL() << "no usage error";
  } catch (const EBatchUsage& e) {
    EXPECT_EQ(std::string(e.what()), c.Message);
  }
}

// Messages name the option in its full form: "--he=1" is reported as "--help", and the j at the
// end of "-nj" as "-j". "--jobs" as the last argument lacks its number, while "--jobs=" has an
// empty one and so gets the range message. In "-j-2" the rest, "-2", is taken as the value and
// fails as a number, not as an unknown option. 0 and 257 lie just outside the allowed range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchArgsUsage,
    testing::Values(
        UsageCase{"nothing", {}, "keine Datei und kein Ordner angegeben"},
        UsageCase{"options_only", {"-n", "-j", "2"}, "keine Datei und kein Ordner angegeben"},
        UsageCase{"unknown_option", {"-x", "a.dxf"}, "unbekannte Option „-x“"},
        UsageCase{"lone_dash", {"-"}, "unbekannte Option „-“"},
        UsageCase{"jobs_missing", {"a.dxf", "-j"}, "nach „-j“ fehlt die Zahl"},
        UsageCase{"jobs_missing_long", {"a.dxf", "--jobs"}, "nach „--jobs“ fehlt die Zahl"},
        UsageCase{"jobs_missing_in_bundle", {"a.dxf", "-nj"}, "nach „-j“ fehlt die Zahl"},
        UsageCase{"unknown_in_bundle", {"-nx", "a.dxf"}, "unbekannte Option „-x“"},
        UsageCase{"unknown_long", {"--frei", "a.dxf"}, "unbekannte Option „--frei“"},
        UsageCase{"unknown_long_with_value", {"--frei=1", "a.dxf"}, "unbekannte Option „--frei“"},
        UsageCase{
            "longer_than_the_option", {"--dry-runs", "a.dxf"}, "unbekannte Option „--dry-runs“"},
        UsageCase{"no_value_allowed",
                  {"--quiet=ja", "a.dxf"},
                  "die Option „--quiet“ erlaubt keinen Wert"},
        UsageCase{
            "no_value_allowed_abbreviated", {"--he=1"}, "die Option „--help“ erlaubt keinen Wert"},
        UsageCase{"quiet_needs_a_path", {"-q"}, "keine Datei und kein Ordner angegeben"},
        UsageCase{"jobs_value_in_bundle_bad",
                  {"-nj4x", "a.dxf"},
                  "ungültige Zahl gleichzeitiger Umwandlungen „4x“ (erlaubt: 1 bis 256)"},
        UsageCase{"jobs_zero",
                  {"-j", "0", "a"},
                  "ungültige Zahl gleichzeitiger Umwandlungen „0“ (erlaubt: 1 bis 256)"},
        UsageCase{"jobs_negative",
                  {"-j-2", "a"},
                  "ungültige Zahl gleichzeitiger Umwandlungen „-2“ (erlaubt: 1 bis 256)"},
        UsageCase{"jobs_too_many",
                  {"--jobs=257", "a"},
                  "ungültige Zahl gleichzeitiger Umwandlungen „257“ (erlaubt: 1 bis 256)"},
        UsageCase{"jobs_not_a_number",
                  {"-j", "vier", "a"},
                  "ungültige Zahl gleichzeitiger Umwandlungen „vier“ (erlaubt: 1 bis 256)"},
        UsageCase{"jobs_trailing_text",
                  {"-j", "4x", "a"},
                  "ungültige Zahl gleichzeitiger Umwandlungen „4x“ (erlaubt: 1 bis 256)"},
        UsageCase{"jobs_empty",
                  {"--jobs=", "a"},
                  "ungültige Zahl gleichzeitiger Umwandlungen „“ (erlaubt: 1 bis 256)"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.Name; });

// Checks fragments only, so the layout and the remaining wording of the help can change without
// touching this test.
TEST(BatchArgsHelp, GermanAndNamesEveryOptionAndTheDefault) {
  // The 7 must reappear in the fragment "hier 7" below, which shows that the text prints the
  // default it is given and not a fixed number.
  const std::string help = BatchHelpText(7);
  for (const char* part : {"Aufruf: pelko-dxf-batch", "-j N, --jobs=N", "--dry-run", "--help",
                           "Prozessorkerne, hier 7", "Rückgabewert: 0", "2 bei einem Fehler"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
