// The conversion run on binary drawings: the same run as on their ASCII form, the moved numbers
// written as the differences themselves, every other record as it was, and broken or unmovable
// files refused with the file left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ConversionRun.h"
#include "dxf/StrUtils.h"
#include "tests/core/TempDir.h"
#include "tests/dxf/BinaryRecords.h"

namespace {

std::string Fixture(const std::string& name) {
  return std::string(PELKO_SOURCE_DIR) + "/tests/dxf/fixtures/" + name;
}

bool Has(const std::vector<int>& rows, int row) {
  return std::binary_search(rows.begin(), rows.end(), row);
}

// ezdxf's drawings (R12 and R2000, a reference with a Z): the run on the binary file and on its
// ASCII form changes the same rows, the binary numbers are the differences themselves (their
// 8-decimal text is the ASCII run's text), and every other record stays byte for byte; a record
// put in is a double.
TEST(BinaryRun, MovesAsOnTheAsciiFormAndKeepsEveryOtherRecord) {
  for (const char* name : {"binary_r12", "binary_r2000"}) {
    SCOPED_TRACE(name);
    TTempDir dir;
    const std::string bin = dir.File("teil.dxf"), asc = dir.File("teil_ascii.dxf");
    WriteRaw(bin, ReadRaw(Fixture(std::string(name) + ".dxf")));
    WriteRaw(asc, ReadRaw(Fixture(std::string(name) + ".ascii.dxf")));
    TDXFDaten original, daten, ascii;
    original.LoadFromFile(Fixture(std::string(name) + ".dxf"));
    TConversionResult r, ra;
    ASSERT_TRUE(RunConversion(bin, daten, r)) << r.Status << r.ErrorText;
    ASSERT_TRUE(RunConversion(asc, ascii, ra)) << ra.Status << ra.ErrorText;
    EXPECT_EQ(r.RefX, 12.5);
    EXPECT_EQ(r.RefZ, 3.125);
    EXPECT_EQ(r.ChangedRows, ra.ChangedRows);
    ASSERT_EQ(daten.Count(), ascii.Count());
    int moved = 0, putIn = 0, j = 0;
    for (int i = 0; i < daten.Count(); ++i) {
      ASSERT_EQ(daten.GetCode(i), ascii.GetCode(i)) << i;
      const bool changed = Has(r.ChangedRows, i);
      if (changed) {
        double v;
        ASSERT_TRUE(daten.TryGetNumber(i, v)) << i;
        ASSERT_EQ(daten.TextView(i).size(), 8u) << i;  // a double
        EXPECT_EQ(FloatToText(v, 16, 8), ascii.GetText(i)) << i;
      }
      if (j < original.Count() && original.GetCode(j) == daten.GetCode(i) &&
          (changed || original.TextView(j) == daten.TextView(i))) {
        if (changed) {
          ++moved;
          EXPECT_NE(original.TextView(j), daten.TextView(i)) << i;
        }
        ++j;
      } else {
        EXPECT_TRUE(changed) << "record " << i << " changed without a move";
        ++putIn;
      }
    }
    EXPECT_EQ(j, original.Count());
    EXPECT_GT(moved, 20);
    EXPECT_EQ(putIn, daten.Count() - original.Count());
    // What a reader of the file gets: the records just checked.
    TDXFDaten back;
    back.LoadFromFile(bin);
    ASSERT_EQ(back.Count(), daten.Count());
    for (int i = 0; i < back.Count(); ++i) ASSERT_EQ(back.TextView(i), daten.TextView(i)) << i;
  }
}

// A drawing as a 2-D program writes it: no Z, no elevation.
TBinaryRecords TwoDDrawing(double lineX, bool sheetPoint = false) {
  TBinaryRecords b;
  b.OpenEntities();
  b.Text(0, "LINE").Text(8, "0").Double(10, lineX).Double(20, 2).Double(11, 3).Double(21, 4);
  b.Text(0, "LWPOLYLINE").Text(8, "0").Int32(90, 2).Int16(70, 0);
  b.Double(10, 1).Double(20, 1).Double(10, 2).Double(20, 2);
  b.Text(0, "POINT").Text(8, "0").Double(10, 0.3).Double(20, 0.5).Double(30, 2);
  if (sheetPoint) b.Text(0, "POINT").Int16(67, 1).Text(8, "0").Double(10, 9).Double(20, 9);
  b.CloseAll();
  return b;
}

TEST(BinaryRun, DifferencesAreNotRoundedAndRecordsPutInAreDoubles) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  // The last POINT lies on a sheet (67 = 1, a 16-bit integer): the one in front of it counts.
  WriteRaw(path, TwoDDrawing(0.1, /*sheetPoint=*/true).Bytes);
  TDXFDaten daten;
  TConversionResult r;
  ASSERT_TRUE(RunConversion(path, daten, r)) << r.Status << r.ErrorText;
  EXPECT_EQ(r.RefX, 0.3);
  EXPECT_EQ(r.RefZ, 2);
  TBinaryRecords want;
  want.OpenEntities();
  want.Text(0, "LINE").Text(8, "0").Double(10, 0.1 - 0.3).Double(20, 1.5).Double(30, -2);
  want.Double(11, 3 - 0.3).Double(21, 3.5).Double(31, -2);
  want.Text(0, "LWPOLYLINE").Text(8, "0").Int32(90, 2).Int16(70, 0).Double(38, -2);
  want.Double(10, 1 - 0.3).Double(20, 0.5).Double(10, 2 - 0.3).Double(20, 1.5);
  want.Text(0, "POINT").Text(8, "0").Double(10, 0).Double(20, 0).Double(30, 0);
  want.Text(0, "POINT").Int16(67, 1).Text(8, "0").Double(10, 9).Double(20, 9);
  want.CloseAll();
  EXPECT_EQ(ReadRaw(path), want.Bytes);
  EXPECT_NE(0.1 - 0.3, -0.2);  // the difference itself, not its 8-decimal text
}

TEST(BinaryRun, NoNumberAndOverflowAreRefusedWithTheFileAsItWas) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TBinaryRecords b = TwoDDrawing(nan);
  const std::size_t at = b.Bytes.find(DoubleBytes(nan)) - 2;  // the record's code
  WriteRaw(path, b.Bytes);
  TConversionResult r = ConvertDxfFile(path);
  EXPECT_EQ(r.Outcome, TRunOutcome::CheckFailed);
  EXPECT_EQ(r.Status, "Koordinate ab Byte " + std::to_string(at) + " ist keine Zahl");
  EXPECT_EQ(ReadRaw(path), b.Bytes);

  const std::string over = TwoDDrawing(-1.7e308).Bytes;
  std::string bytes = over;
  const std::string x = DoubleBytes(0.3);
  bytes.replace(bytes.find(x), 8, DoubleBytes(1.7e308));  // the reference's X
  WriteRaw(path, bytes);
  r = ConvertDxfFile(path);
  EXPECT_EQ(r.Outcome, TRunOutcome::Error);
  EXPECT_EQ(r.ErrorText, "Gleitkommaüberlauf");
  EXPECT_EQ(ReadRaw(path), bytes);
}

// Cut after every byte: refused, and the file stays as it was. From the sentinel on, the message
// names the record the cut falls into (or the one that is missing, at a cut between records).
TEST(BinaryRun, CutAtEveryByteIsRefusedAndTheFileStays) {
  for (const std::string& whole : {ReadRaw(Fixture("binary_r12.dxf")), TwoDDrawing(1).Bytes}) {
    TDXFDaten full;
    TTempDir dir;
    const std::string path = dir.File("teil.dxf");
    WriteRaw(path, whole);
    full.LoadFromFile(path);
    std::vector<uint64_t> starts;
    for (int i = 0; i < full.Count(); ++i) starts.push_back(full.FileOffset(i));
    ASSERT_EQ(starts.front(), 22u);
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const std::string cut = whole.substr(0, size);
      WriteRaw(path, cut);
      const TConversionResult r = ConvertDxfFile(path);
      ASSERT_NE(r.Outcome, TRunOutcome::Converted) << size;
      ASSERT_EQ(ReadRaw(path), cut) << size;
      if (size < 18) continue;  // not yet the sentinel: refused as a pair file
      uint64_t n = 0;
      for (uint64_t s : starts)
        if (s <= size) n = s;
      ASSERT_EQ(r.ErrorText, "Fehlerhafte Binärdatei ab Byte " + std::to_string(n)) << size;
    }
    WriteRaw(path, whole);
    EXPECT_EQ(ConvertDxfFile(path).Outcome, TRunOutcome::Converted);
  }
}

}  // namespace
