// The batch run in process: one report line per file in the list's order whatever the number of
// workers, the converted bytes, a dry run that writes nothing, and the progress line only when
// asked for (the command asks for it on a terminal only).
//
// BatchReport: report lines for texts taken from a drawing (not named nul.dxf: Windows keeps NUL
// for a device): a NUL in a code line is written as \x00, not cut off there; an entity type of
// megabytes is named by its start, not printed whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/BatchFiles.h"
#include "app/BatchRun.h"
#include "framework/core/FileIO.h"
#include "tests/core/TempDir.h"

namespace {

std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s.append(l).append("\r\n");
  return s;
}

// A reference POINT at (5, 7, 0) and a LINE from (6, 7, 0) to (5, 9, 0).
const std::string kGood = Crlf(
    {"0",  "SECTION", "2",  "ENTITIES", "0",  "POINT", "8",  "0",      "10", "5.0", "20", "7.0",
     "30", "0.0",     "0",  "LINE",     "8",  "0",     "10", "6.0",    "20", "7.0", "30", "0.0",
     "11", "5.0",     "21", "9.0",      "31", "0.0",   "0",  "ENDSEC", "0",  "EOF"});
const std::string kGoodOut =
    Crlf({"0",  "SECTION",    "2",  "ENTITIES",   "0",  "POINT",      "8",  "0",
          "10", "0.00000000", "20", "0.00000000", "30", "0.00000000", "0",  "LINE",
          "8",  "0",          "10", "1.00000000", "20", "0.00000000", "30", "0.00000000",
          "11", "0.00000000", "21", "2.00000000", "31", "0.00000000", "0",  "ENDSEC",
          "0",  "EOF"});
const std::string kNoPoint = Crlf({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"});
const std::string kNoEndSec =
    Crlf({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10", "1", "20", "2", "30", "3"});
// 1e308 shifted by -1e308 is beyond a double.
const std::string kOverflow =
    Crlf({"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE", "10", "1e308",  "20", "0",
          "30", "0",       "11", "0",        "21", "0",    "31", "0",      "0",  "POINT",
          "10", "-1e308",  "20", "0",        "30", "0",    "0",  "ENDSEC", "0",  "EOF"});

TBatchRunOptions Options(int jobs, bool dryRun, bool progress) {
  TBatchRunOptions o;
  o.Jobs = jobs;
  o.DryRun = dryRun;
  o.Progress = progress;
  return o;
}

struct TDrawing {
  const char* Name;
  const std::string* Bytes;
  const char* Report;  // the text after "<path>: "
};

const std::vector<TDrawing> kDrawings = {
    {"a_gut.dxf", &kGood, "OK"},
    {"b_leer.dxf", nullptr, "Fehlerhafte Datei"},
    {"c_ohne_punkt.dxf", &kNoPoint, "Justierpunkt nicht gefunden"},
    {"d_ohne_endsec.dxf", &kNoEndSec, "ENTITIES nicht gefunden"},
    {"e_ueberlauf.dxf", &kOverflow, "Gleitkommaüberlauf"},
    {"f_auch_gut.DXF", &kGood, "OK"},
};

class BatchRunTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const TDrawing& d : kDrawings) WriteRaw(dir.File(d.Name), d.Bytes ? *d.Bytes : "");
  }
  // A file of the folder as the report names it: Windows joins with "\", which the report
  // writes as "\\".
  std::string Reported(const char* name) const {
#ifdef _WIN32
    return LineSafe(dir.Path() + "\\" + name);
#else
    return dir.File(name);
#endif
  }
  std::string Expected(bool dryRun) const {
    std::string out;
    for (const TDrawing& d : kDrawings) out += Reported(d.Name) + ": " + d.Report + "\n";
    return out + (dryRun ? "6 Dateien: 2 umwandelbar, 4 nicht umwandelbar; Probelauf, nichts "
                           "gespeichert\n"
                         : "6 Dateien: 2 umgewandelt, 4 nicht umgewandelt\n");
  }
  TTempDir dir;
};

TEST_F(BatchRunTest, ReportInListOrderAndTheSameBytesForAnyNumberOfWorkers) {
  for (int jobs : {1, 3, 16}) {
    SetUp();  // fresh drawings for each round
    std::ostringstream out;
    const TBatchSummary s =
        RunBatch(CollectBatchFiles({dir.Path()}), Options(jobs, false, false), out);
    EXPECT_EQ(out.str(), Expected(false)) << jobs << " workers";
    EXPECT_EQ(s.Converted, 2);
    EXPECT_EQ(s.Failed, 4);
    EXPECT_EQ(BatchExitCode(s), 1);
    for (const TDrawing& d : kDrawings) {
      const std::string want = d.Report == std::string("OK") ? kGoodOut : d.Bytes ? *d.Bytes : "";
      EXPECT_EQ(ReadRaw(dir.File(d.Name)), want) << d.Name << ", " << jobs << " workers";
    }
  }
}

TEST_F(BatchRunTest, DryRunReportsTheSameAndWritesNothing) {
  struct stat before[6], after;
  std::filesystem::file_time_type beforeTimes[6];
  for (std::size_t i = 0; i < kDrawings.size(); ++i) {
    ASSERT_EQ(::stat(dir.File(kDrawings[i].Name).c_str(), &before[i]), 0);
    beforeTimes[i] = std::filesystem::last_write_time(dir.File(kDrawings[i].Name));
  }
  const std::string listing = dir.Listing();
  std::ostringstream out;
  const TBatchSummary s = RunBatch(CollectBatchFiles({dir.Path()}), Options(4, true, false), out);
  EXPECT_EQ(out.str(), Expected(true));
  EXPECT_EQ(BatchExitCode(s), 1);
  EXPECT_EQ(dir.Listing(), listing);  // no temporary file left behind either
  for (std::size_t i = 0; i < kDrawings.size(); ++i) {
    const TDrawing& d = kDrawings[i];
    EXPECT_EQ(ReadRaw(dir.File(d.Name)), d.Bytes ? *d.Bytes : "") << d.Name;
    ASSERT_EQ(::stat(dir.File(d.Name).c_str(), &after), 0);
    EXPECT_EQ(std::filesystem::last_write_time(dir.File(d.Name)), beforeTimes[i]) << d.Name;
    // Windows' C runtime has no inodes in its stat, and times only in seconds.
#ifndef _WIN32
    EXPECT_EQ(after.st_ino, before[i].st_ino) << d.Name;
    EXPECT_EQ(after.st_mtim.tv_sec, before[i].st_mtim.tv_sec) << d.Name;
    EXPECT_EQ(after.st_mtim.tv_nsec, before[i].st_mtim.tv_nsec) << d.Name;
#endif
  }
}

// What a terminal shows of text written to it: "\r" goes back to the line's start and what
// follows overwrites; blanks left at a line's end are not seen.
struct TScreen {
  std::string Lines, Pending;
};
TScreen Shown(const std::string& written) {
  TScreen screen;
  std::size_t column = 0;
  auto end = [](std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  };
  for (char c : written) {
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      screen.Lines += end(screen.Pending) + "\n";
      screen.Pending.clear();
      column = 0;
    } else {
      if (column < screen.Pending.size())
        screen.Pending[column] = c;
      else
        screen.Pending += c;
      ++column;
    }
  }
  screen.Pending = end(screen.Pending);
  return screen;
}

TEST_F(BatchRunTest, ProgressLineOnlyWhenAskedAndClearedBeforeEveryReportLine) {
  std::ostringstream plain;
  RunBatch(CollectBatchFiles({dir.Path()}), Options(2, true, false), plain);
  EXPECT_EQ(plain.str().find_first_of("\r\033"), std::string::npos);

  std::ostringstream terminal;
  RunBatch(CollectBatchFiles({dir.Path()}), Options(2, true, true), terminal);
  const std::string written = terminal.str();
  EXPECT_EQ(written.rfind("\rFortschritt: 0 von 6 Dateien (0 %)\r", 0), 0u) << written;
  // A report line never shows a piece of the progress text behind it, and none is left.
  const TScreen screen = Shown(written);
  EXPECT_EQ(screen.Lines, Expected(true));
  EXPECT_EQ(screen.Pending, "");
}

// Progress on a stream of its own (the command's error output) leaves the report as it is, as
// lines kept in place or as plain lines; --quiet keeps only the files not converted.
TEST_F(BatchRunTest, ProgressOnItsOwnStreamAndQuietReport) {
  for (bool lines : {false, true}) {
    SCOPED_TRACE(lines ? "plain lines" : "line kept in place");
    std::ostringstream out, progress;
    TBatchRunOptions o = Options(2, true, true);
    o.ProgressOut = &progress;
    o.ProgressLines = lines;
    RunBatch(CollectBatchFiles({dir.Path()}), o, out);
    EXPECT_EQ(out.str(), Expected(true));
    const std::string p = progress.str();
    EXPECT_EQ(p.find(lines ? "\r" : "\n"), std::string::npos) << p;
    EXPECT_EQ(Shown(p).Lines.rfind(lines ? "Fortschritt: 0 von 6 Dateien (0 %)\n" : "", 0), 0u);
    if (lines)
      EXPECT_TRUE(p.ends_with("Fortschritt: 6 von 6 Dateien (100 %), 4 Fehler\n")) << p;
    else
      EXPECT_EQ(Shown(p).Pending, "") << p;
  }
  std::ostringstream quiet;
  TBatchRunOptions o = Options(3, false, false);
  o.Quiet = true;
  const TBatchSummary s = RunBatch(CollectBatchFiles({dir.Path()}), o, quiet);
  std::string want;
  for (const TDrawing& d : kDrawings)
    if (d.Report != std::string("OK")) want += Reported(d.Name) + ": " + d.Report + "\n";
  EXPECT_EQ(quiet.str(), want + "6 Dateien: 2 umgewandelt, 4 nicht umgewandelt\n");
  EXPECT_EQ(s.Converted, 2);
  EXPECT_EQ(ReadRaw(dir.File("a_gut.dxf")), kGoodOut);
}

// A stop request starts no further file: the files done are the list's first ones, each with its
// line; the others stay as they were, and the summary says how many were not begun.
TEST_F(BatchRunTest, StopStartsNoFurtherFile) {
  for (int allowed : {0, 1, 3}) {
    SCOPED_TRACE(allowed);
    SetUp();
    int asked = 0;
    TBatchRunOptions o = Options(1, false, false);
    o.Stop = [&] { return asked++ >= allowed; };  // one worker asks before each file
    std::ostringstream out;
    const TBatchSummary s = RunBatch(CollectBatchFiles({dir.Path()}), o, out);
    EXPECT_TRUE(s.Interrupted);
    EXPECT_EQ(s.NotStarted, 6 - allowed);
    std::string want;
    int converted = 0;
    for (int i = 0; i < allowed; ++i) {
      want += Reported(kDrawings[i].Name) + ": " + kDrawings[i].Report + "\n";
      converted += kDrawings[i].Report == std::string("OK");
    }
    want += std::to_string(allowed) + (allowed == 1 ? " Datei: " : " Dateien: ") +
            std::to_string(converted) + " umgewandelt, " + std::to_string(allowed - converted) +
            " nicht umgewandelt; abgebrochen, " + std::to_string(6 - allowed) +
            " Dateien nicht begonnen\n";
    EXPECT_EQ(out.str(), want);
    for (int i = allowed; i < 6; ++i)
      EXPECT_EQ(ReadRaw(dir.File(kDrawings[i].Name)), kDrawings[i].Bytes ? *kDrawings[i].Bytes : "")
          << kDrawings[i].Name;
  }
}

TEST(BatchRunAlone, ProgressTexts) {
  EXPECT_EQ(ProgressText(0, 6, 0, 0.5), "Fortschritt: 0 von 6 Dateien (0 %)");
  EXPECT_EQ(ProgressText(1, 1, 1, 1.9), "Fortschritt: 1 von 1 Datei (100 %), 1 Fehler");
  // The estimate from the rate so far: 12.2 s for 397 files, 1603 to go.
  EXPECT_EQ(ProgressText(397, 2000, 3, 12.2),
            "Fortschritt: 397 von 2000 Dateien (19 %), 3 Fehler, 0:12 vergangen, noch 0:49");
  EXPECT_EQ(ProgressText(1000, 2000, 0, 3725),
            "Fortschritt: 1000 von 2000 Dateien (50 %), 1:02:05 vergangen, noch 1:02:05");
  EXPECT_EQ(ProgressText(5, 5, 0, 61), "Fortschritt: 5 von 5 Dateien (100 %), 1:01 vergangen");
}

// A batch looks through each folder for the leftovers of killed runs once, not at every save
// (which made a big folder take quadratic time), and still removes them.
TEST(BatchRunAlone, EachFolderIsListedOnceAndLeftoversStillGo) {
  TTempDir dir;
  std::filesystem::create_directory(dir.File("unter"));
  constexpr int kDrawings = 40;
  std::vector<std::string> paths;
  for (int i = 0; i < kDrawings; ++i) {
    paths.push_back(dir.File((i % 2 ? "unter/" : "") + std::to_string(i) + ".dxf"));
    WriteRaw(paths.back(), kGood);
  }
  // What a run killed while saving 3.dxf left behind; no writer holds it any more.
  const std::string leftover = dir.File("unter/.3.dxf.4711.0.0badf00d.tmp");
  WriteRaw(leftover, "halb");
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    const std::size_t before = fw::LeftoverListings();
    std::ostringstream out;
    const TBatchSummary s =
        RunBatch(CollectBatchFiles({dir.Path()}), Options(jobs, false, false), out);
    EXPECT_EQ(s.Converted, kDrawings) << out.str();
    EXPECT_EQ(fw::LeftoverListings() - before, 2u);
    EXPECT_EQ(ReadRaw(leftover), "<missing>");
    for (const std::string& path : paths) {
      EXPECT_EQ(ReadRaw(path), kGoodOut) << path;
      WriteRaw(path, kGood);
    }
  }
}

TEST(BatchRunAlone, SafeLinesAndSummaries) {
  EXPECT_EQ(LineSafe("a\nb.dxf: OK\r\tc\\d\x01\x7f"
                     "ä"),
            "a\\nb.dxf: OK\\r\\tc\\\\d\\x01\\x7f"
            "ä");
  EXPECT_EQ(SummaryLine({1, 0, 0}, false), "1 Datei: 1 umgewandelt, 0 nicht umgewandelt");
  EXPECT_EQ(SummaryLine({0, 0, 0}, false), "0 Dateien: 0 umgewandelt, 0 nicht umgewandelt");
  EXPECT_EQ(SummaryLine({3, 1, 1}, false),
            "4 Dateien: 3 umgewandelt, 1 nicht umgewandelt; 1 Datei mehrfach erreicht und nur "
            "einmal umgewandelt");
  EXPECT_EQ(SummaryLine({3, 0, 2}, true),
            "3 Dateien: 3 umwandelbar, 0 nicht umwandelbar; 2 Dateien mehrfach erreicht und nur "
            "einmal geprüft; Probelauf, nichts gespeichert");
  TBatchSummary stopped{2, 1, 0};
  stopped.Interrupted = true;
  stopped.NotStarted = 1997;
  EXPECT_EQ(SummaryLine(stopped, false),
            "3 Dateien: 2 umgewandelt, 1 nicht umgewandelt; abgebrochen, 1997 Dateien nicht "
            "begonnen");
  stopped.NotStarted = 0;
  EXPECT_EQ(SummaryLine(stopped, true),
            "3 Dateien: 2 umwandelbar, 1 nicht umwandelbar; Probelauf, nichts gespeichert; "
            "abgebrochen");
  EXPECT_EQ(BatchExitCode({5, 0, 2}), 0);
  EXPECT_EQ(BatchExitCode({0, 0, 0}), 0);
  EXPECT_EQ(BatchExitCode({5, 1, 0}), 1);
}

TEST(BatchRunAlone, FileNameCannotForgeAReportLine) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names cannot hold line breaks";
#endif
  TTempDir dir;
  const std::string name = dir.File("x.dxf\ny.dxf: OK\nz.dxf");
  WriteRaw(name, "");
  std::ostringstream out;
  RunBatch(CollectBatchFiles({dir.Path()}), Options(1, false, false), out);
  EXPECT_EQ(out.str(), LineSafe(name) +
                           ": Fehlerhafte Datei\n"
                           "1 Datei: 0 umgewandelt, 1 nicht umgewandelt\n");
}

std::string Report(const std::string& path) {
  std::ostringstream out;
  TBatchRunOptions options;
  options.Jobs = 1;
  options.DryRun = true;
  RunBatch(CollectBatchFiles({path}), options, out);
  const std::string text = out.str();
  return text.substr(0, text.find('\n'));
}

TEST(BatchReport, TextsFromTheDrawingInOneReadableLine) {
  TTempDir dir;
  // "ä" is two bytes: the cut after 100 bytes keeps whole characters only.
  std::string huge;
  for (int i = 0; i < 8 << 20; ++i) huge += "\xc3\xa4";
  std::string first;
  for (int i = 0; i < 50; ++i) first += "\xc3\xa4";
  std::string odd = "x" + huge;  // the 100th byte is the first half of an "ä"
  struct Case {
    const char* name;
    std::string bytes, report;
  } cases[] = {
      {"nullzeichen.dxf",
       std::string("0\nSECTION\n 1\0"
                   "2\nENTITIES\n",
                   24),
       "' 1\\x002' ist kein gültiger Integerwert"},
      {"typ.dxf",
       "0\nSECTION\n2\nENTITIES\n0\n" + huge + "\n8\n0\n0\nPOINT\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n",
       "Objekttyp " + first + "\xe2\x80\xa6 kann nicht verschoben werden"},
      {"typ2.dxf",
       "0\nSECTION\n2\nENTITIES\n0\n" + odd + "\n8\n0\n0\nPOINT\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n",
       "Objekttyp x" + first.substr(0, 98) + "\xe2\x80\xa6 kann nicht verschoben werden"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    WriteRaw(path, c.bytes);
    EXPECT_EQ(Report(path), LineSafe(path) + ": " + c.report) << c.name;
    EXPECT_EQ(ReadRaw(path), c.bytes) << c.name;
  }
}

}  // namespace
