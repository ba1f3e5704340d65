// TRegIniFile's semantics on the current user's hive: on Linux the hive file in a temporary config
// folder, on Windows the real registry on a key of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "HiveTestSupport.h"
#include "framework/core/Errors.h"
#include "framework/registry/RegIniFile.h"
#include "tests/support/ErrorText.h"

using fw::TKeyPath;
using fw::TRegIniFile;
using fw::TRegType;
using fw::TRegValue;

namespace {

// Builds a text value in the form the wrapper stores it: the terminating NUL is part of the data.
// Sz("5") holds two bytes, and Sz("") holds one, which is not the same as a TRegValue of type Sz
// with no bytes at all.
TRegValue Sz(std::string text) {
  text.push_back('\0');
  return {TRegType::Sz, std::move(text)};
}

// Takes byte i from v shifted right by 8 * i, so the lowest byte comes first: LittleEndian(5, 4)
// gives 05 00 00 00. bytes must not exceed 8, because a shift by 64 or more is undefined for a
// uint64_t.
std::string LittleEndian(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Gives the tests a view of the hive that does not pass through the wrapper under test. Each
// helper gets its hive from TestHive() at the moment of the call, so a check shows what has been
// stored and not what a wrapper still holds back in an open update.
class RegIniFileTest : public HiveTest {
 protected:
  TTestHive Hive() const { return TestHive(); }

  // An empty result stands for a missing value, so callers compare whole optionals, and a missing
  // value fails the comparison instead of being dereferenced.
  std::optional<TRegValue> Stored(const TKeyPath& key, const std::string& name) const {
    return Hive().QueryValue(key, name);
  }

  // The key is created first because SetValue does not make it. An ASSERT that fails here leaves
  // this helper but not the calling test, which goes on with the value missing.
  void Store(const TKeyPath& key, const std::string& name, const TRegValue& v) const {
    auto hive = Hive();
    ASSERT_TRUE(hive.CreateKey(key));
    ASSERT_TRUE(hive.SetValue(key, name, v));
  }
};

// Where the section "Pelko_DXF_Main" lands when the base is "Nimo-Programme\Pelko_DXF": one
// element for each key name, counted from the root of the hive.
const TKeyPath kMain = {"Nimo-Programme", "Pelko_DXF", "Pelko_DXF_Main"};

// ---- writes: where they land and how they are encoded ----

struct WriteCase {
  const char* label;
  std::string base;
  std::function<void(TRegIniFile&)> write;
  // The full path from the root of the hive, not relative to base, so that a section resolved
  // against the wrong key shows up as a missing value.
  TKeyPath key;
  std::string name;
  TRegValue stored;
};

TEST_F(RegIniFileTest, WritesLandInTheResolvedKeyWithTheirEncoding) {
  // The hive is not reset between these cases. "flag false" therefore finds the "1" of "flag true"
  // and must replace it. Integers and flags are expected as decimal text; the float is expected as
  // the eight bytes of the double, lowest first, so 1.0 (0x3FF0000000000000) ends in F0 3F.
  const WriteCase cases[] = {
      {"integer below a relative base", "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteInteger("Pelko_DXF_Main", "X", 5); }, kMain, "X", Sz("5")},
      {"negative integer", "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteInteger("Pelko_DXF_Main", "Y", -1); }, kMain, "Y", Sz("-1")},
      {"smallest integer", "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteInteger("Pelko_DXF_Main", "Z", INT32_MIN); }, kMain, "Z",
       Sz("-2147483648")},
      {"flag true", "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteBool("Pelko_DXF_Main", "Visible", true); }, kMain, "Visible",
       Sz("1")},
      {"flag false", "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteBool("Pelko_DXF_Main", "Visible", false); }, kMain, "Visible",
       Sz("0")},
      {"text in the base key itself",
       "\\Software\\Vardel\\Prog",
       [](TRegIniFile& r) { r.WriteString("", "T", "a\\b \"c\""); },
       {"Software", "Vardel", "Prog"},
       "T",
       Sz("a\\b \"c\"")},
      {"nested section, dot inside a key name",
       "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) {
         // The backslash separates two keys, while the dot belongs to the second key's name, so
         // the path has four elements and not five.
         r.WriteInteger("Pelko_DXF_Main\\Pelko_DXF_Main.RadioGroup1", "Index", 2);
       },
       {"Nimo-Programme", "Pelko_DXF", "Pelko_DXF_Main", "Pelko_DXF_Main.RadioGroup1"},
       "Index",
       Sz("2")},
      {"absolute section ignores the base",
       "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteString("\\Other\\Place", "T", "x"); },
       {"Other", "Place"},
       "T",
       Sz("x")},
      {"default value", "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteString("Pelko_DXF_Main", "", "d"); }, kMain, "", Sz("d")},
      {"float into the open key",
       "Nimo-Programme\\Pelko_DXF",
       [](TRegIniFile& r) { r.WriteFloat("F", 1.0); },
       {"Nimo-Programme", "Pelko_DXF"},
       "F",
       {TRegType::Binary, std::string("\0\0\0\0\0\0\xf0\x3f", 8)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    {
      // The inner block destroys the wrapper before the check, so the value must have reached the
      // hive by then.
      TRegIniFile reg(c.base);
      c.write(reg);
    }
    EXPECT_EQ(Stored(c.key, c.name), std::optional<TRegValue>(c.stored));
  }
}

TEST_F(RegIniFileTest, CreatingTheWrapperCreatesTheBaseKeyAndOpensIt) {
  TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
  EXPECT_TRUE(reg.HasCurrentKey());
  EXPECT_EQ(reg.CurrentPath(), "Nimo-Programme\\Pelko_DXF");
  EXPECT_EQ(reg.FileName(), "Nimo-Programme\\Pelko_DXF");
  EXPECT_TRUE(Hive().KeyExists({"Nimo-Programme", "Pelko_DXF"}));
  // The base is taken from the root of the hive as given; no "Software" key is put in front of it.
  EXPECT_FALSE(Hive().KeyExists({"Software"}));
}

TEST_F(RegIniFileTest, WritingAnotherKindReplacesValueAndType) {
  TRegIniFile reg("Base");
  reg.WriteFloat("V", 2.5);
  // The empty section means the open key, the same place WriteFloat writes to, so both calls meet
  // on one value "V".
  reg.WriteInteger("", "V", 7);
  EXPECT_EQ(Stored({"Base"}, "V"), std::optional<TRegValue>(Sz("7")));
  // "7" is stored as text, two bytes with its NUL. That fits into a double's eight bytes but is
  // not a binary double, so the complaint is about the type and not about fetching the data.
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.ReadFloat("V"); }),
            "Ungültiger Datentyp für 'V'");
  reg.WriteFloat("V", 2.5);
  EXPECT_EQ(reg.ReadFloat("V"), 2.5);
  // The default covers a missing value, not one of the wrong type: eight binary bytes raise an
  // error here instead of giving "".
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.ReadString("", "V", ""); }),
            "Ungültiger Datentyp für 'V'");
}

// ---- reads: defaults, conversions and types ----

struct ReadCase {
  const char* label;
  std::optional<TRegValue> stored;  // nothing: the value is missing
  // Turns the result into text, so that strings, integers and flags can share one table and one
  // comparison.
  std::function<std::string(TRegIniFile&)> read;
  std::string expected;  // the result, or the error text
};

TEST_F(RegIniFileTest, ReadsGiveStoredValueDefaultOrError) {
  // Builds a reader for a given default. The cases use 42, which none of them stores, so "42" as a
  // result shows that the default was taken.
  const auto integer = [](int32_t def) {
    return [def](TRegIniFile& r) { return std::to_string(r.ReadInteger("Sec", "V", def)); };
  };
  // The default is a parameter because "yes" has to be tried with both: it gives true for true and
  // false for false, which shows that it was not understood as a flag at all.
  const auto flag = [](bool def) {
    return [def](TRegIniFile& r) {
      return std::string(r.ReadBool("Sec", "V", def) ? "true" : "false");
    };
  };
  const auto text = [](TRegIniFile& r) { return r.ReadString("Sec", "V", "<default>"); };
  // Three outcomes are kept apart. A missing value or text that is not a whole 32-bit decimal
  // number gives the default: 2147483647 is read, 2147483648 is one too many and gives 42 instead
  // of wrapping round. Text that is present but empty stays empty. A value that is not text raises
  // the type error, even a dword whose number would fit.
  const ReadCase cases[] = {
      {"missing text", std::nullopt, text, "<default>"},
      {"text", Sz("Hallo Welt"), text, "Hallo Welt"},
      {"empty text is not the default", Sz(""), text, ""},
      {"zero-length value reads empty", TRegValue{TRegType::Sz, ""}, text, ""},
      {"text ends at its NUL", Sz(std::string("ab\0cd", 5)), text, "ab"},
      {"expandable text", TRegValue{TRegType::ExpandSz, std::string("%HOME%\0", 7)}, text,
       "%HOME%"},
      {"text stored as dword", TRegValue{TRegType::Dword, LittleEndian(5, 4)}, text,
       "Ungültiger Datentyp für 'V'"},
      {"missing integer", std::nullopt, integer(42), "42"},
      {"integer", Sz("5"), integer(42), "5"},
      {"negative integer", Sz("-1"), integer(42), "-1"},
      {"integer with plus", Sz("+12"), integer(42), "12"},
      {"largest integer", Sz("2147483647"), integer(42), "2147483647"},
      {"integer beyond 32 bits", Sz("2147483648"), integer(42), "42"},
      {"integer with trailing letters", Sz("12abc"), integer(42), "42"},
      {"integer with blank", Sz(" 12"), integer(42), "42"},
      {"double sign", Sz("+-1"), integer(42), "42"},
      {"hex is not decimal", Sz("0x10"), integer(42), "42"},
      {"empty integer", Sz(""), integer(42), "42"},
      {"integer stored as dword", TRegValue{TRegType::Dword, LittleEndian(5, 4)}, integer(42),
       "Ungültiger Datentyp für 'V'"},
      {"integer stored as binary", TRegValue{TRegType::Binary, "5"}, integer(42),
       "Ungültiger Datentyp für 'V'"},
      {"flag 1", Sz("1"), flag(false), "true"},
      {"flag 7 is true", Sz("7"), flag(false), "true"},
      {"flag -1 is true", Sz("-1"), flag(false), "true"},
      {"flag 0", Sz("0"), flag(true), "false"},
      {"flag yes gives default true", Sz("yes"), flag(true), "true"},
      {"flag yes gives default false", Sz("yes"), flag(false), "false"},
      {"missing flag", std::nullopt, flag(true), "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this a case with nothing stored would read the "V" of the case before it.
    ResetHive();
    // Goes in before the wrapper exists and without its help, which allows types that
    // WriteInteger, WriteBool and WriteString do not produce. When nothing is stored, the key
    // "Sec" is missing as well.
    if (c.stored) Store({"Base", "Sec"}, "V", *c.stored);
    TRegIniFile reg("Base");
    std::string got;
    // ErrorText gives an empty text when nothing was thrown. The read assigns to got inside the
    // lambda, so got stays empty if the read throws.
    const std::string error = ErrorText<fw::ERegistryException>([&] { got = c.read(reg); });
    EXPECT_EQ(error.empty() ? got : error, c.expected);
  }
}

TEST_F(RegIniFileTest, ReadsOfMissingKeysGiveDefaultsAndCreateNothing) {
  TRegIniFile reg("Base");
  EXPECT_EQ(reg.ReadString("No\\Such\\Key", "V", "d"), "d");
  // The leading backslash makes the section start at the root of the hive, so the key to look for
  // afterwards is {"Absent"} and not {"Base", "Absent"}.
  EXPECT_EQ(reg.ReadInteger("\\Absent", "V", -3), -3);
  EXPECT_TRUE(reg.ReadBool("Absent", "V", true));
  EXPECT_FALSE(Hive().KeyExists({"Base", "No"}));
  EXPECT_FALSE(Hive().KeyExists({"Absent"}));
  // Looking up a section must not move the open key, or the next relative section would resolve
  // somewhere else.
  EXPECT_EQ(reg.CurrentPath(), "Base");
}

TEST_F(RegIniFileTest, SubKeyNamesOfASectionResolveAsItsValuesDo) {
  TRegIniFile reg("Base");
  reg.WriteInteger("Grid\\1", "W", 1);
  reg.WriteInteger("Grid\\0", "W", 1);
  reg.WriteInteger("Grid\\0\\Tiefer", "W", 1);
  reg.WriteInteger("Grid", "Anzahl", 2);  // a value, not a key
  auto names = reg.SubKeyNames("Grid");
  // Sorted because the test does not depend on the order in which the hive lists its keys.
  std::sort(names.begin(), names.end());
  // Direct children only: "Tiefer" lies one level further down and "Anzahl" is a value.
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(reg.SubKeyNames("\\Base\\Grid\\0"), (std::vector<std::string>{"Tiefer"}));
  EXPECT_TRUE(reg.SubKeyNames("Fehlt").empty());
  // The path is a\\b, with an empty name between the two backslashes. Listing such a section gives
  // nothing, while writing to it raises an error.
  EXPECT_TRUE(reg.SubKeyNames("a\\\\b").empty());
  EXPECT_FALSE(Hive().KeyExists({"Base", "Fehlt"}));
}

// ---- the open key ----

TEST_F(RegIniFileTest, OpenKeyMovesTheOpenKeyOnlyOnSuccess) {
  TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
  // With false as second argument a missing key is not created. The caller learns of it from the
  // result, and the wrapper stays where it was.
  EXPECT_FALSE(reg.OpenKey("Missing", false));
  EXPECT_EQ(reg.CurrentPath(), "Nimo-Programme\\Pelko_DXF");
  EXPECT_FALSE(Hive().KeyExists({"Nimo-Programme", "Pelko_DXF", "Missing"}));

  // Relative to the open key, and both missing levels are created in one call.
  ASSERT_TRUE(reg.OpenKey("Sub\\Deeper", true));
  EXPECT_EQ(reg.CurrentPath(), "Nimo-Programme\\Pelko_DXF\\Sub\\Deeper");
  // Sections are now relative to the new open key.
  reg.WriteInteger("Sec", "N", 1);
  EXPECT_EQ(Stored({"Nimo-Programme", "Pelko_DXF", "Sub", "Deeper", "Sec"}, "N"),
            std::optional<TRegValue>(Sz("1")));
  // Goes into Sub\Deeper, the key open at this point; the two ReadFloat calls below depend on
  // that.
  reg.WriteFloat("F", -0.5);

  // An empty path succeeds and keeps the open key.
  ASSERT_TRUE(reg.OpenKey("", false));
  EXPECT_EQ(reg.CurrentPath(), "Nimo-Programme\\Pelko_DXF\\Sub\\Deeper");
  ASSERT_TRUE(reg.OpenKey("\\Nimo-Programme\\Pelko_DXF", false));
  EXPECT_EQ(reg.CurrentPath(), "Nimo-Programme\\Pelko_DXF");
  // ReadFloat looks in the open key alone. "F" lies in Sub\Deeper, so from its grandparent it
  // counts as missing, and since ReadFloat takes no default, that is an error.
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.ReadFloat("F"); }),
            "Fehler beim Holen der Daten für 'F'");
  ASSERT_TRUE(reg.OpenKey("Sub\\Deeper", false));
  EXPECT_EQ(reg.ReadFloat("F"), -0.5);

  // A single backslash opens the root, whose path is empty. HasCurrentKey is what tells this state
  // from having no open key.
  ASSERT_TRUE(reg.OpenKey("\\", false));
  EXPECT_TRUE(reg.HasCurrentKey());
  EXPECT_EQ(reg.CurrentPath(), "");
  // Asking for creation does not help a path with an empty name in it; the root stays open.
  EXPECT_FALSE(reg.OpenKey("a\\\\b", true));
  EXPECT_EQ(reg.CurrentPath(), "");
}

TEST_F(RegIniFileTest, BaseKeyThatCannotBeCreatedLeavesNoOpenKeyAndNoError) {
  // One character more than the 255 a registry key name may have.
  const std::string tooLong(256, 'k');
  // The constructor does not throw when the base key fails, so a caller who needs to know has to
  // ask HasCurrentKey.
  TRegIniFile reg(tooLong);
  EXPECT_FALSE(reg.HasCurrentKey());
  // Relative sections then start at the root of the hive.
  reg.WriteInteger("Top", "N", 3);
  EXPECT_EQ(Stored({"Top"}, "N"), std::optional<TRegValue>(Sz("3")));
  EXPECT_EQ(reg.ReadInteger("Top", "N", 0), 3);
  // Floats need an open key.
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.WriteFloat("F", 1); }),
            "Fehler beim Setzen der Daten für 'F'");
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.ReadFloat("F"); }),
            "Fehler beim Holen der Daten für 'F'");
}

// ---- floats ----

TEST_F(RegIniFileTest, FloatsRoundTripBitForBit) {
  // Compared as bits because == would not do: -0.0 equals 0.0, and NaN does not equal itself. The
  // smallest denormal and infinity would also show any detour through text or rounding.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -2.5,
                           45281.75,
                           1e308,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  TRegIniFile reg("Base");
  for (double v : values) {
    reg.WriteFloat("F", v);
    // A second wrapper reads the value back, so the number cannot come from something the first
    // one remembered.
    TRegIniFile other("Base");
    EXPECT_EQ(std::bit_cast<uint64_t>(other.ReadFloat("F")), std::bit_cast<uint64_t>(v)) << v;
    const auto stored = Stored({"Base"}, "F");
    // Has to stop the test here, since the next line dereferences the optional.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Data, LittleEndian(std::bit_cast<uint64_t>(v), 8));
  }
}

TEST_F(RegIniFileTest, ReadFloatErrors) {
  struct Case {
    const char* label;
    std::optional<TRegValue> stored;
    std::string error;
  };
  // The dividing line is the size of a double. A value longer than eight bytes cannot be fetched
  // and gives the same error as a missing one: "0123456789" has 11 bytes with its NUL. Whatever
  // fits but is not exactly eight bytes of type Binary is a type error: "1234567" has eight bytes
  // with its NUL, but they are text.
  const Case cases[] = {
      {"missing", std::nullopt, "Fehler beim Holen der Daten für 'F'"},
      {"nine bytes", TRegValue{TRegType::Binary, std::string(9, '\1')},
       "Fehler beim Holen der Daten für 'F'"},
      {"long text", Sz("0123456789"), "Fehler beim Holen der Daten für 'F'"},
      {"four bytes", TRegValue{TRegType::Binary, std::string(4, '\1')},
       "Ungültiger Datentyp für 'F'"},
      {"empty binary", TRegValue{TRegType::Binary, ""}, "Ungültiger Datentyp für 'F'"},
      {"eight bytes of text", Sz("1234567"), "Ungültiger Datentyp für 'F'"},
      {"eight bytes as qword", TRegValue{TRegType::Qword, std::string(8, '\1')},
       "Ungültiger Datentyp für 'F'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ResetHive();
    if (c.stored) Store({"Base"}, "F", *c.stored);
    TRegIniFile reg("Base");
    EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.ReadFloat("F"); }), c.error);
  }
}

// ---- write errors ----

TEST_F(RegIniFileTest, SectionThatCannotBeCreatedRaisesWithTheSectionPath) {
  TRegIniFile reg("Base");
  // "Sub" alone would be a valid key; the 300 characters after it are too long for a key name. The
  // message carries the section as the caller gave it, without the base.
  const std::string longSection = "Sub\\" + std::string(300, 's');
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.WriteString(longSection, "V", "x"); }),
            "Erzeugung von Schlüssel " + longSection + " misslungen");
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.WriteInteger("a\\\\b", "V", 1); }),
            "Erzeugung von Schlüssel a\\\\b misslungen");
#ifndef _WIN32
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.WriteBool("Line\nBreak", "V", true); }),
            "Erzeugung von Schlüssel Line\nBreak misslungen");
#endif
  // Creation is all or nothing: the valid parent "Sub" is not left behind when its child is
  // refused.
  EXPECT_FALSE(Hive().KeyExists({"Base", "Sub"}));
}

#ifndef _WIN32
TEST_F(RegIniFileTest, HiveFolderThatCannotBeMadeFailsCreationWithoutError) {
  // A plain file where the hive's folder should be.
  std::ofstream(FConfigDir / "registry") << "not a folder";
  // The plain file must be in place before this line, because the constructor already tries to
  // create the base key.
  TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
  EXPECT_FALSE(reg.HasCurrentKey());
  // The failure the constructor kept quiet about appears at the first write, while the read below
  // still answers with its default.
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.WriteInteger("Pelko_DXF_Main", "X", 5); }),
            "Erzeugung von Schlüssel Pelko_DXF_Main misslungen");
  EXPECT_EQ(reg.ReadInteger("Pelko_DXF_Main", "X", 9), 9);
}
#endif

TEST_F(RegIniFileTest, ValueThatCannotBeStoredRaisesWithTheValueName) {
  TRegIniFile reg("Base");
#ifndef _WIN32
  // The file's quoted names cannot carry a line break; the Windows registry can.
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.WriteString("Sec", "two\nlines", "x"); }),
            "Fehler beim Setzen der Daten für 'two\nlines'");
#endif
  // Not UTF-8: the file could not carry it.
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] {
              // "Gr\xF6\xDFe" could not be written as one literal: a hex escape takes in every hex
              // digit that follows, so the e would become part of \xDF.
              reg.WriteString("Sec", "Name",
                              "Gr\xF6\xDF"
                              "e");
            }),
            "Fehler beim Setzen der Daten für 'Name'");
#ifndef _WIN32
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.WriteFloat("bad\rname", 1.0); }),
            "Fehler beim Setzen der Daten für 'bad\rname'");
#endif
  // The key was made, nothing was written into it.
  EXPECT_TRUE(Hive().KeyExists({"Base", "Sec"}));
  EXPECT_TRUE(Hive().ValueNames({"Base", "Sec"}).empty());
}

// ---- grouped writes ----

TEST_F(RegIniFileTest, GroupedWritesAreSeenAtOnceAndStoredTogether) {
  TRegIniFile reg("Base");
  reg.BeginUpdate();
  // Updates nest, and each BeginUpdate needs its own EndUpdate. The second call is here to show
  // that the inner end does not yet store anything in the file hive.
  reg.BeginUpdate();
  reg.WriteInteger("Sec", "A", 1);
  reg.WriteString("Sec\\Tiefer", "B", "zwei");
  // Creating and opening a key has to work on the pending state too, as "Floats" is not in the
  // file yet.
  ASSERT_TRUE(reg.OpenKey("Floats", true));
  reg.WriteFloat("F", 2.5);
  ASSERT_TRUE(reg.OpenKey("\\Base", false));
  // The wrapper reads its own pending writes, both values and, in the next line, key names.
  EXPECT_EQ(reg.ReadInteger("Sec", "A", 0), 1);
  EXPECT_EQ(reg.SubKeyNames("Sec"), (std::vector<std::string>{"Tiefer"}));
  reg.EndUpdate();  // the inner one
#ifndef _WIN32
  // The file hive stores an update at its end; the registry makes every write at once.
  EXPECT_FALSE(TestHive().KeyExists({"Base", "Sec"}));
#endif
  // Matches the first BeginUpdate, so the whole group is stored here.
  reg.EndUpdate();
  EXPECT_EQ(Stored({"Base", "Sec"}, "A"), std::optional<TRegValue>(Sz("1")));
  EXPECT_EQ(Stored({"Base", "Sec", "Tiefer"}, "B"), std::optional<TRegValue>(Sz("zwei")));
  EXPECT_EQ(Stored({"Base", "Floats"}, "F"),
            std::optional<TRegValue>(
                TRegValue{TRegType::Binary, LittleEndian(std::bit_cast<uint64_t>(2.5), 8)}));
  // A write refused at once raises at once, and the update goes on.
  reg.BeginUpdate();
  EXPECT_EQ(ErrorText<fw::ERegistryException>([&] {
              reg.WriteString("Sec", "Name",
                              "Gr\xF6\xDF"
                              "e");
            }),
            "Fehler beim Setzen der Daten für 'Name'");
  reg.WriteInteger("Sec", "A", 3);
  {
    // A wrapper destroyed with its update open stores it.
    TRegIniFile other("Base");
    other.BeginUpdate();
    other.WriteInteger("Anders", "C", 4);
  }
  // The other wrapper stored "Anders" while this update was still open. Storing this one must not
  // put back an older state of the hive: afterwards both A = 3 and C = 4 have to be there.
  reg.EndUpdate();
  EXPECT_EQ(Stored({"Base", "Sec"}, "A"), std::optional<TRegValue>(Sz("3")));
  EXPECT_EQ(Stored({"Base", "Anders"}, "C"), std::optional<TRegValue>(Sz("4")));
}

// A wrapper on a hive it borrows ends its open update when it goes: the hive, which lives on,
// does not keep the writes to itself until it is destroyed.
TEST_F(RegIniFileTest, WrapperOnABorrowedHiveEndsItsUpdateWhenItGoes) {
  // Declared outside the block so that it outlives the wrapper, which works on this object instead
  // of a hive of its own.
  TTestHive hive = Hive();
  {
    TRegIniFile reg(hive, "Base");
    reg.BeginUpdate();
    // Two updates are open and none is ended, so the destructor has to close every level and not
    // just one.
    reg.BeginUpdate();
    reg.WriteInteger("Sec", "A", 7);
  }
  EXPECT_EQ(Stored({"Base", "Sec"}, "A"), std::optional<TRegValue>(Sz("7")));
}

#ifndef _WIN32
TEST_F(RegIniFileTest, GroupedWritesThatCannotBeStoredRaiseWhatTheFirstWouldHave) {
  // Makes the key "Alt" exist before the cases run; the second case needs a section that does not
  // have to be created.
  TRegIniFile("Base").WriteInteger("Alt", "V", 1);
  const std::string before = HiveText();
  const auto folder = std::filesystem::path(HivePath()).parent_path();
  const auto away = folder.string() + ".weg";
  // The error of the whole group is the one its first write would have raised alone. "Neu" does
  // not exist, so creating the key fails; "Alt" exists, so setting "X" fails. The later write of
  // "Y" is not mentioned in either case.
  const struct {
    const char* Section;
    const char* Error;
  } cases[] = {{"Neu", "Erzeugung von Schlüssel Neu misslungen"},
               {"Alt", "Fehler beim Setzen der Daten für 'X'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    TRegIniFile reg("Base");
    reg.BeginUpdate();
    reg.WriteInteger(c.Section, "X", 5);
    reg.WriteString("Alt", "Y", "z");
    EXPECT_EQ(reg.ReadInteger(c.Section, "X", 0), 5);
    // Nothing may reach the file before the update ends. In the second pass this also shows that
    // destroying the first wrapper, after its failed EndUpdate, stored nothing late.
    EXPECT_EQ(HiveText(), before);
    // The hive's folder goes, and a plain file takes its place: the new file cannot be made.
    std::filesystem::rename(folder, away);
    std::ofstream(folder) << "kein Ordner";
    EXPECT_EQ(ErrorText<fw::ERegistryException>([&] { reg.EndUpdate(); }), c.Error);
    // The plain file has to go first, as the folder cannot be renamed to a name that a file
    // occupies. With the folder back, the hive's text can be read again and the next case starts
    // from the same state.
    std::filesystem::remove(folder);
    std::filesystem::rename(away, folder);
    EXPECT_EQ(HiveText(), before);  // none of the writes is stored
  }
}
#endif

// ---- names ----

TEST_F(RegIniFileTest, NamesIgnoreAsciiCaseAndKeepTheirFirstCase) {
  {
    TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
    reg.WriteInteger("Pelko_DXF_Main", "Width", 415);
  }
  TRegIniFile reg("NIMO-programme\\pelko_dxf");
  EXPECT_EQ(reg.ReadInteger("PELKO_DXF_MAIN", "width", 0), 415);
  // Replaces the 415 stored as "Width" and does not add a second value; the listing at the end
  // finds a single name, in the spelling of the first write.
  reg.WriteInteger("pelko_dxf_main", "WIDTH", 332);
  EXPECT_EQ(reg.ReadInteger("Pelko_DXF_Main", "Width", 0), 332);
  EXPECT_TRUE(reg.OpenKey("\\nimo-PROGRAMME", false));

  auto hive = Hive();
  // Asked through the hive itself: one key, in its first spelling, although it was opened in
  // three. The lookups below find their keys in a different case as well.
  EXPECT_EQ(hive.SubKeyNames({}), std::vector<std::string>{"Nimo-Programme"});
  EXPECT_EQ(hive.SubKeyNames({"nimo-programme", "PELKO_DXF"}),
            std::vector<std::string>{"Pelko_DXF_Main"});
  EXPECT_EQ(hive.ValueNames(kMain), std::vector<std::string>{"Width"});

  reg.WriteString("\\Umlaut", "Größe", "klein");
  // "gRöße" differs from the stored name in the letters G and R alone, so both kinds of hive find
  // it. The lookups that follow also change ö, and there the two part ways.
  EXPECT_EQ(reg.ReadString("\\umlaut", "gRöße", "-"), "klein");
#ifdef _WIN32
  // The registry folds every letter.
  EXPECT_EQ(reg.ReadString("\\Umlaut", "GRÖßE", "-"), "klein");
#else
  // Only ASCII letters fold.
  EXPECT_EQ(reg.ReadString("\\Umlaut", "GRÖßE", "-"), "-");
#endif
}

}  // namespace
