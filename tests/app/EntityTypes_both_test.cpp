// The promise to drawings that were converted right before: those whose entities all carry their
// stop codes and hold only POINT, VERTEX, ARC, CIRCLE, INSERT and LINE come out byte for byte as
// they did. The shift as it was is kept here, in the test only, and both run on generated
// drawings; on bench/gen_drawing's drawings (which also hold TEXT, POLYLINE and LWPOLYLINE) every
// record outside the TEXT and LWPOLYLINE entities and the POLYLINEs' elevations must come out as
// before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/ConversionRun.h"
#include "dxf/DXF_Daten.h"
#include "framework/core/Errors.h"
#include "tests/core/TempDir.h"

namespace {

// The shift as it was: names by their text whatever the code, the reference read up to the next
// code 30, each shift up to its stop code whatever comes in between.
struct TOldShift {
  explicit TOldShift(TDXFDaten& d) : D(d) {}

  TDXFDaten& D;
  std::vector<int> Changed;
  int RecIndex = 0;
  double RefX = 0, RefY = 0, RefZ = 0;

  static bool AtZ(std::string_view t) {
    return t == "POINT" || t == "VERTEX" || t == "ARC" || t == "CIRCLE" || t == "INSERT";
  }
  void ShiftCoords(int stop) {
    int code;
    do {
      ++RecIndex;
      code = D.GetCode(RecIndex);
      if (!TDXFDaten::IsCoordCode(code)) continue;
      const double ref = code == 10 || code == 11 ? RefX : code == 20 || code == 21 ? RefY : RefZ;
      D.SetCoord(RecIndex, D.GetCoord(RecIndex) - ref);
      Changed.push_back(RecIndex);
    } while (code != stop);
  }
  // True when converted; the generated drawings always hold a span and a reference.
  bool Run() {
    int entities = -1, endSec = -1, ref = -1;
    bool in = false;
    for (int i = 0; i < D.Count(); ++i) {
      const std::string_view t = D.TextView(i);
      if (!in && t == "ENTITIES")
        in = true, entities = i;
      else if (in && t == "ENDSEC")
        in = false, endSec = i;
      else if (in && t == "POINT")
        ref = i;
    }
    if (ref <= 0 || entities <= 0 || endSec <= entities) return false;
    RecIndex = ref;
    for (;;) {
      const int code = D.GetCode(++RecIndex);
      if (code == 10) RefX = D.GetCoord(RecIndex);
      if (code == 20) RefY = D.GetCoord(RecIndex);
      if (code == 30) {
        RefZ = D.GetCoord(RecIndex);
        break;
      }
    }
    RecIndex = entities;
    do {
      ++RecIndex;
      if (AtZ(D.TextView(RecIndex))) ShiftCoords(30);
      if (D.TextView(RecIndex) == "LINE") ShiftCoords(31);
    } while (RecIndex < endSec);
    return true;
  }
};

// A drawing of the six types, every entity with its stop code, as CAD programs write them: with or
// without handles and subclass markers, thickness, extrusion +Z, extended data, right-aligned or
// plain codes, CR LF or LF; layers and block names that are entity names.
class TSixTypes {
 public:
  explicit TSixTypes(unsigned seed) : FRng(seed), FModern(seed % 2 == 0), FLf(seed % 3 == 0) {}

  std::string Make() {
    Section("HEADER");
    Pair(9, "$EXTMIN");
    Point(10);
    Pair(0, "ENDSEC");
    Section("TABLES");
    for (const char* layer : kLayers) Pair(0, "LAYER"), Pair(2, layer), Pair(70, "0");
    Pair(0, "ENDSEC");
    Section("BLOCKS");
    Pair(0, "BLOCK"), Pair(2, "LINE"), Point(10);
    Entity("POINT");
    Entity("LINE");
    Pair(0, "ENDBLK"), Pair(0, "ENDSEC");
    Section("ENTITIES");
    const int n = Int(20, 120);
    for (int i = 0; i < n; ++i) {
      static const char* const kTypes[] = {"LINE", "CIRCLE", "ARC", "POINT", "INSERT", "VERTEX"};
      Entity(kTypes[Int(0, 5)]);
    }
    Entity("POINT");  // the reference point, last
    Pair(0, "ENDSEC");
    Section("OBJECTS");
    Pair(0, "DICTIONARY"), Pair(10, "5.0"), Pair(30, "1.0");
    Pair(0, "ENDSEC"), Pair(0, "EOF");
    return FOut;
  }

 private:
  static constexpr const char* kLayers[] = {"0",      "LINE",   "ARC",   "CIRCLE",
                                            "INSERT", "VERTEX", "POINT", "KONTUR"};

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRng); }
  void Pair(int code, const std::string& value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, FModern ? "%3d" : "%d", code);
    FOut += buf;
    FOut += FLf ? "\n" : "\r\n";
    FOut += value;
    FOut += FLf ? "\n" : "\r\n";
  }
  std::string Number() {
    switch (Int(0, 12)) {
      case 0:
        return "0.0";
      case 1:
        return "  " + std::to_string(Int(-500, 500)) + ".5";
      case 2:
        return std::to_string(Int(-9, 9)) + "e2";
      // A text that is no number read as 0 then; such drawings are refused now (test_drawing_checks).
      case 3:
        return "+.25E+1";
      default: {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.4f", Int(-500000, 500000) / 1000.0);
        return buf;
      }
    }
  }
  void Point(int x) {
    Pair(x, Number());
    Pair(x + 10, Number());
    Pair(x + 20, Number());
  }
  void Section(const char* name) { Pair(0, "SECTION"), Pair(2, name); }
  void Entity(const std::string& type) {
    Pair(0, type);
    if (FModern) Pair(5, std::to_string(FHandle++)), Pair(100, "AcDbEntity");
    Pair(8, kLayers[Int(0, 7)]);
    if (Int(0, 3) == 0) Pair(39, "1.5");
    if (type == "INSERT") Pair(66, "0"), Pair(2, Int(0, 1) ? "LINE" : "POINT");
    Point(10);
    if (type == "LINE") Point(11);
    if (type == "CIRCLE" || type == "ARC") Pair(40, "2.5");
    if (type == "ARC") Pair(50, "0.0"), Pair(51, "90.0");
    if (type == "INSERT") Pair(41, "1.0"), Pair(50, "30.0");
    if (type == "VERTEX") Pair(70, "32");
    if (Int(0, 3) == 0) Pair(210, "0.0"), Pair(220, "0.0"), Pair(230, "1.0");
    if (FModern && Int(0, 4) == 0) Pair(1001, "PELKO"), Pair(1000, "Kontur"), Pair(1040, "2.0");
  }

  std::mt19937 FRng;
  bool FModern, FLf;
  int FHandle = 0x20;
  std::string FOut;
};

TEST(OldShift, SixTypeDrawingsComeOutByteForByteAsBefore) {
  TTempDir dir;
  int converted = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const std::string bytes = TSixTypes(seed).Make();
    const std::string oldPath = dir.File("alt.dxf"), newPath = dir.File("neu.dxf");
    WriteRaw(oldPath, bytes);
    WriteRaw(newPath, bytes);

    TDXFDaten old;
    old.LoadFromFile(oldPath);
    TOldShift shift(old);
    ASSERT_TRUE(shift.Run()) << seed;
    old.SaveToFile("");

    TDXFDaten daten;
    TConversionResult result;
    ASSERT_TRUE(RunConversion(newPath, daten, result)) << seed << ": " << result.Status;
    ASSERT_EQ(ReadRaw(newPath), ReadRaw(oldPath)) << "seed " << seed;
    EXPECT_EQ(result.ChangedRows, shift.Changed) << "seed " << seed;
    EXPECT_NE(ReadRaw(newPath), bytes) << "seed " << seed << ": nothing moved";
    ++converted;
  }
  EXPECT_EQ(converted, 60);
}

#ifdef GEN_DRAWING
int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(OldShift, GenDrawingMovesAsBeforeBesidesTextAndLwPolyline) {
  TTempDir dir;
  for (int seed : {3, 4}) {
    const std::string oldPath = dir.File("alt.dxf"), newPath = dir.File("neu.dxf");
    ASSERT_EQ(Shell(std::string(GEN_DRAWING) + " --entities 4000 --seed " + std::to_string(seed) +
                    " " + oldPath),
              0);
    WriteRaw(newPath, ReadRaw(oldPath));
    TDXFDaten old;
    old.LoadFromFile(oldPath);
    TOldShift shift(old);
    ASSERT_TRUE(shift.Run());

    TDXFDaten daten;
    TConversionResult result;
    ASSERT_TRUE(RunConversion(newPath, daten, result)) << result.Status;
    ASSERT_EQ(daten.Count(), old.Count()) << "reference Z 0 and +Z extrusions: nothing put in";
    int moved = 0, same = 0;
    std::string_view type;
    for (int i = 0; i < daten.Count(); ++i) {
      ASSERT_EQ(daten.GetCode(i), old.GetCode(i)) << i;
      if (daten.GetCode(i) == 0) type = daten.TextView(i);
      if (daten.TextView(i) == old.TextView(i)) {
        ++same;
        continue;
      }
      const int code = daten.GetCode(i);
      // A 2-D POLYLINE's elevation moves now (here by 0: the same number in 8 decimals).
      if (type == "POLYLINE" && code == 30) {
        ASSERT_EQ(daten.GetCoord(i), old.GetCoord(i)) << i;
        continue;
      }
      // Only the now-moved types differ, and only in their coordinates.
      ASSERT_TRUE(type == "TEXT" || type == "LWPOLYLINE") << i << " in " << type;
      ASSERT_TRUE(code == 10 || code == 20 || code == 30 || code == 11 || code == 21 || code == 31)
          << i;
      ++moved;
    }
    EXPECT_GT(moved, 100);
    EXPECT_GT(same, 10000);
  }
}
#endif

}  // namespace
