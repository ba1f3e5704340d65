// The conversion run split across threads against the same run on one thread: the file written,
// the rows the result names and, after a failure, the list a window would show, byte for byte.
// The drawings are split whatever their size (a thread for every byte), so that the cuts between
// the threads' ranges fall everywhere in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/ConversionRun.h"
#include "app/EntityTypes.h"
#include "framework/core/Parallel.h"
#include "tests/core/TempDir.h"

namespace {

// A drawing with every entity type the table moves, in the shapes that give the run context to
// carry: polylines of every kind with their vertices (a cut may not fall among them), paper
// space, extrusions, points without their Z or Y (records are put in), embedded texts, hatches
// with every boundary part, multileaders, dimensions whose picture block moves with them.
class TMixedDrawing {
 public:
  TMixedDrawing(unsigned seed, const char* eol) : FRng(seed), FEol(eol) {}

  enum TFault { kNone, kOverflow, kNotANumber };
  // fault near the end: a coordinate whose move overflows, or one that is no number.
  std::string Make(int entities, TFault fault = kNone) {
    const bool overflowNearTheEnd = fault == kOverflow;
    Pair(0, "SECTION"), Pair(2, "HEADER"), Pair(9, "$ACADVER"), Pair(1, "AC1015");
    Pair(0, "ENDSEC"), Pair(0, "SECTION"), Pair(2, "BLOCKS");
    for (int d = 0; d < kPictures; ++d) {
      Pair(0, "BLOCK"), Pair(8, "0"), Pair(2, "*D" + std::to_string(d)), Pair(70, "1");
      Point(10, true);
      Pair(0, "LINE"), Pair(8, "0");
      Point(10, true), Point(11, true);
      Pair(0, "ENDBLK"), Pair(8, "0");
    }
    Pair(0, "ENDSEC"), Pair(0, "SECTION"), Pair(2, "ENTITIES");
    std::vector<const TEntityRule*> rules;
    for (const TEntityRule* r = EntityRulesBegin(); r != EntityRulesEnd(); ++r)
      if (r->Kind != TShiftKind::Refuse) rules.push_back(r);
    for (int n = 0; n < entities; ++n) {
      if (fault != kNone && n == entities - 5) {
        Pair(0, "LINE"), Pair(8, "0"), Pair(10, fault == kOverflow ? "1e308" : "1,5");
        Pair(20, "0"), Pair(11, "0"), Pair(21, "0");
      }
      Entity(*rules[FRng() % rules.size()]);
    }
    Reference(overflowNearTheEnd);  // the last POINT
    Pair(0, "ENDSEC"), Pair(0, "EOF");
    return FOut;
  }

 private:
  static constexpr int kPictures = 8;

  void Pair(int code, const std::string& text) {
    FOut += std::to_string(code) + FEol + text + FEol;
  }
  bool Chance(unsigned percent) { return FRng() % 100 < percent; }
  std::string Number() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(FRng() % 2000000) / 1000 - 1000);
    return buf;
  }
  // X, Y and Z of one point; a 2-D writer leaves the Z out, some even the Y.
  void Point(int x, bool full = false) {
    Pair(x, Number());
    if (full || Chance(92)) Pair(x + 10, Number());
    if (full || Chance(60)) Pair(x + 20, Number());
  }
  void Extrusion() {
    if (Chance(80)) return;
    if (Chance(50))
      Pair(210, "0"), Pair(220, "0"), Pair(230, "-1");
    else
      Pair(210, "0.6"), Pair(220, "0"), Pair(230, "0.8");
  }
  void Head(std::string_view type) {
    Pair(0, std::string(type)), Pair(5, std::to_string(++FHandle)),
        Pair(8, Chance(10) ? "LINE" : "0");
    if (Chance(8)) Pair(67, "1");
  }

  void Reference(bool far) {
    Pair(0, "POINT"), Pair(8, "0");
    Pair(10, far ? "-1e308" : Number()), Pair(20, Number());
    if (Chance(75)) Pair(30, Number());
  }

  void Entity(const TEntityRule& rule) {
    switch (rule.Kind) {
      case TShiftKind::Polyline:
        return Polyline();
      case TShiftKind::LwPolyline:
        return LwPolyline();
      case TShiftKind::Hatch:
        return Hatch();
      case TShiftKind::MultiLeader:
        return MultiLeader(rule.Type);
      default:
        break;
    }
    Head(rule.Type);
    for (int k = 0; k < 9; ++k)
      if (((rule.WorldPoints | rule.ObjectPoints) >> k & 1) && Chance(90)) Point(10 + k);
    Pair(40, Number());
    if (rule.Type == "DIMENSION" || rule.Type == "ARC_DIMENSION") {
      Pair(2, "*D" + std::to_string(FRng() % kPictures));
      if (Chance(30)) Point(12);
    }
    if (rule.Kind == TShiftKind::Text && Chance(30)) {
      Pair(101, "Embedded Object");
      Point(10), Point(11);
    }
    Extrusion();
    if (Chance(10))
      Pair(1001, "APP"), Pair(1011, Number()), Pair(1021, Number()), Pair(1031, Number());
  }

  void Polyline() {
    const char* flags[] = {"0", "8", "16", "64", "1"};
    const std::string flag = flags[FRng() % 5];
    Head("POLYLINE");
    Pair(66, "1"), Pair(10, "0"), Pair(20, "0");
    if (Chance(50)) Pair(30, Number());
    Pair(70, flag);
    Extrusion();
    for (unsigned v = 0, n = 1 + FRng() % 5; v < n; ++v) {
      Pair(0, "VERTEX"), Pair(8, "0");
      Point(10);
      Pair(70, flag == "64" ? (Chance(50) ? "128" : "192") : "32");
    }
    Pair(0, "SEQEND"), Pair(8, "0");
  }

  void LwPolyline() {
    Head("LWPOLYLINE");
    const unsigned n = 2 + FRng() % 4;
    Pair(90, std::to_string(n)), Pair(70, "0");
    if (Chance(40)) Pair(38, Number());
    if (Chance(20)) Pair(39, "1");
    for (unsigned v = 0; v < n; ++v) Pair(10, Number()), Pair(20, Number());
    Extrusion();
  }

  void Hatch() {
    Head("HATCH");
    Pair(10, "0"), Pair(20, "0");
    if (Chance(50)) Pair(30, Number());
    Pair(210, "0"), Pair(220, "0"), Pair(230, "1"), Pair(2, "ANSI31"), Pair(70, "0"), Pair(71, "1");
    Pair(91, "2");
    Pair(92, "2"), Pair(72, "0"), Pair(73, "1"), Pair(93, "3");
    for (int v = 0; v < 3; ++v) Pair(10, Number()), Pair(20, Number());
    Pair(97, "0");
    Pair(92, "1"), Pair(93, "2");
    Pair(72, "1"), Pair(10, Number()), Pair(20, Number()), Pair(11, Number()), Pair(21, Number());
    Pair(72, "3"), Pair(10, Number()), Pair(20, Number()), Pair(11, "2"), Pair(21, "0");
    Pair(40, "0.5"), Pair(50, "0"), Pair(51, "360"), Pair(73, "1"), Pair(97, "0");
    Pair(75, "0"), Pair(76, "1"), Pair(52, "0"), Pair(41, "1"), Pair(77, "0"), Pair(78, "1");
    Pair(53, "45"), Pair(43, Number()), Pair(44, Number()), Pair(45, "0"), Pair(46, "1");
    Pair(79, "0"), Pair(98, "1"), Pair(10, Number()), Pair(20, Number());
  }

  void MultiLeader(std::string_view type) {
    Head(type);
    Pair(300, "CONTEXT_DATA{"), Pair(40, "1");
    Point(10), Pair(41, "2.5"), Point(12), Pair(110, Number()), Pair(120, Number());
    Pair(130, Number()), Pair(111, "1"), Pair(121, "0"), Pair(131, "0");
    Pair(302, "LEADER{"), Point(10), Pair(11, "1"), Pair(21, "0"), Pair(31, "0");
    Pair(304, "LEADER_LINE{"), Point(10), Point(10), Pair(305, "}");
    Pair(303, "}"), Pair(301, "}"), Pair(340, "1F");
  }

  std::mt19937 FRng;
  const char* FEol;
  std::string FOut;
  int FHandle = 100;
};

struct TRun {
  bool Converted = false;
  TConversionResult Result;
  std::string File;                  // the drawing's bytes afterwards
  std::vector<std::string> Records;  // the list afterwards, as a window shows it
};

TRun RunOn(const std::string& path, const std::string& drawing, int threads, bool dryRun = false) {
  WriteRaw(path, drawing);
  TRun run;
  TDXFDaten daten;
  TConversionOptions options;
  options.DryRun = dryRun;
  options.Threads = threads;
  options.BytesPerThread = 1;
  try {
    run.Converted = RunConversion(path, daten, run.Result, options);
  } catch (const std::exception& e) {
    run.Result.ErrorText = e.what();
  }
  run.File = ReadRaw(path);
  for (int i = 0; i < daten.Count(); ++i)
    run.Records.push_back(std::to_string(daten.GetCode(i)) + " " + daten.GetText(i));
  // A failed split shift is done again on one thread; a converted drawing was split.
  if (run.Converted && threads > 1 && daten.Count() > 100) {
    EXPECT_GT(daten.LoadPieces(), 1) << "not split";
  }
  return run;
}

void ExpectSameAsOneThread(const std::string& path, const std::string& drawing) {
  const TRun one = RunOn(path, drawing, 1);
  for (int threads : {2, 3, fw::UsableProcessors()}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const TRun split = RunOn(path, drawing, threads);
    EXPECT_EQ(split.Converted, one.Converted);
    EXPECT_EQ(split.Result.Status, one.Result.Status);
    EXPECT_EQ(split.Result.ErrorText, one.Result.ErrorText);
    EXPECT_TRUE(split.File == one.File) << "the file written differs";
    EXPECT_TRUE(split.Records == one.Records) << "the list afterwards differs";
    EXPECT_EQ(split.Result.ChangedRows, one.Result.ChangedRows);
    EXPECT_EQ(split.Result.PointRows, one.Result.PointRows);
    EXPECT_EQ(split.Result.NameRows, one.Result.NameRows);
    EXPECT_EQ(split.Result.SpanRows, one.Result.SpanRows);
    EXPECT_EQ(split.Result.RefRow, one.Result.RefRow);
    EXPECT_EQ(split.Result.EndSecRow, one.Result.EndSecRow);
  }
}

TEST(ParallelRun, MixedDrawingsComeOutAsOnOneThread) {
  TTempDir dir;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (const char* eol : {"\r\n", "\n"}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (eol[0] == '\n' ? ", LF" : ", CR LF"));
      const std::string drawing = TMixedDrawing(seed, eol).Make(1500);
      ExpectSameAsOneThread(dir.File("teil.dxf"), drawing);
      EXPECT_NE(ReadRaw(dir.File("teil.dxf")), drawing) << "nothing moved";
    }
  }
}

// A coordinate that overflows, or one that is no number, in the last range: the threads in
// front of it have moved what they had, so the run goes again on one thread, and the error or
// refusal, the rows named so far and the list a window shows are those of one thread; the file
// stays as it was.
TEST(ParallelRun, AFailingMoveEndsAsOnOneThread) {
  TTempDir dir;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string drawing = TMixedDrawing(seed, "\r\n").Make(1500, TMixedDrawing::kOverflow);
    ExpectSameAsOneThread(dir.File("teil.dxf"), drawing);
    EXPECT_EQ(ReadRaw(dir.File("teil.dxf")), drawing);
    TDXFDaten daten;
    TConversionResult result;
    TConversionOptions options;
    options.BytesPerThread = 1;
    WriteRaw(dir.File("teil.dxf"), drawing);
    EXPECT_THROW(RunConversion(dir.File("teil.dxf"), daten, result, options), std::exception);
    EXPECT_FALSE(result.ChangedRows.empty());

    const std::string refused = TMixedDrawing(seed, "\n").Make(1500, TMixedDrawing::kNotANumber);
    ExpectSameAsOneThread(dir.File("teil.dxf"), refused);
    EXPECT_EQ(ReadRaw(dir.File("teil.dxf")), refused);
    WriteRaw(dir.File("teil.dxf"), refused);
    TDXFDaten again;
    EXPECT_FALSE(RunConversion(dir.File("teil.dxf"), again, result, options));
    EXPECT_TRUE(result.Status.starts_with("Koordinate in Zeile ")) << result.Status;
  }
}

// The split scan leaves out records that change nothing, but not the entity after a POINT: a
// sheet entity's 67 at the start of a range must not be taken for the POINT's own. Model-space
// POINTs, each followed by a LINE on a sheet whose 67 comes first; comments in front move the
// last POINT's LINE across the cuts of 2 to 8 threads.
TEST(ParallelRun, TheEntityAfterAPointEndsItInTheSplitScan) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  for (int pad = 0; pad < 24; ++pad) {
    std::string drawing = "0\nSECTION\n2\nENTITIES\n";
    for (int n = 0; n < pad; ++n) drawing += "999\npad\n";
    for (int n = 0; n < 4; ++n)
      drawing += "0\nPOINT\n8\n0\n10\n" + std::to_string(n) +
                 "\n20\n2\n30\n3\n"
                 "0\nLINE\n67\n1\n8\n0\n10\n1\n20\n1\n30\n0\n11\n2\n21\n2\n31\n0\n";
    drawing += "0\nENDSEC\n0\nEOF\n";
    const TRun one = RunOn(path, drawing, 1, /*dryRun=*/true);
    ASSERT_TRUE(one.Converted) << one.Result.Status;
    for (int threads = 2; threads <= 8; ++threads) {
      const TRun split = RunOn(path, drawing, threads, /*dryRun=*/true);
      EXPECT_EQ(split.Result.RefRow, one.Result.RefRow) << pad << " comments, " << threads;
      EXPECT_TRUE(split.Records == one.Records) << pad << " comments, " << threads << " threads";
    }
  }
}

// An entity that cannot be moved refuses the drawing wherever the cuts of the split scan fall
// around it: an ACIS body and a type the program does not know, each behind a LINE in the middle
// of a range, never behind a POINT.
TEST(ParallelRun, AnUnmovableEntityRefusesTheSplitRunAsOnOneThread) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  for (const std::string type : {"3DSOLID", "UNBEKANNT"}) {
    for (int at = 0; at < 40; at += 3) {
      std::string drawing = "0\nSECTION\n2\nENTITIES\n";
      for (int n = 0; n < 40; ++n) {
        drawing += "0\nLINE\n8\n0\n10\n1\n20\n1\n30\n0\n11\n2\n21\n2\n31\n0\n";
        if (n == at) drawing += "0\n" + type + "\n8\n0\n1\nACIS\n";
      }
      drawing += "0\nPOINT\n8\n0\n10\n5\n20\n6\n30\n7\n0\nENDSEC\n0\nEOF\n";
      const TRun one = RunOn(path, drawing, 1, /*dryRun=*/true);
      ASSERT_FALSE(one.Converted);
      ASSERT_EQ(one.Result.Status, "Objekttyp " + type + " kann nicht verschoben werden");
      for (int threads = 2; threads <= 6; ++threads) {
        const TRun split = RunOn(path, drawing, threads, /*dryRun=*/true);
        EXPECT_FALSE(split.Converted)
            << type << " behind LINE " << at << ", " << threads << " threads";
        EXPECT_EQ(split.Result.Status, one.Result.Status)
            << type << " behind LINE " << at << ", " << threads;
      }
    }
  }
}

// Drawings as other programs and our tests write them: the fuzz corpus of the run (drawings of
// every line-end form, 2-D drawings, dimension pictures, multileaders, failing ones) and the
// bundled sample.
TEST(ParallelRun, CorpusAndSampleComeOutAsOnOneThread) {
  TTempDir dir;
  namespace fs = std::filesystem;
  std::vector<fs::path> files{fs::path(PELKO_SOURCE_DIR) / "examples" / "teil.dxf"};
  for (const auto& e :
       fs::directory_iterator(fs::path(PELKO_SOURCE_DIR) / "fuzz" / "corpus" / "conversion_run"))
    files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 10u);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    ExpectSameAsOneThread(dir.File("teil.dxf"), ReadRaw(f.string()));
  }
}

#ifdef GEN_DRAWING
// The benchmark's generated drawings: in the layout AutoCAD writes, and as 2-D programs write
// them (no zero Z, LF line ends, no blanks in front of the codes) below a reference with a Z,
// so that most points get a Z put in, a drawing of LINEs alone two each.
TEST(ParallelRun, GeneratedDrawingsComeOutAsOnOneThread) {
  TTempDir dir;
  const char* const shapes[] = {
      "--seed 1",
      "--seed 2",
      "--seed 3 --flat --ref-z 2.5 --lf --bare-codes",
      "--seed 4 --flat --ref-z -0.75 --lines-only --lf --bare-codes",
      "--seed 5 --flat --ref-z 2.5 --lines-only",
  };
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    const std::string master = dir.File("gen.dxf");
    const std::string command =
        std::string(GEN_DRAWING) + " --entities 20000 " + shape + " " + master + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ExpectSameAsOneThread(dir.File("teil.dxf"), ReadRaw(master));
  }
}
#endif

}  // namespace
