// The pair list on binary DXF files: the records as the ASCII form of the same drawing gives
// them, numbers read and written as binary values, the save byte for byte, and the refusal of
// broken files.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dxf/DXF_Daten.h"
#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "tests/core/TempDir.h"
#include "tests/dxf/BinaryRecords.h"
#include "tests/support/ErrorText.h"

namespace {

std::string Fixture(const std::string& name) {
  return std::string(PELKO_SOURCE_DIR) + "/tests/dxf/fixtures/" + name;
}

class BinaryTest : public ::testing::Test {
 protected:
  std::string Load(const std::string& bytes) {
    WriteRaw(Dir.File("teil.dxf"), bytes);
    return ErrorText([&] { Daten.LoadFromFile(Dir.File("teil.dxf")); });
  }
  std::string Saved() {
    Daten.SaveToFile(Dir.File("out.dxf"));
    return ReadRaw(Dir.File("out.dxf"));
  }
  TTempDir Dir;
  TDXFDaten Daten;
};

// ezdxf's drawings: the records of their ASCII form, and back byte for byte, on one thread and
// split.
TEST_F(BinaryTest, FixturesLoadAsTheirAsciiFormAndSaveByteForByte) {
  for (const char* name : {"binary_r12", "binary_r2000"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadRaw(Fixture(std::string(name) + ".dxf"));
    TDXFDaten ascii;
    ascii.LoadFromFile(Fixture(std::string(name) + ".ascii.dxf"));
    ASSERT_EQ(Load(bytes), "");
    EXPECT_EQ(Daten.Form(), std::string(name) == "binary_r12" ? TDXFDaten::TForm::BinaryOneByteCodes
                                                              : TDXFDaten::TForm::Binary);
    ASSERT_EQ(Daten.Count(), ascii.Count());
    std::string scratch;
    int numbers = 0;
    for (int i = 0; i < Daten.Count(); ++i) {
      ASSERT_EQ(Daten.GetCode(i), ascii.GetCode(i)) << i;
      const std::string shown(Daten.DisplayText(i, scratch));
      double want, got;
      const int code = Daten.GetCode(i);
      if ((code >= 10 && code < 60) || (code >= 110 && code < 150) || (code >= 210 && code < 240)) {
        // Doubles: the same number, and shown with the shortest text that reads back the same,
        // as the ASCII form writes it (but for its ".0").
        ASSERT_TRUE(Daten.TryGetNumber(i, got)) << i;
        ASSERT_TRUE(TryTextToFloat(ascii.TextView(i), want)) << i;
        EXPECT_EQ(got, want) << i;
        std::string a = ascii.GetText(i);
        if (a.size() > 2 && a.substr(a.size() - 2) == ".0") a.resize(a.size() - 2);
        EXPECT_EQ(shown, a) << i;
        ++numbers;
      } else {
        EXPECT_EQ(shown, ascii.TextView(i)) << i;
      }
    }
    EXPECT_GT(numbers, 100);
    EXPECT_EQ(Saved(), bytes);
    TDXFDaten split;
    split.SetParallel(4, 512);
    split.LoadFromFile(Dir.File("teil.dxf"));
    ASSERT_GT(split.WorkThreads(), 1);
    EXPECT_GT(split.LoadPieces(), 1);
    ASSERT_EQ(split.Count(), Daten.Count());
    for (int i = 0; i < split.Count(); ++i) {
      ASSERT_EQ(split.GetCode(i), Daten.GetCode(i)) << i;
      ASSERT_EQ(split.TextView(i), Daten.TextView(i)) << i;
    }
    split.SaveToFile(Dir.File("split.dxf"));
    EXPECT_EQ(ReadRaw(Dir.File("split.dxf")), bytes);
  }
}

TEST_F(BinaryTest, EveryValueTypeIsShownAsText) {
  TBinaryRecords b;
  b.Text(0, "SECTION")
      .Double(10, 0.1)
      .Double(20, -0.0)
      .Double(30, 1e300)
      .Int16(70, -5)
      .Int32(90, 123456789)
      .Int64(160, -9000000000LL)
      .Bool(290, true)
      .Chunk(310, std::string("\x0a\x1b\xff", 3))
      .Text(1, "  Text ")
      .Text(1, "")
      .Text(0, "EOF");
  ASSERT_EQ(Load(b.Bytes), "");
  const std::vector<std::string> want = {"SECTION",   "0.1",         "-0", "1e+300", "-5",
                                         "123456789", "-9000000000", "1",  "0A1BFF", "  Text ",
                                         "",          "EOF"};
  ASSERT_EQ(Daten.Count(), static_cast<int>(want.size()));
  std::string scratch;
  for (int i = 0; i < Daten.Count(); ++i) EXPECT_EQ(Daten.DisplayText(i, scratch), want[i]) << i;
  // The raw value stays what TextView gives: a double's 8 bytes, a text as it stands.
  EXPECT_EQ(Daten.TextView(1), DoubleBytes(0.1));
  EXPECT_EQ(Daten.TextView(9), "  Text ");
  // Integers and booleans read as numbers.
  EXPECT_EQ(Daten.GetNumber(4), -5);
  EXPECT_EQ(Daten.GetNumber(5), 123456789);
  EXPECT_EQ(Daten.GetNumber(6), -9000000000.0);
  EXPECT_EQ(Daten.GetNumber(7), 1);
  EXPECT_EQ(Daten.GetCoord(1), 0.1);
  EXPECT_EQ(Saved(), b.Bytes);
}

// A double is written as the number itself: no 8-decimal text, no rounding; an integer code takes
// the nearest integer of its type. NaN and infinities read as no number.
TEST_F(BinaryTest, NumbersAreWrittenAsBinaryValues) {
  const double third = 1.0 / 3.0;
  const double inf = std::numeric_limits<double>::infinity();
  TBinaryRecords b;
  b.Double(10, 5).Double(20, std::nan("")).Double(30, -inf).Int16(70, 1).Text(1, "2.5");
  b.Text(0, "EOF");
  ASSERT_EQ(Load(b.Bytes), "");
  double v = 7;
  EXPECT_FALSE(Daten.TryGetNumber(1, v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(Daten.TryGetNumber(2, v));
  EXPECT_EQ(Daten.GetNumber(1), 0);
  ASSERT_TRUE(Daten.TryGetNumber(4, v));  // a text code keeps its text's number
  EXPECT_EQ(v, 2.5);

  Daten.SetNumber(0, 5 - third);
  Daten.SetCoord(1, -third);
  Daten.SetNumber(3, 41.6);
  Daten.SetNumber(4, 0.5);
  EXPECT_EQ(Daten.GetNumber(0), 5 - third);
  EXPECT_EQ(Daten.TextView(1), DoubleBytes(-third));
  EXPECT_EQ(Daten.GetNumber(3), 42);
  EXPECT_EQ(Daten.TextView(4), "0.50000000");

  TBinaryRecords want;
  want.Double(10, 5 - third)
      .Double(20, -third)
      .Double(30, -inf)
      .Int16(70, 42)
      .Text(1, "0.50000000");
  want.Text(0, "EOF");
  EXPECT_EQ(Saved(), want.Bytes);

  // Records put in carry a double's 8 bytes.
  char buf[TDXFDaten::kNumberValueCapacity];
  const std::size_t n = Daten.NumberValue(buf, -3.125);
  EXPECT_EQ(std::string(buf, n), DoubleBytes(-3.125));
  Daten.InsertRecords({Daten.PlaceRecord(1, 30, std::string_view(buf, n))});
  EXPECT_EQ(Daten.GetNumber(1), -3.125);
}

// One-byte codes (release 12): 255 announces a 16-bit code; the version in the header decides
// the width where the first record leaves it open.
TEST_F(BinaryTest, OneByteCodesOfRelease12) {
  TBinaryRecords b(/*oneByteCodes=*/true);
  b.Text(0, "SECTION").Text(2, "HEADER").Text(9, "$ACADVER").Text(1, "AC1009");
  b.Text(0, "ENDSEC").Text(1001, "APP").Double(1010, 2.5).Int16(1070, 7).Text(0, "EOF");
  ASSERT_EQ(Load(b.Bytes), "");
  EXPECT_EQ(Daten.Form(), TDXFDaten::TForm::BinaryOneByteCodes);
  ASSERT_EQ(Daten.Count(), 9);
  EXPECT_EQ(Daten.GetCode(5), 1001);
  EXPECT_EQ(Daten.GetText(5), "APP");
  EXPECT_EQ(Daten.GetNumber(6), 2.5);
  EXPECT_EQ(Daten.GetNumber(7), 7);
  EXPECT_EQ(Daten.FileOffset(5), b.Bytes.find("\xff\xe9\x03"));
  EXPECT_EQ(Saved(), b.Bytes);

  // An empty first text makes its record look like a 16-bit code 0: the version settles it.
  TBinaryRecords e(true);
  e.Text(0, "").Text(9, "$ACADVER").Text(1, "AC1009").Text(0, "EOF");
  ASSERT_EQ(Load(e.Bytes), "");
  EXPECT_EQ(Daten.Form(), TDXFDaten::TForm::BinaryOneByteCodes);
  EXPECT_EQ(Daten.Count(), 4);
  EXPECT_EQ(Saved(), e.Bytes);
}

// N is where the record that cannot be read begins (its first code byte), also when its bytes
// run out or turn wrong further on.
TEST_F(BinaryTest, BrokenFilesNameTheByteTheirBadRecordBeginsAt) {
  struct TCase {
    const char* What;
    std::string Bytes;
    std::size_t Offset;
  };
  std::vector<TCase> cases;
  TBinaryRecords b;
  cases.push_back({"sentinel without records", b.Bytes, 22});
  b.Text(0, "SECTION");
  const std::size_t second = b.Here();
  cases.push_back({"ends between records, without EOF", b.Bytes, second});
  cases.push_back({"text without its NUL", b.Bytes + std::string("\x02\x00HEAD", 6), second});
  cases.push_back({"code cut short", b.Bytes + "\x02", second});
  cases.push_back({"code of no type", b.Bytes + std::string("\x55\x00\x01\x00", 4), second});
  cases.push_back({"code of no type (-1)", b.Bytes + std::string("\xff\xff", 2), second});
  cases.push_back({"double cut short", b.Bytes + std::string("\x0a\x00\x01\x02\x03", 5), second});
  cases.push_back({"chunk cut short", b.Bytes + std::string("\x36\x01\x05\x01\x02", 5), second});
  cases.push_back({"sentinel cut short", std::string("AutoCAD Binary DXF\r\n\x1a", 21), 0});
  cases.push_back({"sentinel's words, then text", "AutoCAD Binary DXF\r\n  0\r\nEOF\r\n", 0});
  // One-byte codes: a code below 255 spelled as 255 and 16 bits would not come back the same.
  TBinaryRecords r12(/*oneByteCodes=*/true);
  r12.Text(0, "SECTION");
  cases.push_back(
      {"one-byte code spelled wide",
       r12.Bytes + std::string("\xff\x02\x00HEADER\0", 11) + std::string("\x00EOF\0", 5),
       r12.Here()});
  for (const TCase& c : cases) {
    EXPECT_EQ(Load(c.Bytes), "Fehlerhafte Binärdatei ab Byte " + std::to_string(c.Offset))
        << c.What;
    EXPECT_EQ(Daten.Count(), 0) << c.What;
  }
}

// What a binary save could not write is refused before anything changes.
TEST_F(BinaryTest, ValuesThatDoNotFitTheirCodeAreRefused) {
  TBinaryRecords b;
  b.Double(10, 1).Text(1, "a").Text(0, "EOF");
  ASSERT_EQ(Load(b.Bytes), "");
  EXPECT_THROW(Daten.SetText(0, "1.5"), std::invalid_argument);
  EXPECT_THROW(Daten.SetText(1, std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(Daten.AddPair(85, "x"), std::invalid_argument);
  EXPECT_THROW(Daten.PlaceRecord(0, 310, std::string(256, 'x')), std::invalid_argument);
  EXPECT_EQ(Saved(), b.Bytes);
  Daten.SetText(0, DoubleBytes(-2));
  Daten.SetText(1, "a longer text than before");
  TBinaryRecords want;
  want.Double(10, -2).Text(1, "a longer text than before").Text(0, "EOF");
  EXPECT_EQ(Saved(), want.Bytes);
  // An ASCII list after a binary one takes any text again.
  ASSERT_EQ(Load("0\r\nEOF\r\n"), "");
  EXPECT_EQ(Daten.Form(), TDXFDaten::TForm::Ascii);
  Daten.SetText(0, std::string("a\0b", 3));
  EXPECT_EQ(Daten.GetText(0), std::string("a\0b", 3));
}

}  // namespace
