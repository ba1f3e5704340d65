// The shift's deferred form (the moves noted during the walk, parsed and formatted on worker
// threads, stored in the walk's order) against the direct form, byte for byte: the saved file,
// every row the result names, the pair list left in memory, and the error of a run that fails
// (nothing saved, the records before the failing move changed, as the direct form leaves them).
// The deferred form is forced with a threshold of 0 and a thread count, so the test does not
// depend on the machine.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ConversionRun.h"
#include "tests/dxf/TempDir.h"

namespace {

// A seeded drawing: a dimension picture block, then an ENTITIES span with 3-D and 2-D entities
// of many kinds (points without Z, LWPOLYLINE with and without elevation, POLYLINE with VERTEX,
// HATCH with polyline and edge paths and seeds, TEXT, extrusions, extended data, MULTILEADER),
// and the reference POINT, the span's only one, somewhere in it. spoil, when >= 0, is the index of the entity whose
// first coordinate is replaced by bad (a text that overflows, or one that overflows the move).
class TGen {
 public:
  explicit TGen(unsigned seed) : FRng(seed) {}

  std::string Drawing(int entities, int spoil, const std::string& bad, const std::string& refZ) {
    FOut.clear();
    P(0, "SECTION"), P(2, "BLOCKS");
    P(0, "BLOCK"), P(2, "*D1"), P(10, "0"), P(20, "0"), P(30, "0");
    P(0, "LINE"), P(10, Num()), P(20, Num()), P(11, Num()), P(21, Num());
    P(0, "ENDBLK"), P(0, "ENDSEC");
    P(0, "SECTION"), P(2, "ENTITIES");
    const int ref = entities / 3;
    for (int e = 0; e < entities; ++e) {
      FBad = e == spoil ? bad : std::string();
      if (e == ref) {
        P(0, "POINT"), P(10, "12.5"), P(20, "-7.25"), P(30, refZ);
      }
      Entity();
    }
    P(0, "ENDSEC"), P(0, "EOF");
    return FOut;
  }

 private:
  void P(int code, const std::string& text) {
    FOut += std::to_string(code) + "\n" + text + "\n";
  }
  // A coordinate; the first one of a spoiled entity is the bad text.
  std::string Num() {
    if (!FBad.empty()) {
      std::string b = FBad;
      FBad.clear();
      return b;
    }
    char buf[64];
    const int kind = static_cast<int>(FRng() % 4);
    const double v = static_cast<double>(static_cast<int>(FRng() % 2000000) - 1000000) / 997.0;
    if (kind == 0) std::snprintf(buf, sizeof buf, "%.17g", v);
    else if (kind == 1) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(v));
    else if (kind == 2) std::snprintf(buf, sizeof buf, "%.3f", v);
    else std::snprintf(buf, sizeof buf, "%.6E", v);
    return buf;
  }

  void Entity() {
    switch (FRng() % 11) {
      case 0:
        P(0, "LINE"), P(8, "0"), P(10, Num()), P(20, Num()), P(30, Num()), P(11, Num()),
            P(21, Num()), P(31, Num());
        break;
      case 1:  // 2-D: no Z
        P(0, "LINE"), P(10, Num()), P(20, Num()), P(11, Num()), P(21, Num());
        break;
      case 2:
        P(0, "CIRCLE"), P(10, Num()), P(20, Num()), P(40, "2.5");
        if (FRng() % 2) P(210, "0"), P(220, "0.6"), P(230, "0.8");
        break;
      case 3: {
        P(0, "LWPOLYLINE"), P(90, "3"), P(70, "0");
        if (FRng() % 2) P(38, Num());
        for (int v = 0; v < 3; ++v) P(10, Num()), P(20, Num());
        if (FRng() % 3 == 0) P(210, "0.6"), P(220, "0"), P(230, "0.8");
        break;
      }
      case 4: {
        const bool threeD = FRng() % 2;
        P(0, "POLYLINE"), P(66, "1"), P(10, "0"), P(20, "0"), P(30, Num()), P(70, threeD ? "8" : "0");
        for (int v = 0; v < 3; ++v) {
          P(0, "VERTEX"), P(10, Num()), P(20, Num());
          if (threeD || FRng() % 2) P(30, Num());
          P(70, threeD ? "32" : "0");
        }
        P(0, "SEQEND");
        break;
      }
      case 5:
        P(0, "HATCH"), P(10, "0"), P(20, "0");
        if (FRng() % 2) P(30, Num());
        P(2, "SOLID"), P(70, "1"), P(91, "2");
        P(92, "2"), P(72, "0"), P(73, "1"), P(93, "2"), P(10, Num()), P(20, Num()), P(10, Num()),
            P(20, Num()), P(97, "0");
        P(92, "1"), P(93, "2"), P(72, "1"), P(10, Num()), P(20, Num()), P(11, Num()), P(21, Num());
        P(72, "3"), P(10, Num()), P(20, Num()), P(11, "3"), P(21, "0"), P(40, "0.5"), P(97, "0");
        P(75, "1"), P(76, "1"), P(43, Num()), P(44, Num()), P(98, "1"), P(10, Num()), P(20, Num());
        break;
      case 6:
        P(0, "TEXT"), P(10, Num()), P(20, Num()), P(40, "2.5"), P(1, "Teil"), P(72, "1"),
            P(11, Num()), P(21, Num());
        break;
      case 7:
        P(0, "INSERT"), P(2, "B"), P(10, Num()), P(20, Num()), P(41, "1");
        P(1001, "APP"), P(1011, Num()), P(1021, Num()), P(1031, Num());
        break;
      case 8:
        P(0, "DIMENSION"), P(2, "*D1"), P(10, Num()), P(20, Num()), P(30, Num()), P(11, Num()),
            P(21, Num()), P(31, Num()), P(70, "1");
        break;
      case 9:
        P(0, "MULTILEADER"), P(300, "CONTEXT_DATA{"), P(10, Num()), P(20, Num()), P(30, Num()),
            P(12, Num()), P(22, Num()), P(302, "LEADER{"), P(10, Num()), P(20, Num()),
            P(304, "LEADER_LINE{"), P(10, Num()), P(20, Num()), P(30, Num()), P(305, "}"),
            P(303, "}"), P(301, "}");
        break;
      default:
        P(0, "ARC"), P(10, Num()), P(20, Num()), P(30, Num()), P(40, "1"), P(50, "0"), P(51, "90");
        break;
    }
  }

  std::mt19937 FRng;
  std::string FOut;
  std::string FBad;
};

// One run and everything it leaves: the file, the result, the list in memory, the error.
struct TOutcome {
  bool Converted = false;
  std::string Error;  // the exception's type and message; "" when none
  std::string File;
  TConversionResult Result;
  std::vector<std::pair<int, std::string>> Records;
};

TOutcome RunOnce(const TTempDir& dir, const std::string& drawing, int parallelFrom, int threads) {
  const std::string path = dir.File("zeichnung.dxf");
  WriteRaw(path, drawing);
  TOutcome o;
  TConversionOptions options;
  options.ParallelFromRows = parallelFrom;
  options.ParallelThreads = threads;
  TDXFDaten daten;
  try {
    o.Converted = RunConversion(path, daten, o.Result, options);
  } catch (const std::exception& e) {
    o.Error = std::string(typeid(e).name()) + ": " + e.what();
  }
  o.File = ReadRaw(path);
  for (int i = 0; i < daten.Count(); ++i) o.Records.emplace_back(daten.GetCode(i), daten.GetText(i));
  return o;
}

void ExpectSame(const TOutcome& a, const TOutcome& b) {
  EXPECT_EQ(a.Converted, b.Converted);
  EXPECT_EQ(a.Error, b.Error);
  EXPECT_TRUE(a.File == b.File) << "the saved files differ";
  EXPECT_EQ(a.Result.Outcome, b.Result.Outcome);
  EXPECT_EQ(a.Result.Status, b.Result.Status);
  EXPECT_EQ(a.Result.EntitiesRow, b.Result.EntitiesRow);
  EXPECT_EQ(a.Result.EndSecRow, b.Result.EndSecRow);
  EXPECT_EQ(a.Result.RefRow, b.Result.RefRow);
  EXPECT_EQ(a.Result.NameRows, b.Result.NameRows);
  EXPECT_EQ(a.Result.SpanRows, b.Result.SpanRows);
  EXPECT_EQ(a.Result.PointRows, b.Result.PointRows);
  EXPECT_EQ(a.Result.ChangedRows, b.Result.ChangedRows);
  EXPECT_TRUE(a.Records == b.Records) << "the pair lists in memory differ";
}

constexpr int kDirect = INT_MAX;

TEST(RunParallel, SameAsDirectOnGeneratedDrawings) {
  TTempDir dir;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (const char* refZ : {"0", "3.5"}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", reference Z " + refZ);
      const std::string drawing = TGen(seed).Drawing(1500, -1, "", refZ);
      const TOutcome direct = RunOnce(dir, drawing, kDirect, 0);
      ASSERT_TRUE(direct.Converted) << direct.Error;
      ASSERT_GT(direct.Result.ChangedRows.size(), 4000u);
      for (int threads : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        ExpectSame(RunOnce(dir, drawing, 0, threads), direct);
      }
      ExpectSame(RunOnce(dir, drawing, 0, 0), direct);  // as many as the machine gives
    }
  }
}

// A move that overflows, a text beyond a double's range, and one the walk itself reads (a flag
// 70), at entities spread over the drawing, so that the failure falls into every chunk: the
// first failing move in the walk's order decides, with the records before it changed.
TEST(RunParallel, SameErrorAsDirect) {
  TTempDir dir;
  const std::string drawing = TGen(9).Drawing(800, -1, "", "1");
  int failed = 0;
  for (const char* bad : {"1.7e308", "-1.7e308", "1e999"}) {
    for (int spoil : {0, 1, 5, 150, 399, 400, 401, 610, 799}) {
      SCOPED_TRACE(std::string(bad) + " at entity " + std::to_string(spoil));
      // The reference lies at -1.7e308 in X, so 1.7e308 moves past a double's range.
      std::string spoiled = TGen(9).Drawing(800, spoil, bad, "1");
      const std::string refX = "10\n12.5\n20\n-7.25\n";
      spoiled.replace(spoiled.find(refX), refX.size(), "10\n-1.7e308\n20\n-7.25\n");
      const TOutcome direct = RunOnce(dir, spoiled, kDirect, 0);
      // A bad text on a Z or Y moves without overflowing, except "1e999", which never reads.
      if (!direct.Error.empty()) {
        ++failed;
        EXPECT_TRUE(direct.File == spoiled) << "saved after an error";
      }
      for (int threads : {2, 3, 4, 5}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        ExpectSame(RunOnce(dir, spoiled, 0, threads), direct);
      }
    }
  }
  // "1e999" never reads, and 1.7e308 overflows on an X (not on a Y or Z, nor in a 3-D
  // polyline's own 30, which does not move).
  EXPECT_GT(failed, 12);
  // The walk reads a flag beyond a double's range: the moves noted before it are made first.
  std::string flagged = drawing;
  const std::size_t at = flagged.find("\n70\n", flagged.size() / 2);
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = flagged.find('\n', at + 4);
  flagged.replace(at + 4, end - at - 4, "1e999");
  const TOutcome direct = RunOnce(dir, flagged, kDirect, 0);
  ASSERT_NE(direct.Error, "");
  for (int threads : {1, 2, 4}) ExpectSame(RunOnce(dir, flagged, 0, threads), direct);
}

}  // namespace
