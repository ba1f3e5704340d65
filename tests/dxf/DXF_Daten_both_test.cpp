#include "dxf/DXF_Daten.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Win32Text_win.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "framework/core/Parallel.h"
#include "tests/core/TempDir.h"
#include "tests/support/ErrorText.h"

// Fresh blocks of the list's storage hold whatever the allocator left in them. While a test sets
// this, every array made here starts filled with a byte of the test's choosing, so that a
// comparison that reads bytes nobody wrote meets a text the test chose, not chance.
namespace {
std::atomic<int> gFreshArrayFill{-1};
}  // namespace

void* operator new[](std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (const int fill = gFreshArrayFill.load(); fill >= 0) std::memset(p, fill, n);
  return p;
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Pairs = std::vector<std::pair<int32_t, std::string>>;

// The system's texts the messages quote.
#ifdef _WIN32
const std::string kNoSuchFile = fw::win32::ErrorText(ERROR_FILE_NOT_FOUND);
const std::string kNoSuchFolder = fw::win32::ErrorText(ERROR_PATH_NOT_FOUND);
const std::string kIsAFolder = fw::win32::ErrorText(ERROR_ACCESS_DENIED);
#else
const std::string kNoSuchFile = "No such file or directory";
const std::string kNoSuchFolder = kNoSuchFile;
const std::string kIsAFolder = "Is a directory";
#endif

Pairs PairsOf(const TDXFDaten& d) {
  Pairs out;
  for (int i = 0; i < d.Count(); ++i) out.emplace_back(d.GetCode(i), d.GetText(i));
  return out;
}

class DXFDatenTest : public ::testing::Test {
 protected:
  // Writes bytes to a file and loads it into Daten; returns the load's error message or "".
  std::string Load(const std::string& bytes) {
    WriteRaw(Path(), bytes);
    return ErrorText([&] { Daten.LoadFromFile(Path()); });
  }
  std::string Path() const { return Dir.File("teil.dxf"); }
  std::string Saved() {
    Daten.SaveToFile(Dir.File("out.dxf"));
    return ReadRaw(Dir.File("out.dxf"));
  }

  TTempDir Dir;
  TDXFDaten Daten;
};

TEST_F(DXFDatenTest, NewListIsEmptyAndSavesZeroBytes) {
  EXPECT_EQ(Daten.Count(), 0);
  EXPECT_EQ(Daten.FileName, "");
  EXPECT_EQ(Saved(), "");
  EXPECT_EQ(Load(""), "");
  EXPECT_EQ(Daten.Count(), 0);
  EXPECT_EQ(Daten.FileName, Path());
}

TEST_F(DXFDatenTest, EveryLineEndFormLoadsTheSamePairs) {
  const Pairs expected = {{0, "SECTION"}, {2, "HEADER"}, {9, ""}, {10, "  1.5"}};
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string e = eol;
    std::string body =
        "  0" + e + "SECTION" + e + "  2" + e + "HEADER" + e + "  9" + e + e + " 10" + e + "  1.5";
    for (bool finalEnd : {false, true}) {
      ASSERT_EQ(Load(body + (finalEnd ? e : "")), "");
      EXPECT_EQ(PairsOf(Daten), expected) << "line end "
                                          << (e == "\r"   ? "CR"
                                              : e == "\n" ? "LF"
                                                          : "CRLF");
    }
  }
  // LF CR is two line ends with an empty line between.
  ASSERT_EQ(Load("1\n\r2\r\nB"), "");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{1, ""}, {2, "B"}}));
  EXPECT_EQ(Load("1\n\rA\r\nB"), "'A' ist kein gültiger Integerwert");
}

TEST_F(DXFDatenTest, SaveWritesPlainCodesAndCrLfAfterEveryLine) {
  ASSERT_EQ(Load("0\r\nSECTION"), "");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{0, "SECTION"}}));
  EXPECT_EQ(Saved(), "0\r\nSECTION\r\n");

  // Only codes and line ends change; an odd last line is dropped.
  ASSERT_EQ(Load("  0\nSECTION\r 10\r\n  SECTION \n+7\r\n\t\x01\xff\n007\rV\n-1\nx\n999"), "");
  EXPECT_EQ(Saved(),
            "0\r\nSECTION\r\n10\r\n  SECTION \r\n7\r\n\t\x01\xff\r\n7\r\nV\r\n-1\r\nx\r\n");
}

TEST_F(DXFDatenTest, ValueLinesComeBackByteForByte) {
  std::string odd("A\0B", 3);  // a NUL is an ordinary byte of its line
  std::string values[] = {"  SECTION", "", " ", "\t", "tail  ", odd, "\xc3\xa4\xef\xbb\xbf", "1,5"};
  std::string file;
  for (const std::string& v : values) file += "1\r\n" + v + "\r\n";
  ASSERT_EQ(Load(file), "");
  ASSERT_EQ(Daten.Count(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Daten.GetText(i), values[i]);
    EXPECT_EQ(Daten.TextView(i), values[i]);
  }
  EXPECT_EQ(Saved(), file);
}

TEST_F(DXFDatenTest, ByteOrderMarkBelongsToTheFirstLine) {
  EXPECT_EQ(Load("\xef\xbb\xbf"
                 "0\r\nEOF\r\n"),
            "'\xef\xbb\xbf"
            "0' ist kein gültiger Integerwert");
}

TEST_F(DXFDatenTest, CodeLinesFollowTheCodeLineRule) {
  const std::pair<const char*, int32_t> valid[] = {
      {"  0", 0},
      {" 10", 10},
      {"+7", 7},
      {"-1", -1},
      {"007", 7},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"00000000000000000001", 1},
      {"$FF", 255},
      {"x1f", 31},
      {"X1F", 31},
      {"0x7fffffff", 2147483647},
      {"0XFFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"-$1", -1},
      {" -0x10", -16},
      {"+$a", 10},
      {"$00000000FF", 255},
      {"-$80000000", -2147483647 - 1},  // negating the smallest value wraps around
      // Blanks after the code, as Inkscape's R12 export writes them ("0 ", "  8 ").
      {"0 ", 0},
      {"  8 ", 8},
      {" 10   ", 10},
      {"-1 ", -1},
      {"$1F ", 31},
  };
  for (const auto& [line, code] : valid) {
    ASSERT_EQ(Load(std::string(line) + "\r\nV\r\n"), "") << line;
    EXPECT_EQ(Daten.GetCode(0), code) << line;
    EXPECT_EQ(Saved(), std::to_string(code) + "\r\nV\r\n") << line;
  }
  const char* invalid[] = {"",
                           "   ",
                           "10 \t",
                           "\t10",
                           "10\t",
                           "2147483648",
                           "-2147483649",
                           "+",
                           "-",
                           "$",
                           "0x",
                           "x",
                           "$1FFFFFFFF",
                           "1 0",
                           "- 1",
                           "+-1",
                           "0x-1",
                           "1e3",
                           "12a",
                           "$G",
                           "0b1",
                           "1.0",
                           "99999999999999999999",
                           "+ ",
                           "$ ",
                           "0x ",
                           "10\xa0",
                           "2147483648 "};
  for (const char* line : invalid) {
    std::string expected = "'";
    expected.append(line).append("' ist kein gültiger Integerwert");
    EXPECT_EQ(Load(std::string(line) + "\r\nV\r\n"), expected) << line;
    EXPECT_EQ(Daten.Count(), 0);
  }
}

TEST_F(DXFDatenTest, BadCodeLineStopsTheLoadKeepingEarlierRecords) {
  ASSERT_EQ(Load("0\r\nSECTION\r\n2\r\nENTITIES\r\n"), "");
  EXPECT_EQ(Load("  0\r\nSECTION\r\n  0\r\nEOF\r\n\r\n"), "'' ist kein gültiger Integerwert");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{0, "SECTION"}, {0, "EOF"}}));
  EXPECT_EQ(Daten.FileName, Path());

  EXPECT_EQ(Load("0\r\nA\r\n 1 0 \r\n1.5\r\n"), "' 1 0 ' ist kein gültiger Integerwert");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{0, "A"}}));
  EXPECT_EQ(Load("0\r\nA\r\nabc"), "'abc' ist kein gültiger Integerwert");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{0, "A"}}));
  EXPECT_EQ(Load("0\r\nA\r\n999\r\n"), "");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{0, "A"}}));
}

TEST_F(DXFDatenTest, LoadReplacesTheWholeContent) {
  Daten.AddPair(5, "added");
  ASSERT_EQ(Load("1\r\nfirst\r\n"), "");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{1, "first"}}));
  Daten.Clear();
  EXPECT_EQ(Daten.Count(), 0);
  EXPECT_EQ(Daten.FileName, Path());
}

TEST_F(DXFDatenTest, FileThatCannotBeReadLeavesListEmpty) {
  ASSERT_EQ(Load("1\r\nfirst\r\n"), "");
  std::string missing = Dir.File("fehlt.dxf");
  EXPECT_EQ(ErrorText([&] { Daten.LoadFromFile(missing); }),
            "Datei " + missing + " kann nicht geöffnet werden. " + kNoSuchFile);
  EXPECT_EQ(Daten.Count(), 0);
  EXPECT_EQ(Daten.FileName, missing);

  ASSERT_EQ(Load("1\r\nfirst\r\n"), "");
  EXPECT_EQ(ErrorText([&] { Daten.LoadFromFile(Dir.Path()); }),
            "Datei " + Dir.Path() + " kann nicht geöffnet werden. " + kIsAFolder);
  EXPECT_EQ(Daten.Count(), 0);
  EXPECT_EQ(Daten.FileName, Dir.Path());
}

#ifndef _WIN32
void LoadInChild(const std::string& path) {
  TDXFDaten d;
  d.LoadFromFile(path);
}

TEST_F(DXFDatenTest, UnreadableFileCannotBeOpened) {
  WriteRaw(Path(), "0\r\nEOF\r\n");
  ::chmod(Path().c_str(), 0);
  std::string msg = RunInChild(LoadInChild, Path(), ::geteuid() == 0);
  if (msg == "<no setuid>") GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(msg, "Datei " + Path() + " kann nicht geöffnet werden. Permission denied");
}
#endif

TEST_F(DXFDatenTest, SaveWithoutPathWritesFileNameAndKeepsTheList) {
  ASSERT_EQ(Load(" 10\n1.5\n"), "");
  Daten.SetCoord(0, 2);
  Daten.SaveToFile();
  EXPECT_EQ(ReadRaw(Path()), "10\r\n2.00000000\r\n");
  EXPECT_EQ(Daten.FileName, Path());
  EXPECT_EQ(PairsOf(Daten), (Pairs{{10, "2.00000000"}}));
  EXPECT_EQ(Dir.Listing(), "teil.dxf;");
}

TEST_F(DXFDatenTest, FailedSaveLeavesTheFileAsItWas) {
  const std::string original = "  0\r\nSECTION\r\n";
  ASSERT_EQ(Load(original), "");
  std::string target = Dir.File("kein/ordner.dxf");
  EXPECT_EQ(ErrorText([&] { Daten.SaveToFile(target); }),
            "Datei \"" + target + "\" kann nicht erstellt werden. " + kNoSuchFolder);
  EXPECT_EQ(ReadRaw(Path()), original);
  EXPECT_EQ(Dir.Listing(), "teil.dxf;");
}

#ifndef _WIN32
void LoadAndSave(const std::string& path, int threads) {
  TDXFDaten d;
  d.SetParallel(threads, 1);
  d.LoadFromFile(path);
  for (int i = 0; i < d.Count(); ++i) d.SetCoord(i, d.GetCoord(i) + 1);
  d.SaveToFile();
}
void LoadAndSaveInChild(const std::string& path) { LoadAndSave(path, 1); }
// Split: the threads' pieces beyond the limit fail, the ones in front of it are written.
void LoadAndSaveSplitInChild(const std::string& path) { LoadAndSave(path, 4); }

TEST_F(DXFDatenTest, SaveFailingPartWayKeepsOldContentAndNoTempFile) {
  std::string original;
  for (int i = 0; i < 5000; ++i) original += " 10\r\n" + std::to_string(i) + ".5\r\n";
  for (auto* save : {LoadAndSaveInChild, LoadAndSaveSplitInChild}) {
    WriteRaw(Path(), original);
    std::string msg = RunInChild(save, Path(), false, 8192);
    EXPECT_EQ(msg, "Stream-Schreibfehler. File too large");
    EXPECT_EQ(ReadRaw(Path()), original);
    EXPECT_EQ(Dir.Listing(), "teil.dxf;");
  }
}

TEST_F(DXFDatenTest, SaveKeepsPermissionBitsAndSymlink) {
  ASSERT_EQ(Load("0\r\nEOF\r\n"), "");
  ::chmod(Path().c_str(), 0640);
  std::filesystem::create_symlink("teil.dxf", Dir.File("link.dxf"));
  Daten.SetText(0, "EOF2");
  Daten.SaveToFile(Dir.File("link.dxf"));
  EXPECT_TRUE(std::filesystem::is_symlink(Dir.File("link.dxf")));
  EXPECT_EQ(ReadRaw(Path()), "0\r\nEOF2\r\n");
  struct stat st;
  ASSERT_EQ(::stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}
#endif

TEST_F(DXFDatenTest, GetCoordReadsOnlyCoordinateCodes) {
  struct Case {
    int32_t code;
    const char* text;
    double expected;
  } cases[] = {
      {10, "  1.5", 1.5}, {10, "1.5", 1.5}, {10, "1e3", 1000},  {10, "-.5", -0.5}, {10, "1,5", 0},
      {10, "1.5 ", 0},    {10, "abc", 0},   {10, "", 0},        {11, "2", 2},      {20, "3", 3},
      {21, "-4", -4},     {30, "5", 5},     {31, "6.25", 6.25}, {40, "2.5", 0},    {12, "2.5", 0},
      {22, "2.5", 0},     {32, "2.5", 0},   {0, "1", 0},        {-10, "1", 0},     {9, "1", 0},
  };
  for (const Case& c : cases) Daten.AddPair(c.code, c.text);
  for (int i = 0; i < Daten.Count(); ++i)
    EXPECT_EQ(Daten.GetCoord(i), cases[i].expected)
        << cases[i].code << " '" << cases[i].text << "'";

  Daten.AddPair(10, "1E400");
  EXPECT_EQ(ErrorText([&] { Daten.GetCoord(Daten.Count() - 1); }), "Gleitkommaüberlauf");
  Daten.AddPair(40, "1E400");
  EXPECT_EQ(Daten.GetCoord(Daten.Count() - 1), 0);  // the text of other codes is not looked at
}

TEST_F(DXFDatenTest, SetCoordWritesEightDecimalsForCoordinateCodesOnly) {
  struct Case {
    int32_t code;
    double value;
    const char* expected;
  } cases[] = {
      {21, 2.5, "2.50000000"},
      {10, 12.5, "12.50000000"},
      {20, -1.0 / 3, "-0.33333333"},
      {30, -0.000000001, "-0.00000000"},
      {11, 9.999999999, "10.00000000"},
      {31, 1e40, "1.0000000E+0040"},
      {40, 2.5, "old"},
      {12, 1, "old"},
      {0, 1, "old"},
  };
  for (const Case& c : cases) Daten.AddPair(c.code, "old");
  for (int i = 0; i < Daten.Count(); ++i) {
    Daten.SetCoord(i, cases[i].value);
    EXPECT_EQ(Daten.GetText(i), cases[i].expected) << cases[i].code << " " << cases[i].value;
  }
}

// Replaced texts go into the room of their line in the file when they fit; this must never
// spill into the neighbouring record's text.
TEST_F(DXFDatenTest, ReplacedTextsFitOrMoveWithoutTouchingNeighbours) {
  // Room of record 0: "1.5" CR LF " 20" CR LF = 10 bytes.
  ASSERT_EQ(Load(" 10\r\n1.5\r\n 20\r\n2.5\r\n 30\r\n3\r\n"), "");
  Daten.SetText(0, "ABCDEFGHIJ");
  EXPECT_EQ(Daten.GetText(1), "2.5");
  Daten.SetText(0, "ABCDEFGHIJK");
  Daten.SetCoord(1, 2.25);
  EXPECT_EQ(PairsOf(Daten), (Pairs{{10, "ABCDEFGHIJK"}, {20, "2.25000000"}, {30, "3"}}));
  // the last record may use the rest of the file: "3" CR LF
  Daten.SetText(2, "xyz");
  Daten.SetText(2, Daten.TextView(2).substr(1));  // a piece of its own text
  EXPECT_EQ(Daten.GetText(2), "yz");
  Daten.SetText(0, "");
  Daten.SetText(0, "back");
  EXPECT_EQ(Saved(), "10\r\nback\r\n20\r\n2.25000000\r\n30\r\nyz\r\n");

  // A record whose successor's text has moved away keeps only its own room: the line it had up to
  // where the successor's text began, never the file up to the record after that.
  ASSERT_EQ(Load("1\r\naa\r\n2\r\nbb\r\n3\r\ncc\r\n"), "");
  Daten.SetText(1, "a text too long for the room of bb");
  Daten.SetText(0, "0123456789abcdefgh");
  EXPECT_EQ(
      PairsOf(Daten),
      (Pairs{{1, "0123456789abcdefgh"}, {2, "a text too long for the room of bb"}, {3, "cc"}}));

  // LF only and unpadded codes leave little room: every coordinate moves.
  ASSERT_EQ(Load("10\n1\n20\n2\n30\n3"), "");
  for (int i = 0; i < 3; ++i) Daten.SetCoord(i, Daten.GetCoord(i) - 0.5);
  EXPECT_EQ(Saved(), "10\r\n0.50000000\r\n20\r\n1.50000000\r\n30\r\n2.50000000\r\n");
}

// The load scans many bytes at a time and the save copies short texts in blocks; a plain byte
// by byte reading and writing of the same file must agree with them. The file is long enough
// for every block size, mixes all line-end forms and puts lines of every length, and line ends,
// at every position relative to a block.
TEST_F(DXFDatenTest, LargeMixedFileMatchesAPlainByteByByteReading) {
  std::mt19937 rng(20261222);
  const char* eols[] = {"\r\n", "\n", "\r", "\n\r"};  // "\n\r" is two ends, so an empty line
  const std::pair<const char*, int32_t> codes[] = {{"0", 0},
                                                   {"5", 5},
                                                   {"10", 10},
                                                   {"20", 20},
                                                   {"31", 31},
                                                   {"999", 999},
                                                   {"1071", 1071},
                                                   {"1072", 1072},
                                                   {"+7", 7},
                                                   {"007", 7},
                                                   {"-1", -1},
                                                   {"1234567", 1234567},
                                                   {"12345678", 12345678},
                                                   {"2147483647", 2147483647},
                                                   {"0x1F", 31},
                                                   {"$7fffffff", 2147483647}};
  std::map<std::string, int32_t> codeValue;
  std::string file;
  for (int i = 0; i < 6000; ++i) {
    auto [codeText, code] = codes[rng() % std::size(codes)];
    std::string codeLine = std::string(rng() % 4, ' ') + codeText;
    codeValue[codeLine] = code;
    file += codeLine;
    const char* eol = eols[rng() % 4];
    file += eol;
    if (eol[0] == '\n' && eol[1] == '\r') continue;  // the empty line between is the value
    std::string value(rng() % 40, 'v');
    for (char& c : value) c = static_cast<char>(' ' + rng() % 90);
    // an empty value behind a lone CR must not start with LF: that would join the two ends
    const char* valueEol = value.empty() && eol[0] == '\r' && !eol[1] ? "\r" : eols[rng() % 3];
    file += value + valueEol;
  }
  // Reference: split by hand, as the line-end rule reads.
  Pairs expected;
  std::vector<std::string> split;
  std::string cur;
  for (std::size_t i = 0; i < file.size(); ++i) {
    char c = file[i];
    if (c == '\r' || c == '\n') {
      split.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < file.size() && file[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  ASSERT_EQ(split.size() % 2, 0u);
  for (std::size_t i = 0; i + 1 < split.size(); i += 2)
    expected.emplace_back(codeValue.at(split[i]), split[i + 1]);

  ASSERT_EQ(Load(file), "");
  ASSERT_EQ(PairsOf(Daten), expected);
  // Move some texts to the arena and shorten others in place, then compare the save.
  for (int i = 0; i < Daten.Count(); i += 7) {
    std::string text = i % 2 ? std::string(static_cast<std::size_t>(i % 23), 'a' + i % 26) : "";
    text += std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'z');
    Daten.SetText(i, text);
    expected[static_cast<std::size_t>(i)].second = text;
  }
  std::string written;
  for (const auto& [code, text] : expected)
    written += std::to_string(code) + "\r\n" + text + "\r\n";
  EXPECT_EQ(Saved(), written);
}

// The file is read in pieces; a CR LF split between two of them is still one line end.
TEST_F(DXFDatenTest, LineEndSplitBetweenReadPiecesIsOneLineEnd) {
  const std::size_t piece = 512 << 10;  // the reader's piece size
  for (std::size_t crAt : {piece - 1, piece, 2 * piece - 1}) {
    std::string file = "1\r\n";
    file += std::string(crAt - file.size() - 3, 'a') + "\r\n2\r";  // this CR ends at crAt
    ASSERT_EQ(file.size(), crAt + 1);
    file += "\nB\r\n3\n\r4\r\nC";
    ASSERT_EQ(Load(file), "") << crAt;
    EXPECT_EQ(Daten.Count(), 4);
    EXPECT_EQ(Daten.GetText(1), "B");
    EXPECT_EQ(Daten.GetText(2), "");
    EXPECT_EQ(Daten.GetText(3), "C");
  }
}

// Line ends of every form, blank-padded and spelled codes, empty values, and a bad code line
// that stops the load, for the split load below.
const std::string kSplitBody =
    "  0\r\nSECTION\r\n2\nENTITIES\r10\r\n1.5\n20\n\r$1E\r\n-3\r\n 8\rLAYER\r\n0x0A\n\n"
    "0\r\n\r-7\nneg\r\n1071\r\nlast code in the table\n1072\r\nfirst outside\r\n";

// Loads path on one thread and on threads, split whatever its size, and compares what
// comes out: the records, the error, and (with out) the bytes a save writes.
void ExpectSplitLoadAsOneThread(const std::string& path, const std::string& out, int threads) {
  TDXFDaten one;
  const std::string oneError = ErrorText([&] { one.LoadFromFile(path); });
  TDXFDaten split;
  split.SetParallel(threads, 1);
  const std::string splitError = ErrorText([&] { split.LoadFromFile(path); });
  ASSERT_EQ(splitError, oneError) << threads << " threads";
  ASSERT_GE(one.Count(), 12);  // the padding and the body, valid to its end
  ASSERT_EQ(PairsOf(split), PairsOf(one)) << threads << " threads";
  // Split indeed, and not by the fallback onto one thread, whose records would be the same.
  ASSERT_GT(split.LoadPieces(), 1) << threads << " threads";
  if (out.empty()) return;
  one.SaveToFile(out);
  const std::string oneBytes = ReadRaw(out);
  split.SaveToFile(out);
  ASSERT_EQ(ReadRaw(out), oneBytes) << threads << " threads";
}

// A split load finds the pairs one thread finds, wherever the cuts fall: a padding record in
// front moves the cut between two pieces across every byte of the body, and so across every
// line-end form, a CR LF cut in two included; the tails end the file in every way. A bad code
// line (the last case) stops both at the same record.
TEST_F(DXFDatenTest, SplitLoadAndSaveMatchOneThreadWhereverTheCutsFall) {
  for (const std::string tail : {"", "0\r\nEOF\r\n", "0\r\nEOF", "0\r\nEOF\r", "0\r\n", "0"}) {
    for (std::size_t pad = 0; pad < 2 * kSplitBody.size() + 4; ++pad) {
      WriteRaw(Path(), "999\r\n" + std::string(pad, 'p') + "\r\n" + kSplitBody + tail);
      ExpectSplitLoadAsOneThread(Path(), pad % 16 ? "" : Dir.File("out.dxf"), 2);
      if (pad % 3 == 0) ExpectSplitLoadAsOneThread(Path(), "", 3);
    }
  }
  for (std::size_t pad = 0; pad < 40; ++pad) {
    WriteRaw(Path(), "999\r\n" + std::string(pad, 'p') + "\r\n" + kSplitBody + "x1\r\nbad\r\n" +
                         kSplitBody);
    ExpectSplitLoadAsOneThread(Path(), "", 2);
    ExpectSplitLoadAsOneThread(Path(), "", 5);
  }
}

// The same on a file of 200,000 random pairs (about 5 MB, so that the read too is split into
// parts of whole pages), with texts put elsewhere before the save, on up to all processors.
TEST_F(DXFDatenTest, SplitLoadOfALargeFileMatchesOneThread) {
  std::mt19937 rng(20261225);
  const char* eols[] = {"\r\n", "\n", "\r"};
  std::string file;
  // Now and then a code beyond the record's code field and a text beyond its length field,
  // which the pieces' threads enter in the list's side tables at the same time.
  const long long oddCodes[] = {32768, -16385, 2147483647, -2147483648LL, 40000, 32768};
  for (int i = 0; i < 200000; ++i) {
    const bool odd = rng() % 997 == 0;
    file += std::string(rng() % 3, ' ') +
            std::to_string(odd ? oddCodes[rng() % 6] : static_cast<long long>(rng() % 1100)) +
            eols[rng() % 3];
    std::string value(odd ? 4090 + rng() % 20 : rng() % 30 + 1, 'v');
    for (char& c : value) c = static_cast<char>('!' + rng() % 90);
    file += value + eols[rng() % 3];
  }
  WriteRaw(Path(), file);
  TDXFDaten one;
  one.LoadFromFile(Path());
  for (int threads : {2, 3, 4, fw::UsableProcessors()}) {
    SCOPED_TRACE(threads);
    TDXFDaten split;
    split.SetParallel(threads, 1);
    split.LoadFromFile(Path());
    ASSERT_GE(split.LoadPieces(), threads);
    ASSERT_EQ(PairsOf(split), PairsOf(one));
    for (int i = 0; i < split.Count(); i += 5) split.SetText(i, std::string(i % 40, 'n'));
    split.SaveToFile(Dir.File("split.dxf"));
    TDXFDaten again;
    again.LoadFromFile(Dir.File("split.dxf"));
    for (int i = 0; i < one.Count(); ++i) {
      ASSERT_EQ(again.GetCode(i), one.GetCode(i)) << i;
      ASSERT_EQ(again.GetText(i), i % 5 ? one.GetText(i) : std::string(i % 40, 'n')) << i;
    }
  }
}

// A split save formats each range through a 64 KiB buffer and writes a text too long for it
// straight to the file, behind its code line and in front of its line end. Texts of every length
// around that limit, under tabled, untabled and negative codes, at the start, in the middle and
// at the end of the list, come out as one thread writes them; so does the pair after each.
TEST_F(DXFDatenTest, SplitSaveOfValueLinesLongerThanItsBufferMatchesOneThread) {
  const std::size_t buffer = std::size_t{64} << 10;
  const std::size_t lengths[] = {buffer - 32, buffer - 31, buffer - 30,   buffer - 1,
                                 buffer,      buffer + 1,  3 * buffer + 7};
  const int32_t codes[] = {1, 1071, 1072, 100000, -2147483647 - 1};
  for (const int32_t code : codes) {
    for (int where = 0; where < 3; ++where) {
      SCOPED_TRACE(testing::Message() << "code " << code << ", long texts at " << where);
      std::string want;
      auto put = [&](int32_t c, const std::string& text) {
        want += std::to_string(c) + "\r\n" + text + "\r\n";
      };
      const int shortPairs = 40;
      for (int i = 0; i < shortPairs; ++i) {
        if (i == (where == 0 ? 0 : where == 1 ? shortPairs / 2 : shortPairs - 1)) {
          for (std::size_t n : lengths) {
            std::string text(n, 'L');
            text.front() = '<';
            text.back() = '>';
            put(code, text);
            put(10, "1.5");  // the pair right behind a long one
          }
        }
        put(i % 7 == 0 ? 0 : 20, std::to_string(i) + ".25");
      }
      WriteRaw(Path(), want);
      TDXFDaten split;
      split.SetParallel(4, 1);
      split.LoadFromFile(Path());
      ASSERT_GT(split.WorkThreads(), 1);
      split.SaveToFile(Dir.File("split.dxf"));
      const std::string got = ReadRaw(Dir.File("split.dxf"));
      ASSERT_EQ(got.size(), want.size());
      std::size_t at = 0;
      while (at < got.size() && got[at] == want[at]) ++at;
      EXPECT_EQ(at, want.size()) << "first difference at byte " << at;
    }
  }
}

// Threads writing numbers at once, each through its own cursor, give the texts one thread
// gives, in place where they fit and in the arena where they do not.
TEST_F(DXFDatenTest, NumbersWrittenFromSeveralThreadsAtOnce) {
  std::string file;
  for (int i = 0; i < 60000; ++i) file += i % 3 ? "10\n1\n" : "0\nLINE\n";
  ASSERT_EQ(Load(file), "");
  Daten.BeginParallelWrites();
  const int threads = 4;
  fw::ParallelFor(threads, threads, [&](int part) {
    TDXFDaten::TArenaCursor cursor;
    for (int i = part * 3 + 1; i < Daten.Count(); i += 3 * threads)
      Daten.SetNumber(i, i * 0.25, cursor);
  });
  Daten.EndParallelWrites();
  for (int i = 0; i < Daten.Count(); ++i) {
    char want[32];
    std::snprintf(want, sizeof want, "%.8f", i * 0.25);
    ASSERT_EQ(Daten.GetText(i), i % 3 == 1 ? want : i % 3 ? "1" : "LINE") << i;
  }
}

TEST_F(DXFDatenTest, IndexOutsideTheListRaisesWithTheIndex) {
  ASSERT_EQ(Load("10\r\n1\r\n20\r\n2\r\n"), "");
  const int count = Daten.Count();
  for (int index : {count, -1, count + 5}) {
    std::string expected = "Listenindex überschreitet das Maximum (" + std::to_string(index) + ")";
    EXPECT_EQ(ErrorText([&] { Daten.GetCode(index); }), expected);
    EXPECT_EQ(ErrorText([&] { Daten.GetText(index); }), expected);
    EXPECT_EQ(ErrorText([&] { Daten.TextView(index); }), expected);
    EXPECT_EQ(ErrorText([&] { Daten.SetText(index, "x"); }), expected);
    EXPECT_EQ(ErrorText([&] { Daten.GetCoord(index); }), expected);
    EXPECT_EQ(ErrorText([&] { Daten.SetCoord(index, 1); }), expected);
  }
  EXPECT_EQ(PairsOf(Daten), (Pairs{{10, "1"}, {20, "2"}}));
}

TEST_F(DXFDatenTest, AddPairCopiesTheText) {
  std::string text = "LINE";
  Daten.AddPair(0, text);
  text = "CHANGED";
  Daten.AddPair(-5, "");
  Daten.AddPair(1, std::string(300000, 'x'));  // larger than an arena chunk's share
  EXPECT_EQ(Daten.GetText(0), "LINE");
  EXPECT_EQ(Daten.GetText(1), "");
  EXPECT_EQ(Daten.TextView(2).size(), 300000u);
  EXPECT_EQ(Saved(), "0\r\nLINE\r\n-5\r\n\r\n1\r\n" + std::string(300000, 'x') + "\r\n");
  // a text larger than the whole output buffer of a save, between ordinary pairs
  Daten.AddPair(2147483647, std::string(5 << 20, 'y'));
  Daten.AddPair(-2147483647 - 1, "end");
  EXPECT_EQ(Saved(), "0\r\nLINE\r\n-5\r\n\r\n1\r\n" + std::string(300000, 'x') +
                         "\r\n2147483647\r\n" + std::string(5 << 20, 'y') +
                         "\r\n-2147483648\r\nend\r\n");
}

// Texts of 256 MiB and more do not fit the record's length field and keep their length apart.
TEST_F(DXFDatenTest, VeryLongTextsKeepTheirLength) {
  const std::size_t big = (std::size_t{1} << 28) + 3;
  std::string text(big, 'z');
  text.back() = '!';
  Daten.AddPair(1, "before");
  Daten.AddPair(1, text);
  Daten.AddPair(1, "after");
  text.clear();
  text.shrink_to_fit();
  ASSERT_EQ(Daten.TextView(1).size(), big);
  EXPECT_EQ(Daten.TextView(1).back(), '!');
  EXPECT_EQ(Daten.TextView(1).substr(0, 3), "zzz");
  Daten.SetText(1, Daten.TextView(1).substr(big - 4));  // shrinks in place
  EXPECT_EQ(PairsOf(Daten), (Pairs{{1, "before"}, {1, "zzz!"}, {1, "after"}}));
}

}  // namespace

namespace {

TEST_F(DXFDatenTest, InsertPairsPutsABatchInFrontOfTheRecordsNamed) {
  ASSERT_EQ(Load("0\r\nA\r\n10\r\n1.0\r\n20\r\n2.0\r\n0\r\nB\r\n"), "");
  // Two in front of record 0, one in front of 2, two at the end (Index == Count).
  Daten.InsertPairs(
      {{0, 999, "eins"}, {0, 999, "zwei"}, {2, 30, "-3.00000000"}, {4, 0, "EOF"}, {4, 999, ""}});
  const Pairs want = {{999, "eins"}, {999, "zwei"}, {0, "A"},   {10, "1.0"}, {30, "-3.00000000"},
                      {20, "2.0"},   {0, "B"},      {0, "EOF"}, {999, ""}};
  EXPECT_EQ(PairsOf(Daten), want);
  EXPECT_EQ(Saved(),
            "999\r\neins\r\n999\r\nzwei\r\n0\r\nA\r\n10\r\n1.0\r\n30\r\n-3.00000000\r\n"
            "20\r\n2.0\r\n0\r\nB\r\n0\r\nEOF\r\n999\r\n\r\n");
  Daten.InsertPair(1, 5, "x");
  EXPECT_EQ(Daten.GetText(1), "x");
  EXPECT_EQ(Daten.GetText(2), "zwei");
  EXPECT_EQ(Daten.Count(), 10);
}

TEST_F(DXFDatenTest, InsertedRecordsKeepTheirTextsWhenNeighboursGrow) {
  // Texts rewritten in place may use the room their line had in the file; a record put in
  // between must not be overwritten by a neighbour that grows.
  ASSERT_EQ(Load("10\r\n1\r\n20\r\n2\r\n"), "");
  Daten.InsertPair(1, 30, "z");
  Daten.SetCoord(0, 123456.125);
  Daten.SetText(1, "zz");
  Daten.SetCoord(2, -7);
  const Pairs want = {{10, "123456.12500000"}, {30, "zz"}, {20, "-7.00000000"}};
  EXPECT_EQ(PairsOf(Daten), want);
}

// Placed records with the same text share it; each still reads, saves and changes as its own.
TEST_F(DXFDatenTest, PlacedRecordsSharingATextStayApart) {
  ASSERT_EQ(Load("10\r\n1\r\n20\r\n2\r\n11\r\n3\r\n21\r\n4\r\n"), "");
  std::vector<TDXFDaten::TPlacedRecord> placed = {
      Daten.PlaceRecord(2, 30, "-2.50000000"), Daten.PlaceRecord(4, 31, "-2.50000000"),
      Daten.PlaceRecord(4, 999, "-2.5000000"), Daten.PlaceRecord(4, 999, "-2.50000000")};
  Daten.InsertRecords(placed);
  EXPECT_EQ(PairsOf(Daten), (Pairs{{10, "1"},
                                   {20, "2"},
                                   {30, "-2.50000000"},
                                   {11, "3"},
                                   {21, "4"},
                                   {31, "-2.50000000"},
                                   {999, "-2.5000000"},
                                   {999, "-2.50000000"}}));
  Daten.SetText(2, "x");    // shorter: written in place were it not shared
  Daten.SetCoord(5, 12.5);  // as long
  Daten.SetText(7, "-2.5000000y");
  EXPECT_EQ(PairsOf(Daten), (Pairs{{10, "1"},
                                   {20, "2"},
                                   {30, "x"},
                                   {11, "3"},
                                   {21, "4"},
                                   {31, "12.50000000"},
                                   {999, "-2.5000000"},
                                   {999, "-2.5000000y"}}));
  EXPECT_EQ(Saved(),
            "10\r\n1\r\n20\r\n2\r\n30\r\nx\r\n11\r\n3\r\n21\r\n4\r\n31\r\n"
            "12.50000000\r\n999\r\n-2.5000000\r\n999\r\n-2.5000000y\r\n");
}

// A text that begins with the one placed last but is longer is no copy of it: what lies behind
// the last one was never written, and the next text placed goes there.
TEST_F(DXFDatenTest, PlacedTextThatExtendsTheLastOneKeepsItsOwnBytes) {
  ASSERT_EQ(Load("10\r\n1\r\n"), "");
  struct FillFresh {
    FillFresh() { gFreshArrayFill = '0'; }
    ~FillFresh() { gFreshArrayFill = -1; }
  };
  std::vector<TDXFDaten::TPlacedRecord> placed;
  {
    const FillFresh fill;
    placed = {Daten.PlaceRecord(1, 20, "-2.5"), Daten.PlaceRecord(1, 30, "-2.50"),
              Daten.PlaceRecord(1, 999, "7")};
  }
  Daten.InsertRecords(placed);
  EXPECT_EQ(PairsOf(Daten), (Pairs{{10, "1"}, {20, "-2.5"}, {30, "-2.50"}, {999, "7"}}));
  EXPECT_EQ(Saved(), "10\r\n1\r\n20\r\n-2.5\r\n30\r\n-2.50\r\n999\r\n7\r\n");
}

// A record keeps the codes DXF defines and short texts in itself; other codes and long texts
// it keeps apart. Every code at those edges, under texts at the length's edge, comes back from
// a load, a text written in place and a save.
TEST_F(DXFDatenTest, CodesAndLengthsBeyondTheRecordsFieldsComeBack) {
  const int32_t codes[] = {0,     -1,     -16384, -16385,      32767,          32768,
                           65535, -32768, 100000, -2147483647, 2147483647,     INT32_MIN,
                           1071,  32768,  -16385, 2147483647,  -2147483647 - 1};
  const std::size_t lengths[] = {0, 1, 4094, 4095, 4096, 70000};
  std::string file, saved;
  Pairs want;
  for (std::size_t k = 0; k < std::size(codes); ++k) {
    const std::string text(lengths[k % std::size(lengths)], static_cast<char>('a' + k));
    file += std::to_string(codes[k]) + "\n" + text + "\n";
    want.emplace_back(codes[k], text);
  }
  ASSERT_EQ(Load(file), "");
  EXPECT_EQ(PairsOf(Daten), want);
  Daten.SetText(3, std::string(4094, 'q'));  // was 4095: shrinks in place, short again
  want[3].second = std::string(4094, 'q');
  Daten.SetText(8, std::string(5000, 'r'));  // grows beyond the field, to the arena
  want[8].second = std::string(5000, 'r');
  Daten.AddPair(-2000000000, "odd");
  want.emplace_back(-2000000000, "odd");
  EXPECT_EQ(PairsOf(Daten), want);
  for (const auto& [code, text] : want) saved += std::to_string(code) + "\r\n" + text + "\r\n";
  EXPECT_TRUE(Saved() == saved);
}

// Records put in as copies of a few placed ones, from several pieces: one list for their
// places, with InsertPairs' rules, checked before anything changes.
TEST_F(DXFDatenTest, RecordsPutInAsCopiesFromPieces) {
  ASSERT_EQ(Load("0\r\nA\r\n10\r\n1\r\n20\r\n2\r\n0\r\nB\r\n"), "");
  const std::vector<TDXFDaten::TPlacedRecord> kinds = {Daten.PlaceRecord(0, 30, "-2.5"),
                                                       Daten.PlaceRecord(0, 31, "-2.5"),
                                                       Daten.PlaceRecord(0, 999, "x")};
  const TDXFDaten::TRecordAt first[] = {{0, 2}, {3, 0}};
  const TDXFDaten::TRecordAt second[] = {{3, 1}, {3, 2}, {4, 0}};
  const TDXFDaten::TRecordAt unsorted[] = {{2, 0}};
  const TDXFDaten::TRecordAt noKind[] = {{4, 3}};
  const TDXFDaten::TRecordAt beyond[] = {{5, 0}};
  const Pairs before = PairsOf(Daten);
  EXPECT_THROW(Daten.InsertRecords(kinds, {first, unsorted}), std::invalid_argument);
  EXPECT_THROW(Daten.InsertRecords(kinds, {first, noKind}), std::out_of_range);
  EXPECT_EQ(ErrorText([&] {
              Daten.InsertRecords(kinds, {first, beyond});
            }),
            "Listenindex überschreitet das Maximum (5)");
  EXPECT_EQ(PairsOf(Daten), before);
  Daten.InsertRecords(kinds, {first, {}, second});
  EXPECT_EQ(PairsOf(Daten), (Pairs{{999, "x"},
                                   {0, "A"},
                                   {10, "1"},
                                   {20, "2"},
                                   {30, "-2.5"},
                                   {31, "-2.5"},
                                   {999, "x"},
                                   {0, "B"},
                                   {30, "-2.5"}}));
  Daten.SetText(4, "y");  // a shared text is not written over
  EXPECT_EQ(Daten.GetText(5), "-2.5");
  EXPECT_EQ(Daten.GetText(8), "-2.5");
}

TEST_F(DXFDatenTest, InsertOutsideTheListOrUnsortedChangesNothing) {
  ASSERT_EQ(Load("0\r\nA\r\n0\r\nB\r\n"), "");
  EXPECT_EQ(ErrorText([&] { Daten.InsertPair(3, 0, "C"); }),
            "Listenindex überschreitet das Maximum (3)");
  EXPECT_EQ(ErrorText([&] {
              Daten.InsertPairs({{0, 0, "C"}, {-1, 0, "D"}});
            }),
            "Listenindex überschreitet das Maximum (-1)");
  EXPECT_THROW(Daten.InsertPairs({{2, 0, "C"}, {1, 0, "D"}}), std::invalid_argument);
  const Pairs want = {{0, "A"}, {0, "B"}};
  EXPECT_EQ(PairsOf(Daten), want);
}

TEST_F(DXFDatenTest, NumbersOfAnyCode) {
  ASSERT_EQ(Load("38\r\n  2.5\r\n43\r\nabc\r\n12\r\n-1e3\r\n"), "");
  EXPECT_EQ(Daten.GetNumber(0), 2.5);
  EXPECT_EQ(Daten.GetNumber(1), 0);  // not a number: 0, as for coordinates
  EXPECT_EQ(Daten.GetNumber(2), -1000);
  EXPECT_EQ(Daten.GetCoord(0), 0) << "GetCoord still reads the six coordinate codes only";
  Daten.SetNumber(0, -1.0 / 3);
  Daten.SetNumber(2, 12.5);
  EXPECT_EQ(Daten.GetText(0), "-0.33333333");
  EXPECT_EQ(Daten.GetText(2), "12.50000000");
  EXPECT_EQ(ErrorText([&] { Daten.GetNumber(3); }), "Listenindex überschreitet das Maximum (3)");
}

}  // namespace
