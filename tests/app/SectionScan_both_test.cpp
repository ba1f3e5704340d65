// The conversion run on drawings as other writers make them and as attacks shape them: what it
// reads as a section, a reference point, a number and a direction, and that a drawing it refuses
// stays byte for byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/ConversionRun.h"
#include "tests/core/TempDir.h"
#include "tests/support/DrawingLines.h"

namespace {

using dxftest::Cat;
using dxftest::kHead;
using dxftest::kRef;
using dxftest::kTail;
using dxftest::Lines;

std::string Crlf(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

struct TRun {
  bool Converted;
  TConversionResult Result;
  std::string Written;
};

TRun Convert(const TTempDir& dir, const std::string& bytes) {
  const std::string path = dir.File("teil.dxf");
  WriteRaw(path, bytes);
  TDXFDaten daten;
  TRun run;
  run.Converted = RunConversion(path, daten, run.Result);
  run.Written = ReadRaw(path);
  return run;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A drawing and what must come of it: the file written, or the status of the check that refuses
// it (the file then stays byte for byte).
struct TCase {
  const char* name;
  Lines in;
  std::string status;  // "" when the drawing converts
  Lines out;           // the file written when it converts
};
void PrintTo(const TCase& c, std::ostream* os) { *os << c.name; }

class Drawing : public testing::TestWithParam<TCase> {};

TEST_P(Drawing, ConvertsAsAReaderSeesItOrIsRefused) {
  const TCase& c = GetParam();
  TTempDir dir;
  const std::string in = Crlf(c.in);
  const TRun run = Convert(dir, in);
  if (c.status.empty()) {
    ASSERT_TRUE(run.Converted) << run.Result.Status << run.Result.ErrorText;
    EXPECT_EQ(run.Written, Crlf(c.out));
  } else {
    EXPECT_FALSE(run.Converted);
    EXPECT_EQ(run.Result.Outcome, TRunOutcome::CheckFailed) << run.Result.ErrorText;
    EXPECT_EQ(run.Result.Status, c.status);
    EXPECT_EQ(run.Written, in);
  }
}

const Lines kRefOut = {"0",          "POINT", "8",          "0",  "10",
                       "0.00000000", "20",    "0.00000000", "30", "0.00000000"};
const Lines kLine = {"0",  "LINE", "8",  "0", "10", "5", "20", "5",
                     "30", "3",    "11", "6", "21", "6", "31", "3"};
const Lines kLineOut = {"0",  "LINE",       "8",  "0",          "10", "4.00000000",
                        "20", "3.00000000", "30", "0.00000000", "11", "5.00000000",
                        "21", "4.00000000", "31", "0.00000000"};
Lines Layer(const Lines& entity, const std::string& layer) {
  Lines out = entity;
  out[3] = layer;
  return out;
}

// A section is "0 SECTION" and "2 <name>", and ends at "0 ENDSEC": the same words under other
// codes (a text, a layer, a dictionary key, a block's name) are no section marker.
INSTANTIATE_TEST_SUITE_P(
    SectionMarkers, Drawing,
    testing::Values(
        TCase{"text_reading_endsec_ends_no_span",
              Cat({kHead,
                   {"0", "TEXT", "8", "0", "10", "1", "20", "2", "30", "3", "1", "ENDSEC"},
                   kLine,
                   kRef,
                   kTail}),
              "",
              Cat({kHead,
                   {"0", "TEXT", "8", "0", "10", "0.00000000", "20", "0.00000000", "30",
                    "0.00000000", "1", "ENDSEC"},
                   kLineOut,
                   kRefOut,
                   kTail})},
        TCase{"layer_named_endsec", Cat({kHead, Layer(kLine, "ENDSEC"), kLine, kRef, kTail}), "",
              Cat({kHead, Layer(kLineOut, "ENDSEC"), kLineOut, kRefOut, kTail})},
        // ENTITIES as a dictionary key in OBJECTS, and as a block's name: the span is the
        // section.
        TCase{"dictionary_key_entities_after_the_span",
              Cat({kHead,
                   kLine,
                   kRef,
                   {"0", "ENDSEC", "0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "3",
                    "ENTITIES", "350", "1F", "0", "ENDSEC", "0", "EOF"}}),
              "",
              Cat({kHead,
                   kLineOut,
                   kRefOut,
                   {"0", "ENDSEC", "0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "3",
                    "ENTITIES", "350", "1F", "0", "ENDSEC", "0", "EOF"}})},
        TCase{"block_named_entities_opens_no_span",
              Cat({{"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "ENTITIES", "10", "0", "20",
                    "0", "30", "0"},
                   kLine,
                   {"0", "ENDBLK", "0", "ENDSEC"},
                   kHead,
                   kLine,
                   kRef,
                   kTail}),
              "",
              Cat({{"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "ENTITIES", "10", "0", "20",
                    "0", "30", "0"},
                   kLine,
                   {"0", "ENDBLK", "0", "ENDSEC"},
                   kHead,
                   kLineOut,
                   kRefOut,
                   kTail})},
        // A comment between the section's two records changes nothing.
        TCase{"comment_between_section_and_name",
              Cat({{"0", "SECTION", "999", "Teile", "2", "ENTITIES"}, kLine, kRef, kTail}), "",
              Cat({{"0", "SECTION", "999", "Teile", "2", "ENTITIES"}, kLineOut, kRefOut, kTail})},
        // "ENTITIES" without "0 SECTION" in front is no span; an ENTITIES section that the
        // next section opens before any ENDSEC is not closed.
        TCase{
            "name_without_section_record",
            Cat({{"0", "SECTION", "2", "HEADER", "9", "$X", "2", "ENTITIES"}, kLine, kRef, kTail}),
            "Justierpunkt nicht gefunden",
            {}},
        TCase{
            "span_not_closed_before_the_next_section",
            Cat({kHead, kLine, kRef, {"0", "SECTION", "2", "OBJECTS", "0", "ENDSEC", "0", "EOF"}}),
            "ENTITIES nicht gefunden",
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reference is the last model-space POINT (67 absent or 0) of the one ENTITIES section; a
// POINT on a sheet, or whose 67 says nothing readable, stays there and moves nothing. A second
// ENTITIES section is not DXF.
INSTANTIATE_TEST_SUITE_P(
    ReferencePoint, Drawing,
    testing::Values(
        TCase{"paper_space_point_after_the_reference",
              Cat({kHead,
                   kLine,
                   kRef,
                   {"0", "POINT", "67", "1", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail}),
              "",
              Cat({kHead,
                   kLineOut,
                   kRefOut,
                   {"0", "POINT", "67", "1", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail})},
        TCase{"model_space_said_with_67_zero",
              Cat({kHead,
                   kLine,
                   {"0", "POINT", "67", "0", "8", "0", "10", "1.0", "20", "2.0", "30", "3.0"},
                   kTail}),
              "",
              Cat({kHead,
                   kLineOut,
                   {"0", "POINT", "67", "0", "8", "0", "10", "0.00000000", "20", "0.00000000", "30",
                    "0.00000000"},
                   kTail})},
        TCase{"only_a_paper_space_point",
              Cat({kHead,
                   kLine,
                   {"0", "POINT", "67", "1", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail}),
              "Justierpunkt nicht gefunden",
              {}},
        // A 67 that is no number says no model space: taking such a POINT would move the whole
        // drawing by a point of a sheet.
        TCase{"point_whose_67_is_no_number",
              Cat({kHead,
                   kLine,
                   {"0", "POINT", "67", "abc", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail}),
              "Justierpunkt nicht gefunden",
              {}},
        TCase{"point_whose_67_is_empty",
              Cat({kHead,
                   kLine,
                   {"0", "POINT", "67", "", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail}),
              "Justierpunkt nicht gefunden",
              {}},
        TCase{"two_entities_sections_reference_in_the_first",
              Cat({kHead, kLine, kRef, {"0", "ENDSEC"}, kHead, kLine, kTail}),
              "ENTITIES mehrfach vorhanden",
              {}},
        TCase{"two_entities_sections_reference_in_the_second",
              Cat({kHead, kLine, {"0", "ENDSEC"}, kHead, kLine, kRef, kTail}),
              "ENTITIES mehrfach vorhanden",
              {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A coordinate the run reads or rewrites that is no number would come out as minus the reference,
// its value lost: the drawing is refused, naming the record's value line in the file. What the
// number rule reads (leading blanks, a sign, exponents, "5.", ".5") stays a number.
TEST(Numbers, CoordinatesThatAreNoNumberRefuseTheDrawing) {
  // Line 2i + 2 of the file holds record i's value: the LINE's 10 below is record 3, line 8.
  auto lineAt = [](const std::string& x) {
    return Cat({kHead,
                {"0", "LINE", "10", x, "20", "5", "30", "3", "11", "6", "21", "6", "31", "3"},
                kRef,
                kTail});
  };
  TTempDir dir;
  for (const char* bad : {"12.5 ", "1,5", "nan", "abc", "", "0x10", "1d3", "inf", "-", "\t1"}) {
    const std::string in = Crlf(lineAt(bad));
    const TRun run = Convert(dir, in);
    EXPECT_FALSE(run.Converted) << "'" << bad << "'";
    EXPECT_EQ(run.Result.Outcome, TRunOutcome::CheckFailed) << "'" << bad << "'";
    EXPECT_EQ(run.Result.Status, "Koordinate in Zeile 8 ist keine Zahl") << "'" << bad << "'";
    EXPECT_EQ(run.Written, in) << "'" << bad << "'";
  }
  const std::pair<const char*, const char*> numbers[] = {
      {"  12.5", "11.50000000"},   {"+12.5", "11.50000000"}, {"1.25e1", "11.50000000"},
      {"1.25E+01", "11.50000000"}, {"12.", "11.00000000"},   {".5", "-0.50000000"}};
  for (const auto& [good, moved] : numbers) {
    const TRun run = Convert(dir, Crlf(lineAt(good)));
    EXPECT_TRUE(run.Converted) << "'" << good << "' " << run.Result.Status;
    EXPECT_TRUE(Contains(run.Written, std::string("LINE\r\n10\r\n") + moved + "\r\n"))
        << "'" << good << "'";
  }
}

// Where the bad number stands: in the reference itself, in an entity's extrusion (which steers
// its move), in a moved entity after others have moved (what moved before is not written), in a
// dimension's picture block. Records no move reads (a text's string, a paper-space entity) may
// hold anything.
TEST(Numbers, EveryRecordTheMoveReadsIsChecked) {
  const Lines circle = {"0", "CIRCLE", "8", "0", "10", "5", "20", "5", "30", "0", "40", "1"};
  struct Case {
    const char* name;
    Lines in;
    std::string status;  // "" when it converts
  } cases[] = {
      {"reference_z",
       Cat({kHead, circle, {"0", "POINT", "8", "0", "10", "1", "20", "2", "30", "3,0"}, kTail}),
       "Koordinate in Zeile 26 ist keine Zahl"},
      {"extrusion", Cat({kHead, circle, {"210", "0", "220", "0", "230", "-1 "}, kRef, kTail}),
       "Koordinate in Zeile 22 ist keine Zahl"},
      {"after_moved_entities",
       Cat({kHead, circle, circle, {"0", "POINT", "10", "1", "20", "x"}, kRef, kTail}),
       "Koordinate in Zeile 34 ist keine Zahl"},
      {"dimension_picture",
       Cat({{"0",  "SECTION", "2",  "BLOCKS", "0", "BLOCK",  "2",  "*D1",   "10", "0",
             "20", "0",       "30", "0",      "0", "LINE",   "10", "1",     "20", "zwei",
             "11", "5",       "21", "2",      "0", "ENDBLK", "0",  "ENDSEC"},
            kHead,
            {"0", "DIMENSION", "2", "*D1", "10", "1", "20", "2", "30", "3"},
            kRef,
            kTail}),
       "Koordinate in Zeile 20 ist keine Zahl"},
      {"text_string_and_sheet",
       Cat({kHead,
            {"0", "TEXT", "10", "1", "20", "2", "1", "nan"},
            {"0", "CIRCLE", "67", "1", "10", "abc", "20", "5"},
            kRef,
            kTail}),
       ""},
  };
  TTempDir dir;
  for (const Case& c : cases) {
    const std::string in = Crlf(c.in);
    const TRun run = Convert(dir, in);
    EXPECT_EQ(run.Converted, c.status.empty()) << c.name << ": " << run.Result.Status;
    EXPECT_EQ(run.Result.Status, c.status.empty() ? dir.File("teil.dxf") : c.status) << c.name;
    if (!c.status.empty()) {
      EXPECT_EQ(run.Written, in) << c.name;
    }
  }
}

// A refused drawing leaves the pair list as the file holds it, for the window to show: no record
// half moved, none put in.
TEST(Numbers, RefusedDrawingLeavesThePairsAsLoaded) {
  TTempDir dir;
  const Lines in = Cat({kHead,
                        {"0", "CIRCLE", "10", "5", "20", "5", "40", "1"},
                        {"0", "LINE", "10", "1", "20", "1", "11", "x", "21", "1"},
                        kRef,
                        kTail});
  const std::string path = dir.File("teil.dxf");
  WriteRaw(path, Crlf(in));
  TDXFDaten daten;
  TConversionResult result;
  EXPECT_FALSE(RunConversion(path, daten, result));
  EXPECT_EQ(result.Status, "Koordinate in Zeile 20 ist keine Zahl");
  EXPECT_TRUE(result.ChangedRows.empty());
  ASSERT_EQ(daten.Count() * 2, static_cast<int>(in.size()));
  for (int i = 0; i < daten.Count(); ++i) EXPECT_EQ(daten.GetText(i), in[2 * i + 1]) << i;
}

// Inkscape's R12 export writes a blank after every group code ("0 ", "10 "), LF line ends and no
// handles; its drawings load and convert like any other (ezdxf_oracle.py checks the geometry).
TEST(OtherWriters, InkscapeR12ExportConverts) {
  TTempDir dir;
  const TRun run = Convert(dir, ReadRaw(INKSCAPE_R12_FIXTURE));
  ASSERT_TRUE(run.Converted) << run.Result.Status << run.Result.ErrorText;
  // The reference (10, 15.5): the first line's start, the header's extents stay.
  EXPECT_TRUE(Contains(run.Written,
                       "0\r\nLINE\r\n8\r\nEbene 1\r\n62\r\n256\r\n10\r\n2.70000000\r\n"
                       "20\r\n24.50000000\r\n"));
  EXPECT_TRUE(Contains(run.Written, "9\r\n$EXTMAX\r\n10\r\n210.0\r\n20\r\n297.0\r\n"));
  EXPECT_FALSE(Contains(run.Written, " \r\n")) << "codes are written plain";
}

}  // namespace
