// The conversion run without a window, one drawing per case: the bytes written, and the rows the
// result names (the changed cells a view colours yellow, the span, the reference point), also
// after records were put in.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/ConversionRun.h"
#include "app/EntityTypes.h"
#include "tests/core/TempDir.h"
#include "tests/support/DrawingLines.h"

namespace {

using dxftest::Cat;
using dxftest::kHead;
using dxftest::kRef;
using dxftest::kTail;
using dxftest::Lines;

// Expected lines mark a record that the run rewrote or put in with a leading "!".
std::string Crlf(const Lines& lines) {
  // Every line gets CR LF, the last one too. A leading "!" is a mark and is dropped, so
  // "!0.00000000" is written as 0.00000000 while "2.5" goes out as it stands. Input lists carry no
  // marks, so the same function writes the input file and builds the expected bytes. A drawing
  // text that itself begins with "!" cannot be expressed in this notation, because its first
  // character would be lost.
  std::string out;
  // With 0 as the start position, rfind looks at the first character only, so this is a prefix
  // test; an empty line gives npos and passes through unchanged. A "!" further inside a text is
  // not a mark.
  for (const std::string& l : lines) out += (l.rfind('!', 0) == 0 ? l.substr(1) : l) + "\r\n";
  return out;
}
// Turns the marks into the row numbers that a run reports. A row is one pair of code and value,
// counted from 0 at the start of the file: row r has its code in lines[2r] and its value in
// lines[2r + 1]. In kRefOut taken alone the marks are at indexes 5, 7 and 9, which integer
// division makes rows 2, 3 and 4.
std::vector<int> MarkedRows(const Lines& lines) {
  std::vector<int> rows;
  // Only the odd indexes are values. A mark put on a code by mistake would be stripped by Crlf and
  // not be counted here. The lists that are joined must each have an even number of lines, or
  // every pair behind the odd one would be read with code and value swapped.
  for (std::size_t i = 1; i < lines.size(); i += 2)
    if (lines[i].rfind('!', 0) == 0) rows.push_back(static_cast<int>(i / 2));
  // The rows come out ascending and without duplicates, so comparing them with ChangedRows also
  // checks the order of that list.
  return rows;
}

// The reference point (1, 2, 3) as it comes out, last in the span.
const Lines kRefOut = {"0",           "POINT", "8",           "0",  "10",
                       "!0.00000000", "20",    "!0.00000000", "30", "!0.00000000"};

// One drawing and what the run must make of it. The marks in the expected lines serve two checks
// at once: without them the lines are the bytes of the file, and their positions are the rows that
// must be named as changed. A new case therefore needs no separate list of row numbers.
struct RunCase {
  // Becomes part of the gtest name through the lambda at the end of each INSTANTIATE_TEST_SUITE_P.
  // It may hold only letters, digits and underscores, and it must be unique within its set,
  // otherwise gtest rejects the names.
  const char* name;
  // Both run from the first section to EOF, so rows are counted from the start of the file,
  // including a BLOCKS section in front of the entities. Records that the run puts in appear only
  // in the second list, which is then longer than the first.
  Lines in, out;  // whole files
};
// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// RunCase. Without it a failing case would be listed as the raw bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Entities in front of the reference point (1, 2, 3).
RunCase Case(const char* name, const Lines& in, const Lines& out) {
  // Puts the same head, reference point and tail around both lists, so a case states only its own
  // entities. The reference comes after them: a POINT among the entities is then moved like the
  // rest instead of being taken as the reference, because the last one outside paper space counts.
  // Expected numbers are the input less (1, 2, 3): an MTEXT at (11, 12, 13) comes out at (10, 10,
  // 10), written with eight decimals.
  return {name, Cat({kHead, in, kRef, kTail}), Cat({kHead, out, kRefOut, kTail})};
}

// The fixture shared by all the sets below. Each INSTANTIATE_TEST_SUITE_P adds its cases to the
// one TEST_P body, so the sets need different prefixes, and a check added to that body holds for
// every case in all of them.
class Run : public testing::TestWithParam<RunCase> {
 protected:
  // gtest builds a new fixture object for every case, so no case works with the Dir of another.
  TTempDir Dir;
};

// Runs one drawing and checks it from two sides: the file on disk, and the result together with
// the records in memory. The two must agree on the numbering after records were put in, since a
// view uses the rows in the result to find cells in daten.
TEST_P(Run, WritesTheMovedDrawingAndNamesItsRows) {
  const RunCase& c = GetParam();
  const std::string path = Dir.File("teil.dxf");
  // The run rewrites the file in place, so the input has to be on disk before it and the same path
  // is read again afterwards.
  WriteRaw(path, Crlf(c.in));
  // Filled by the run. After it, daten holds the records as converted, including those put in, and
  // it is against these that the rows below are looked up.
  TDXFDaten daten;
  TConversionResult result;
  // ASSERT and not EXPECT: after a failed run the rows in the result would not be usable as
  // indexes into daten, and the checks below would only hide the message printed here.
  ASSERT_TRUE(RunConversion(path, daten, result)) << result.Status << result.ErrorText;
  // Compares the whole file, so it also holds for everything the run must leave alone: a height
  // given as "2.5" has to stay "2.5" and must not become "2.50000000", and no record may be added,
  // dropped or reordered.
  EXPECT_EQ(ReadRaw(path), Crlf(c.out));
  // An exact comparison of lists: a changed row that is not named fails, and so does a named row
  // that the case does not mark. A record put in counts as changed. The list has to be ascending,
  // which users of it may rely on; the test on binary drawings does a binary search in it.
  EXPECT_EQ(result.ChangedRows, MarkedRows(c.out));
  // The rows named are those of the records as they now stand.
  EXPECT_EQ(daten.GetText(result.EntitiesRow), "ENTITIES");
  // The end of the span lies behind every record put in among the entities, so it shows most
  // clearly whether the rows were brought up to date. In arc_circle_point_without_z_before_a_line
  // three records are added, and a row remembered from before would be three too small.
  EXPECT_EQ(daten.GetText(result.EndSecRow), "ENDSEC");
  // The cases end with kTail, whose last two records are ENDSEC and EOF. The row therefore has to
  // be the last but one, which the text alone would not prove: with a BLOCKS section in front
  // there is an earlier ENDSEC as well.
  EXPECT_EQ(result.EndSecRow, daten.Count() - 2);
  // In the sets built with Case the reference is behind all other entities, so its row too moves
  // down by each record put in before it.
  EXPECT_EQ(daten.GetText(result.RefRow), "POINT");
  // The text alone is not enough, since a string in the extended data may read "POINT" as well, as
  // in the case type_name_in_extended_data. Only code 0 starts an entity.
  EXPECT_EQ(daten.GetCode(result.RefRow), 0);
  // Checks each row that is named, not how many there are: an empty list passes this loop.
  for (int row : result.PointRows) EXPECT_EQ(daten.GetText(row), "POINT") << row;
}

INSTANTIATE_TEST_SUITE_P(
    EntityTypes, Run,
    testing::Values(
        Case("mtext_insertion_not_direction",
             {"0", "MTEXT", "10", "11", "20", "12", "30", "13", "11", "1", "21", "0", "31", "0"},
             {"0", "MTEXT", "10", "!10.00000000", "20", "!10.00000000", "30", "!10.00000000", "11",
              "1", "21", "0", "31", "0"}),
        // MTEXT with columns (R2018): after "101 Embedded Object" the 10 is its direction and
        // the 11 a copy of its insertion point.
        Case("mtext_columns_copy_of_insertion_not_direction",
             {"0",       "MTEXT", "10", "11", "20", "12", "30", "13",  "1",
              "Spalten", "11",    "1",  "21", "0",  "31", "0",  "101", "Embedded Object",
              "70",      "1",     "10", "1",  "20", "0",  "30", "0",   "11",
              "11",      "21",    "12", "31", "13", "40", "50", "71",  "2",
              "72",      "2"},
             {"0",   "MTEXT",
              "10",  "!10.00000000",
              "20",  "!10.00000000",
              "30",  "!10.00000000",
              "1",   "Spalten",
              "11",  "1",
              "21",  "0",
              "31",  "0",
              "101", "Embedded Object",
              "70",  "1",
              "10",  "1",
              "20",  "0",
              "30",  "0",
              "11",  "!10.00000000",
              "21",  "!10.00000000",
              "31",  "!10.00000000",
              "40",  "50",
              "71",  "2",
              "72",  "2"}),
        Case("ellipse_centre_not_axis",
             {"0", "ELLIPSE", "10", "11", "20", "12", "30", "13", "11", "5", "21", "0", "31", "0",
              "40", "0.5"},
             {"0", "ELLIPSE", "10", "!10.00000000", "20", "!10.00000000", "30", "!10.00000000",
              "11", "5", "21", "0", "31", "0", "40", "0.5"}),
        Case("spline_control_and_fit_points_not_tangents",
             {"0",  "SPLINE", "12", "1",  "22", "0",  "32", "0",  "13", "0",  "23",
              "1",  "33",     "0",  "10", "1",  "20", "2",  "30", "3",  "10", "4",
              "20", "5",      "30", "6",  "11", "7",  "21", "8",  "31", "9"},
             {"0",  "SPLINE",      "12", "1",           "22", "0",           "32", "0",
              "13", "0",           "23", "1",           "33", "0",           "10", "!0.00000000",
              "20", "!0.00000000", "30", "!0.00000000", "10", "!3.00000000", "20", "!3.00000000",
              "30", "!3.00000000", "11", "!6.00000000", "21", "!6.00000000", "31", "!6.00000000"}),
        Case("solid_four_corners",
             {"0", "SOLID", "10", "1",  "20", "1",  "30", "3",  "11", "2",  "21", "2",  "31",
              "3", "12",    "3",  "22", "3",  "32", "3",  "13", "4",  "23", "4",  "33", "3"},
             {"0",  "SOLID",       "10", "!0.00000000", "20", "!-1.00000000", "30", "!0.00000000",
              "11", "!1.00000000", "21", "!0.00000000", "31", "!0.00000000",  "12", "!2.00000000",
              "22", "!1.00000000", "32", "!0.00000000", "13", "!3.00000000",  "23", "!2.00000000",
              "33", "!0.00000000"}),
        Case("3dface_four_corners",
             {"0", "3DFACE", "10", "1",  "20", "2",  "30", "3",  "11", "1",  "21", "2",  "31",
              "4", "12",     "1",  "22", "2",  "32", "5",  "13", "1",  "23", "2",  "33", "6"},
             {"0",  "3DFACE",      "10", "!0.00000000", "20", "!0.00000000", "30", "!0.00000000",
              "11", "!0.00000000", "21", "!0.00000000", "31", "!1.00000000", "12", "!0.00000000",
              "22", "!0.00000000", "32", "!2.00000000", "13", "!0.00000000", "23", "!0.00000000",
              "33", "!3.00000000"}),
        Case("dimension_definition_points",
             {"0",  "DIMENSION", "2",  "*D1", "10", "1",  "20", "2",  "30", "3",  "11", "2",  "21",
              "3",  "31",        "4",  "12",  "0",  "22", "0",  "32", "0",  "70", "0",  "13", "5",
              "23", "5",         "33", "3",   "14", "6",  "24", "6",  "34", "3",  "15", "7",  "25",
              "7",  "35",        "3",  "16",  "8",  "26", "8",  "36", "3",  "40", "2.5"},
             {"0",  "DIMENSION",    "2",  "*D1",          "10", "!0.00000000",  "20", "!0.00000000",
              "30", "!0.00000000",  "11", "!1.00000000",  "21", "!1.00000000",  "31", "!1.00000000",
              "12", "!-1.00000000", "22", "!-2.00000000", "32", "!-3.00000000", "70", "0",
              "13", "!4.00000000",  "23", "!3.00000000",  "33", "!0.00000000",  "14", "!5.00000000",
              "24", "!4.00000000",  "34", "!0.00000000",  "15", "!6.00000000",  "25", "!5.00000000",
              "35", "!0.00000000",  "16", "!7.00000000",  "26", "!6.00000000",  "36", "!0.00000000",
              "40", "2.5"}),
        Case("leader_vertices_not_its_vectors",
             {"0",   "LEADER", "76",  "2", "10",  "1", "20",  "2", "30",  "3",
              "10",  "5",      "20",  "5", "30",  "3", "211", "1", "221", "0",
              "231", "0",      "213", "1", "223", "1", "233", "0"},
             {"0",   "LEADER",      "76",  "2",
              "10",  "!0.00000000", "20",  "!0.00000000",
              "30",  "!0.00000000", "10",  "!4.00000000",
              "20",  "!3.00000000", "30",  "!0.00000000",
              "211", "1",           "221", "0",
              "231", "0",           "213", "1",
              "223", "1",           "233", "0"}),
        Case("mline_start_and_vertices_not_directions",
             {"0", "MLINE", "10", "1",  "20", "2",  "30", "3",  "11", "1",  "21", "2",  "31",
              "3", "12",    "1",  "22", "0",  "32", "0",  "13", "0",  "23", "1",  "33", "0"},
             {"0",  "MLINE",
              "10", "!0.00000000",
              "20", "!0.00000000",
              "30", "!0.00000000",
              "11", "!0.00000000",
              "21", "!0.00000000",
              "31", "!0.00000000",
              "12", "1",
              "22", "0",
              "32", "0",
              "13", "0",
              "23", "1",
              "33", "0"}),
        Case("ray_and_xline_base_not_direction",
             {"0", "RAY",   "10", "1", "20", "2", "30", "3", "11", "1", "21", "0", "31", "0",
              "0", "XLINE", "10", "2", "20", "2", "30", "3", "11", "0", "21", "1", "31", "0"},
             {"0",           "RAY",   "10", "!0.00000000", "20", "!0.00000000", "30",
              "!0.00000000", "11",    "1",  "21",          "0",  "31",          "0",
              "0",           "XLINE", "10", "!1.00000000", "20", "!0.00000000", "30",
              "!0.00000000", "11",    "0",  "21",          "1",  "31",          "0"}),
        Case("image_insertion_not_pixel_vectors_size_or_clip",
             {"0",  "IMAGE", "10", "1",     "20", "2",       "30", "3",    "11", "0.1",
              "21", "0",     "31", "0",     "12", "0",       "22", "0.1",  "32", "0",
              "13", "640",   "23", "480",   "91", "2",       "14", "-0.5", "24", "-0.5",
              "14", "639.5", "24", "479.5", "0",  "WIPEOUT", "10", "2",    "20", "2",
              "30", "3",     "11", "1",     "21", "0",       "31", "0",    "12", "0",
              "22", "1",     "32", "0",     "13", "1",       "23", "1"},
             {"0",  "IMAGE",
              "10", "!0.00000000",
              "20", "!0.00000000",
              "30", "!0.00000000",
              "11", "0.1",
              "21", "0",
              "31", "0",
              "12", "0",
              "22", "0.1",
              "32", "0",
              "13", "640",
              "23", "480",
              "91", "2",
              "14", "-0.5",
              "24", "-0.5",
              "14", "639.5",
              "24", "479.5",
              "0",  "WIPEOUT",
              "10", "!1.00000000",
              "20", "!0.00000000",
              "30", "!0.00000000",
              "11", "1",
              "21", "0",
              "31", "0",
              "12", "0",
              "22", "1",
              "32", "0",
              "13", "1",
              "23", "1"}),
        Case("tolerance_shape_ole_mesh_light",
             {"0",  "TOLERANCE", "10", "1", "20", "2",     "30", "3",         "11", "1",
              "21", "0",         "31", "0", "0",  "SHAPE", "10", "2",         "20", "2",
              "30", "3",         "40", "1", "2",  "X",     "0",  "OLE2FRAME", "10", "1",
              "20", "4",         "30", "3", "11", "5",     "21", "2",         "31", "3",
              "0",  "MESH",      "92", "2", "10", "1",     "20", "2",         "30", "4",
              "10", "2",         "20", "2", "30", "5",     "0",  "LIGHT",     "10", "1",
              "20", "2",         "30", "9", "11", "1",     "21", "2",         "31", "3"},
             {"0",  "TOLERANCE",   "10", "!0.00000000", "20", "!0.00000000", "30", "!0.00000000",
              "11", "1",           "21", "0",           "31", "0",           "0",  "SHAPE",
              "10", "!1.00000000", "20", "!0.00000000", "30", "!0.00000000", "40", "1",
              "2",  "X",           "0",  "OLE2FRAME",   "10", "!0.00000000", "20", "!2.00000000",
              "30", "!0.00000000", "11", "!4.00000000", "21", "!0.00000000", "31", "!0.00000000",
              "0",  "MESH",        "92", "2",           "10", "!0.00000000", "20", "!0.00000000",
              "30", "!1.00000000", "10", "!1.00000000", "20", "!0.00000000", "30", "!2.00000000",
              "0",  "LIGHT",       "10", "!0.00000000", "20", "!0.00000000", "30", "!6.00000000",
              "11", "!0.00000000", "21", "!0.00000000", "31", "!0.00000000"}),
        Case("lwpolyline_vertices_and_elevation",
             {"0",  "LWPOLYLINE", "90", "2", "70", "0", "38",  "13", "10",  "1", "20",  "2",
              "42", "0.5",        "10", "3", "20", "4", "210", "0",  "220", "0", "230", "1"},
             {"0",  "LWPOLYLINE",  "90",  "2",           "70",  "0",   "38",  "!10.00000000",
              "10", "!0.00000000", "20",  "!0.00000000", "42",  "0.5", "10",  "!2.00000000",
              "20", "!2.00000000", "210", "0",           "220", "0",   "230", "1"}),
        // 2-D: the polyline's own 30 is its elevation, its 10/20 stay 0; 3-D: its own dummy
        // point stays, the vertices move in the world; a polyface face record stays.
        Case("polylines_2d_3d_and_polyface",
             {"0",  "POLYLINE", "66", "1",        "10", "0",      "20", "0",        "30", "5",
              "70", "0",        "0",  "VERTEX",   "10", "1",      "20", "2",        "30", "5",
              "0",  "SEQEND",   "0",  "POLYLINE", "66", "1",      "10", "0",        "20", "0",
              "30", "0",        "70", "8",        "0",  "VERTEX", "10", "1",        "20", "2",
              "30", "7",        "70", "32",       "0",  "SEQEND", "0",  "POLYLINE", "66", "1",
              "10", "0",        "20", "0",        "30", "0",      "70", "64",       "0",  "VERTEX",
              "10", "1",        "20", "2",        "30", "3",      "70", "192",      "0",  "VERTEX",
              "10", "0",        "20", "0",        "30", "0",      "70", "128",      "71", "1",
              "0",  "SEQEND"},
             {"0",  "POLYLINE",    "66", "1",           "10", "0",           "20", "0",
              "30", "!2.00000000", "70", "0",           "0",  "VERTEX",      "10", "!0.00000000",
              "20", "!0.00000000", "30", "!2.00000000", "0",  "SEQEND",      "0",  "POLYLINE",
              "66", "1",           "10", "0",           "20", "0",           "30", "0",
              "70", "8",           "0",  "VERTEX",      "10", "!0.00000000", "20", "!0.00000000",
              "30", "!4.00000000", "70", "32",          "0",  "SEQEND",      "0",  "POLYLINE",
              "66", "1",           "10", "0",           "20", "0",           "30", "0",
              "70", "64",          "0",  "VERTEX",      "10", "!0.00000000", "20", "!0.00000000",
              "30", "!0.00000000", "70", "192",         "0",  "VERTEX",      "10", "0",
              "20", "0",           "30", "0",           "70", "128",         "71", "1",
              "0",  "SEQEND"}),
        // The elevation point moves only in Z; a polyline path's vertices, a line edge's two
        // ends and an ellipse edge's centre move, the ellipse's axis (11/21) does not; the
        // pattern line's base point and the seed point move.
        Case("hatch_by_context",
             {"0",   "HATCH", "10", "0",      "20", "0",   "30", "0",  "210", "0",   "220", "0",
              "230", "1",     "2",  "ANSI31", "70", "0",   "71", "0",  "91",  "2",   "92",  "2",
              "72",  "0",     "73", "1",      "93", "2",   "10", "1",  "20",  "2",   "10",  "3",
              "20",  "4",     "97", "0",      "92", "1",   "93", "2",  "72",  "1",   "10",  "1",
              "20",  "2",     "11", "3",      "21", "4",   "72", "3",  "10",  "5",   "20",  "6",
              "11",  "7",     "21", "0",      "40", "0.5", "50", "0",  "51",  "360", "73",  "1",
              "97",  "0",     "75", "1",      "76", "1",   "52", "45", "41",  "1",   "77",  "0",
              "78",  "1",     "53", "45",     "43", "0",   "44", "0",  "45",  "-1",  "46",  "1",
              "79",  "0",     "98", "1",      "10", "2",   "20", "3"},
             {"0",   "HATCH",
              "10",  "0",
              "20",  "0",
              "30",  "!-3.00000000",
              "210", "0",
              "220", "0",
              "230", "1",
              "2",   "ANSI31",
              "70",  "0",
              "71",  "0",
              "91",  "2",
              "92",  "2",
              "72",  "0",
              "73",  "1",
              "93",  "2",
              "10",  "!0.00000000",
              "20",  "!0.00000000",
              "10",  "!2.00000000",
              "20",  "!2.00000000",
              "97",  "0",
              "92",  "1",
              "93",  "2",
              "72",  "1",
              "10",  "!0.00000000",
              "20",  "!0.00000000",
              "11",  "!2.00000000",
              "21",  "!2.00000000",
              "72",  "3",
              "10",  "!4.00000000",
              "20",  "!4.00000000",
              "11",  "7",
              "21",  "0",
              "40",  "0.5",
              "50",  "0",
              "51",  "360",
              "73",  "1",
              "97",  "0",
              "75",  "1",
              "76",  "1",
              "52",  "45",
              "41",  "1",
              "77",  "0",
              "78",  "1",
              "53",  "45",
              "43",  "!-1.00000000",
              "44",  "!-2.00000000",
              "45",  "-1",
              "46",  "1",
              "79",  "0",
              "98",  "1",
              "10",  "!1.00000000",
              "20",  "!1.00000000"}),
        // TEXT and ATTRIB move insertion and alignment point; an embedded MTEXT's 10 moves and
        // its direction 11 stays.
        Case("text_and_attrib_with_embedded_mtext",
             {"0",      "TEXT", "10",  "1",  "20", "2",   "30",
              "3",      "40",   "2.5", "1",  "A",  "72",  "1",
              "11",     "2",    "21",  "3",  "31", "3",   "0",
              "ATTRIB", "10",   "1",   "20", "2",  "30",  "3",
              "40",     "2.5",  "1",   "B",  "2",  "NR",  "11",
              "2",      "21",   "3",   "31", "3",  "101", "Embedded Object",
              "10",     "4",    "20",  "5",  "30", "6",   "11",
              "1",      "21",   "0",   "31", "0",  "40",  "2.5"},
             {"0",  "TEXT",        "10", "!0.00000000", "20",  "!0.00000000",
              "30", "!0.00000000", "40", "2.5",         "1",   "A",
              "72", "1",           "11", "!1.00000000", "21",  "!1.00000000",
              "31", "!0.00000000", "0",  "ATTRIB",      "10",  "!0.00000000",
              "20", "!0.00000000", "30", "!0.00000000", "40",  "2.5",
              "1",  "B",           "2",  "NR",          "11",  "!1.00000000",
              "21", "!1.00000000", "31", "!0.00000000", "101", "Embedded Object",
              "10", "!3.00000000", "20", "!3.00000000", "30",  "!3.00000000",
              "11", "1",           "21", "0",           "31",  "0",
              "40", "2.5"}),
        // Paper space is the sheet, not the drawing; a VIEWPORT shows the drawing on it.
        Case("paper_space_and_viewport_stay",
             {"0",  "LINE", "67", "1",   "10", "5",        "20", "5",  "30", "0",   "11", "6",
              "21", "6",    "31", "0",   "0",  "VIEWPORT", "67", "1",  "10", "100", "20", "50",
              "30", "0",    "40", "200", "41", "100",      "12", "10", "22", "20"},
             {"0",  "LINE", "67", "1",   "10", "5",        "20", "5",  "30", "0",   "11", "6",
              "21", "6",    "31", "0",   "0",  "VIEWPORT", "67", "1",  "10", "100", "20", "50",
              "30", "0",    "40", "200", "41", "100",      "12", "10", "22", "20"}),
        // MULTILEADER: context data, leader and leader line each say what a code is; the block
        // scale 10 after the context data is none.
        Case("multileader_by_part", {"0",   "MULTILEADER",
                                     "300", "CONTEXT_DATA{",
                                     "10",  "2",
                                     "20",  "3",
                                     "30",  "4",
                                     "304", "Text",
                                     "11",  "0",
                                     "21",  "0",
                                     "31",  "1",
                                     "12",  "5",
                                     "22",  "5",
                                     "32",  "3",
                                     "13",  "1",
                                     "23",  "0",
                                     "33",  "0",
                                     "110", "1",
                                     "120", "2",
                                     "130", "3",
                                     "111", "1",
                                     "121", "0",
                                     "131", "0",
                                     "302", "LEADER{",
                                     "10",  "4",
                                     "20",  "4",
                                     "30",  "3",
                                     "11",  "1",
                                     "21",  "0",
                                     "31",  "0",
                                     "304", "LEADER_LINE{",
                                     "10",  "6",
                                     "20",  "6",
                                     "30",  "3",
                                     "305", "}",
                                     "303", "}",
                                     "301", "}",
                                     "10",  "1",
                                     "20",  "1",
                                     "30",  "1",
                                     "0",   "ACAD_TABLE",
                                     "2",   "*T1",
                                     "10",  "5",
                                     "20",  "5",
                                     "30",  "3",
                                     "11",  "1",
                                     "21",  "0",
                                     "31",  "0"},
             {"0",   "MULTILEADER",
              "300", "CONTEXT_DATA{",
              "10",  "!1.00000000",
              "20",  "!1.00000000",
              "30",  "!1.00000000",
              "304", "Text",
              "11",  "0",
              "21",  "0",
              "31",  "1",
              "12",  "!4.00000000",
              "22",  "!3.00000000",
              "32",  "!0.00000000",
              "13",  "1",
              "23",  "0",
              "33",  "0",
              "110", "!0.00000000",
              "120", "!0.00000000",
              "130", "!0.00000000",
              "111", "1",
              "121", "0",
              "131", "0",
              "302", "LEADER{",
              "10",  "!3.00000000",
              "20",  "!2.00000000",
              "30",  "!0.00000000",
              "11",  "1",
              "21",  "0",
              "31",  "0",
              "304", "LEADER_LINE{",
              "10",  "!5.00000000",
              "20",  "!4.00000000",
              "30",  "!0.00000000",
              "305", "}",
              "303", "}",
              "301", "}",
              "10",  "1",
              "20",  "1",
              "30",  "1",
              "0",   "ACAD_TABLE",
              "2",   "*T1",
              "10",  "!4.00000000",
              "20",  "!3.00000000",
              "30",  "!0.00000000",
              "11",  "1",
              "21",  "0",
              "31",  "0"}),
        // Extended data: a world position (1011) moves with its entity; a plain point (1010), a
        // displacement (1012) and a direction (1013) do not.
        Case("extended_data_world_position",
             {"0",    "LINE", "10",   "1", "20",   "2",   "30",   "3", "11",   "1",
              "21",   "2",    "31",   "3", "1001", "APP", "1010", "5", "1020", "5",
              "1030", "5",    "1011", "5", "1021", "5",   "1031", "5", "1012", "1",
              "1022", "1",    "1032", "1", "1013", "1",   "1023", "0", "1033", "0"},
             {"0",           "LINE",        "10",          "!0.00000000", "20",
              "!0.00000000", "30",          "!0.00000000", "11",          "!0.00000000",
              "21",          "!0.00000000", "31",          "!0.00000000", "1001",
              "APP",         "1010",        "5",           "1020",        "5",
              "1030",        "5",           "1011",        "!4.00000000", "1021",
              "!3.00000000", "1031",        "!2.00000000", "1012",        "1",
              "1022",        "1",           "1032",        "1",           "1013",
              "1",           "1023",        "0",           "1033",        "0"}),
        // A CIRCLE seen from below (extrusion -Z): its object X runs against the world's, so the
        // reference (1, 2, 3) is (-1, 2, -3) there.
        Case("circle_with_extrusion_minus_z",
             {"0", "CIRCLE", "10", "5", "20", "5", "30", "5", "40", "1", "210", "0", "220", "0",
              "230", "-1"},
             {"0", "CIRCLE", "10", "!6.00000000", "20", "!3.00000000", "30", "!8.00000000", "40",
              "1", "210", "0", "220", "0", "230", "-1"}),
        // An extrusion along +X: object X is world Y, object Y world Z, object Z world X.
        Case("arc_with_extrusion_plus_x",
             {"0",  "ARC", "10", "5",  "20",  "5", "30",  "5", "40",  "1",
              "50", "0",   "51", "90", "210", "1", "220", "0", "230", "0"},
             {"0",   "ARC", "10", "!3.00000000", "20", "!2.00000000", "30", "!4.00000000", "40",
              "1",   "50",  "0",  "51",          "90", "210",         "1",  "220",         "0",
              "230", "0"}),
        // An extrusion is a direction whatever its length: (1e200, 0, 0) and (1e-200, 0, 0) are
        // +X, (0, 0, -1e300) is -Z.
        Case(
            "extrusions_of_huge_and_tiny_length",
            {"0",  "CIRCLE", "10",    "5",   "20",     "5",   "30",    "5",   "40",
             "1",  "210",    "1e200", "220", "0",      "230", "0",     "0",   "ARC",
             "10", "5",      "20",    "5",   "30",     "5",   "40",    "1",   "50",
             "0",  "51",     "90",    "210", "1e-200", "220", "0",     "230", "0",
             "0",  "CIRCLE", "10",    "5",   "20",     "5",   "30",    "5",   "40",
             "1",  "210",    "0",     "220", "0",      "230", "-1e300"},
            {"0",   "CIRCLE",      "10",  "!3.00000000", "20",  "!2.00000000", "30",  "!4.00000000",
             "40",  "1",           "210", "1e200",       "220", "0",           "230", "0",
             "0",   "ARC",         "10",  "!3.00000000", "20",  "!2.00000000", "30",  "!4.00000000",
             "40",  "1",           "50",  "0",           "51",  "90",          "210", "1e-200",
             "220", "0",           "230", "0",           "0",   "CIRCLE",      "10",  "!6.00000000",
             "20",  "!3.00000000", "30",  "!8.00000000", "40",  "1",           "210", "0",
             "220", "0",           "230", "-1e300"}),
        // The arbitrary-axis rule takes the world Y axis only while |Nx| and |Ny| are both below
        // 1/64: an extrusion with Nx 0.02, and one with Ny -0.025, take the world Z axis (the
        // figures are ezdxf's OCS).
        Case("extrusions_between_1_64_and_1_32_take_world_z",
             {"0",    "CIRCLE", "10", "5",   "20",     "5", "30",     "5",      "40",  "1",  "210",
              "0.02", "220",    "0",  "230", "0.9998", "0", "CIRCLE", "10",     "5",   "20", "5",
              "30",   "5",      "40", "1",   "210",    "0", "220",    "-0.025", "230", "1"},
             {"0",  "CIRCLE", "10",  "!3.00000000", "20",  "!5.93979998", "30",  "!1.98060006",
              "40", "1",      "210", "0.02",        "220", "0",           "230", "0.9998",
              "0",  "CIRCLE", "10",  "!4.00000000", "20",  "!2.92564813", "30",  "!2.05092144",
              "40", "1",      "210", "0",           "220", "-0.025",      "230", "1"}),
        // A table is a block reference: its insertion point is in its object system; its
        // direction 11 stays.
        Case("acad_table_with_extrusion_minus_z",
             {"0", "ACAD_TABLE", "2", "*T1", "10", "5",   "20", "5",   "30", "5",   "11",
              "1", "21",         "0", "31",  "0",  "210", "0",  "220", "0",  "230", "-1"},
             {"0",   "ACAD_TABLE",  "2",   "*T1", "10",  "!6.00000000", "20", "!3.00000000",
              "30",  "!8.00000000", "11",  "1",   "21",  "0",           "31", "0",
              "210", "0",           "220", "0",   "230", "-1"})),
    [](const auto& info) { return std::string(info.param.name); });

// A reference point without Z, and the same in front of 2-D entities.
const Lines kRef2D = {"0", "POINT", "10", "1.0", "20", "2.0"};
// The reference is moved by itself, so each number it has becomes 0. It has no 30, its Z counts as
// 0, and none is put in. The input spells the numbers "1.0" and "2.0", the output has eight
// decimals, so both values are marked.
const Lines kRef2DOut = {"0", "POINT", "10", "!0.00000000", "20", "!0.00000000"};

// Case puts the reference (1, 2, 3) behind each of these. A missing coordinate counts as 0, so the
// record put in holds 0 - 3 = -3 for a Z and 0 - 2 = -2 for a Y. It stands where the coordinate
// belongs in the order X, Y, Z: the new 20 of point_without_y goes between the 10 and the 30. In
// the first case ARC, CIRCLE and POINT get one record each, so the LINE lies three rows lower in
// the output, and its marks count these new rows. The elevation point of the HATCH gets its Z
// although its 10 and 20 stay 0.
INSTANTIATE_TEST_SUITE_P(
    MissingZ, Run,
    testing::Values(
        // ARC, CIRCLE and POINT without Z end with their entity: the LINE after them moves whole
        // (reference Z 3: each gets its Z).
        Case("arc_circle_point_without_z_before_a_line",
             {"0",  "ARC",   "10", "5",      "20", "5", "40", "1",    "50", "0",
              "51", "90",    "0",  "CIRCLE", "10", "6", "20", "6",    "40", "2",
              "0",  "POINT", "10", "7",      "20", "7", "0",  "LINE", "10", "1",
              "20", "1",     "30", "1",      "11", "2", "21", "2",    "31", "2"},
             {"0",  "ARC",         "10", "!4.00000000", "20", "!3.00000000",  "30", "!-3.00000000",
              "40", "1",           "50", "0",           "51", "90",           "0",  "CIRCLE",
              "10", "!5.00000000", "20", "!4.00000000", "30", "!-3.00000000", "40", "2",
              "0",  "POINT",       "10", "!6.00000000", "20", "!5.00000000",  "30", "!-3.00000000",
              "0",  "LINE",        "10", "!0.00000000", "20", "!-1.00000000", "30", "!-2.00000000",
              "11", "!1.00000000", "21", "!0.00000000", "31", "!-1.00000000"}),
        // 2-D entities of every kind below a reference at Z 3 get their Z (LWPOLYLINE its 38 in
        // front of its first vertex, HATCH the Z of its elevation point).
        Case("reference_z_with_2d_entities",
             {"0",          "TEXT", "10",     "1",     "20", "2",  "40", "2.5", "1",  "A",     "0",
              "LWPOLYLINE", "90",   "2",      "70",    "0",  "10", "1",  "20",  "2",  "10",    "3",
              "20",         "4",    "0",      "HATCH", "10", "0",  "20", "0",   "2",  "SOLID", "70",
              "1",          "91",   "1",      "92",    "2",  "72", "0",  "73",  "1",  "93",    "1",
              "10",         "1",    "20",     "2",     "97", "0",  "75", "1",   "76", "1",     "98",
              "0",          "0",    "INSERT", "2",     "B",  "10", "1",  "20",  "2",  "41",    "1"},
             {"0",  "TEXT",
              "10", "!0.00000000",
              "20", "!0.00000000",
              "30", "!-3.00000000",
              "40", "2.5",
              "1",  "A",
              "0",  "LWPOLYLINE",
              "90", "2",
              "70", "0",
              "38", "!-3.00000000",
              "10", "!0.00000000",
              "20", "!0.00000000",
              "10", "!2.00000000",
              "20", "!2.00000000",
              "0",  "HATCH",
              "10", "0",
              "20", "0",
              "30", "!-3.00000000",
              "2",  "SOLID",
              "70", "1",
              "91", "1",
              "92", "2",
              "72", "0",
              "73", "1",
              "93", "1",
              "10", "!0.00000000",
              "20", "!0.00000000",
              "97", "0",
              "75", "1",
              "76", "1",
              "98", "0",
              "0",  "INSERT",
              "2",  "B",
              "10", "!0.00000000",
              "20", "!0.00000000",
              "30", "!-3.00000000",
              "41", "1"}),
        // A point without its Y gets one after its X when its Y must move.
        Case("point_without_y", {"0", "CIRCLE", "10", "6", "30", "3", "40", "2"},
             {"0", "CIRCLE", "10", "!5.00000000", "20", "!-2.00000000", "30", "!0.00000000", "40",
              "2"}),
        // A 1000 "POINT" in the extended data after a CIRCLE's Z starts nothing: the LINE after
        // it moves whole (read by text alone, it had ended the shift at the LINE's first Z).
        Case("type_name_in_extended_data",
             {"0",    "CIRCLE", "10",   "6",     "20", "6",    "30", "3", "40", "2",
              "1001", "APP",    "1000", "POINT", "0",  "LINE", "10", "1", "20", "1",
              "30",   "1",      "11",   "2",     "21", "2",    "31", "2"},
             {"0",           "CIRCLE",       "10",          "!5.00000000", "20",
              "!4.00000000", "30",           "!0.00000000", "40",          "2",
              "1001",        "APP",          "1000",        "POINT",       "0",
              "LINE",        "10",           "!0.00000000", "20",          "!-1.00000000",
              "30",          "!-2.00000000", "11",          "!1.00000000", "21",
              "!0.00000000", "31",           "!-1.00000000"})),
    [](const auto& info) { return std::string(info.param.name); });

// These bring their own reference and so use RunCase directly; Case would add (1, 2, 3) behind it,
// and that later POINT would count instead. In the first case the shift is (1, 2, 0): the LINE's
// start (10, 10, 10) becomes (9, 8, 10). Its Z keeps its value but is still rewritten with eight
// decimals and named as changed, whereas the CIRCLE, which has no Z, gets none. In the second the
// shift is (1, 0, 3): the CIRCLE gets 0 - 3 = -3 as its Z directly behind its X, and no Y.
INSTANTIATE_TEST_SUITE_P(
    Reference2D, Run,
    testing::Values(
        // The 2-D reference point (1, 2) is read up to its own end, not from the LINE after it;
        // its Z is 0, so nothing gets a Z.
        RunCase{
            "reference_without_z_followed_by_a_line",
            Cat({kHead,
                 {"0", "CIRCLE", "10", "6", "20", "6", "40", "2"},
                 kRef2D,
                 {"0", "LINE", "10", "10", "20", "10", "30", "10", "11", "2", "21", "2", "31", "2"},
                 kTail}),
            Cat({kHead,
                 {"0", "CIRCLE", "10", "!5.00000000", "20", "!4.00000000", "40", "2"},
                 kRef2DOut,
                 {"0", "LINE", "10", "!9.00000000", "20", "!8.00000000", "30", "!10.00000000", "11",
                  "!1.00000000", "21", "!0.00000000", "31", "!2.00000000"},
                 kTail})},
        // A reference (1, 0, 3): a point without Y and Z gets no Y (its Y does not move), but
        // its Z, after its X.
        RunCase{"reference_y_zero_point_without_y_and_z",
                Cat({kHead,
                     {"0", "CIRCLE", "10", "6", "40", "2"},
                     {"0", "POINT", "10", "1.0", "20", "0.0", "30", "3.0"},
                     kTail}),
                Cat({kHead,
                     {"0", "CIRCLE", "10", "!5.00000000", "30", "!-3.00000000", "40", "2"},
                     {"0", "POINT", "10", "!0.00000000", "20", "!0.00000000", "30", "!0.00000000"},
                     kTail})}),
    [](const auto& info) { return std::string(info.param.name); });

// Entities in BLOCKS stay where their block puts them; INSERTs of them move. A DIMENSION's
// picture block (no clone point 12) is drawn where it lies, so it moves with the dimension.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Run,
    testing::Values(
        RunCase{
            "blocks_stay_dimension_picture_moves",
            Cat({{"0",  "SECTION", "2",  "BLOCKS", "0",  "BLOCK", "2",  "TEIL", "10", "0",
                  "20", "0",       "30", "0",      "0",  "LINE",  "10", "1",    "20", "1",
                  "30", "0",       "11", "2",      "21", "2",     "31", "0",    "0",  "ENDBLK",
                  "0",  "BLOCK",   "2",  "*D1",    "10", "0",     "20", "0",    "30", "0",
                  "0",  "LINE",    "10", "1",      "20", "2",     "11", "5",    "21", "2",
                  "0",  "ENDBLK",  "0",  "ENDSEC"},
                 kHead,
                 {"0",         "INSERT", "2",   "TEIL", "10", "4",  "20", "4",  "30", "3",  "0",
                  "DIMENSION", "2",      "*D1", "10",   "1",  "20", "2",  "30", "3",  "70", "1"},
                 kRef,
                 kTail}),
            Cat({{"0",  "SECTION",     "2",  "BLOCKS",      "0",  "BLOCK",
                  "2",  "TEIL",        "10", "0",           "20", "0",
                  "30", "0",           "0",  "LINE",        "10", "1",
                  "20", "1",           "30", "0",           "11", "2",
                  "21", "2",           "31", "0",           "0",  "ENDBLK",
                  "0",  "BLOCK",       "2",  "*D1",         "10", "0",
                  "20", "0",           "30", "0",           "0",  "LINE",
                  "10", "!0.00000000", "20", "!0.00000000", "30", "!-3.00000000",
                  "11", "!4.00000000", "21", "!0.00000000", "31", "!-3.00000000",
                  "0",  "ENDBLK",      "0",  "ENDSEC"},
                 kHead,
                 {"0",           "INSERT",    "2",           "TEIL", "10",
                  "!3.00000000", "20",        "!2.00000000", "30",   "!0.00000000",
                  "0",           "DIMENSION", "2",           "*D1",  "10",
                  "!0.00000000", "20",        "!0.00000000", "30",   "!0.00000000",
                  "70",          "1"},
                 kRefOut,
                 kTail})},
        // With a clone insertion point (12/22/32) the dimension's picture block is
        // drawn at that point, not where it lies: the block stays, the 12 moves.
        RunCase{"dimension_with_clone_point_keeps_its_picture",
                Cat({{"0",  "SECTION", "2",  "BLOCKS", "0",  "BLOCK",  "2",  "*D2",
                      "10", "0",       "20", "0",      "30", "0",      "0",  "LINE",
                      "10", "1",       "20", "2",      "30", "3",      "11", "5",
                      "21", "2",       "31", "3",      "0",  "ENDBLK", "0",  "ENDSEC"},
                     kHead,
                     {"0", "DIMENSION", "2", "*D2", "10", "1", "20", "2", "30", "3", "12", "4",
                      "22", "4", "32", "3", "70", "1"},
                     kRef,
                     kTail}),
                Cat({{"0",  "SECTION", "2",  "BLOCKS", "0",  "BLOCK",  "2",  "*D2",
                      "10", "0",       "20", "0",      "30", "0",      "0",  "LINE",
                      "10", "1",       "20", "2",      "30", "3",      "11", "5",
                      "21", "2",       "31", "3",      "0",  "ENDBLK", "0",  "ENDSEC"},
                     kHead,
                     {"0", "DIMENSION", "2", "*D2", "10", "!0.00000000", "20", "!0.00000000", "30",
                      "!0.00000000", "12", "!3.00000000", "22", "!2.00000000", "32", "!0.00000000",
                      "70", "1"},
                     kRefOut,
                     kTail})}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks the whole table of entity types and checks what a lookup by type depends on. New rows are
// covered without a change here. With a type listed twice, a lookup could return only one of the
// two rows, and an edit to the other would have no effect.
TEST(EntityTable, EveryTypeOnceAndPointMasksApart) {
  // Holds views and not copies: they point at the type names in the table, which must outlive this
  // list.
  std::vector<std::string_view> seen;
  for (const TEntityRule* r = EntityRulesBegin(); r != EntityRulesEnd(); ++r) {
    // Asked before the type is added to the list, otherwise each row would find itself and the
    // count would be 1. A repeated type is reported at its second row.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), r->Type), 0) << r->Type;
    seen.push_back(r->Type);
    // Each mask has one bit per point of the entity. A bit set in both would say that the same
    // point is given in world and in object coordinates at once, and the two need different shifts
    // once there is an extrusion. For example 1 & 2 is 0 and passes, while 1 & 3 is 1 and fails.
    EXPECT_EQ(r->WorldPoints & r->ObjectPoints, 0) << r->Type << ": a point in two systems";
    // Compares addresses: the lookup has to return the row in the table itself. This also shows
    // that every row can be reached, including the first and the last.
    EXPECT_EQ(FindEntityRule(r->Type), r);
  }
  // nullptr is the answer for a type without a rule, so a caller has to test for it before it
  // reads the rule.
  EXPECT_EQ(FindEntityRule("line"), nullptr) << "types are compared exactly";
  // Near misses of types that exist: the empty text, one letter too few, one too many, a trailing
  // blank, and a known name with a digit behind it. They would be found if the lookup compared
  // prefixes or trimmed. ACAD_PROXY_ENTITY has no rule either, and a run still refuses it by name,
  // as the test of the refusals below expects; having no rule thus does not mean that an entity
  // may be skipped.
  for (std::string_view unknown : {"", "LIN", "LINES", "POINT ", "ACAD_PROXY_ENTITY", "3DSOLID2"})
    EXPECT_EQ(FindEntityRule(unknown), nullptr) << unknown;
}

}  // namespace

// Every type whose geometry is an ACIS body is refused before anything moves: the status names
// it and the drawing stays byte for byte. The other spelling of the multileader moves as it does.
TEST(EntityTable, BodiesAreRefusedAndTheFileStays) {
  // The types come from the table itself, so a row newly set to Refuse is tested without a change
  // here. One drawing is built for each of them, and the same path is used again each time.
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  // Collects the types the loop has tried. The loop alone would pass with no Refuse row at all;
  // the list makes that visible at the end.
  std::vector<std::string> refused;
  for (const TEntityRule* r = EntityRulesBegin(); r != EntityRulesEnd(); ++r) {
    // Rows of every other kind describe entities that can be moved; they are covered by the Run
    // cases above.
    if (r->Kind != TShiftKind::Refuse) continue;
    // A string of its own is needed here, because the type goes into a list of lines and is joined
    // with other text for the message.
    const std::string type(r->Type);
    refused.push_back(type);
    // Everything else in this drawing can be converted: a valid reference point is there, and the
    // LINE in front of the body would move. The refusal can therefore only come from the body. If
    // the run moved and wrote entities as it met them, the LINE would already be changed by the
    // time the body is reached, and the comparison of the file would show it.
    const std::string in = Crlf(Cat({kHead,
                                     {"0", "LINE", "10", "5", "20", "5", "11", "6", "21", "6"},
                                     {"0", type, "8", "0", "70", "1", "1", "abc"},
                                     kRef,
                                     kTail}));
    WriteRaw(path, in);
    // New for each type, so that no status or record of the run before can satisfy a check of this
    // one.
    TDXFDaten daten;
    TConversionResult result;
    EXPECT_FALSE(RunConversion(path, daten, result)) << type;
    // The exact text, with the type spelled as in the drawing: for REGION it is "Objekttyp REGION
    // kann nicht verschoben werden". A refusal for some other reason would fail here.
    EXPECT_EQ(result.Status, "Objekttyp " + type + " kann nicht verschoben werden");
    // Must be read before the next pass of the loop overwrites the file.
    EXPECT_EQ(ReadRaw(path), in) << type;
  }
  // Guards against a type that quietly leaves the loop: if its row were removed or given another
  // kind, the loop would just skip it. A count of 1 says that the type is in the table, is
  // refused, and is there only once.
  for (const char* body : {"REGION", "3DSOLID", "BODY", "SURFACE", "SWEPTSURFACE"})
    EXPECT_EQ(std::count(refused.begin(), refused.end(), body), 1) << body;
}

// Which entity the refusal names: the first of the last ENTITIES span that is not in paper
// space; an earlier span's bodies and a body on a sheet do not stop the run.
TEST(EntityTable, RefusalNamesTheFirstUnmovableOfTheLastSpanOutsidePaperSpace) {
  // The part of each drawing that can be moved. It has no Z, so a conversion rewrites its four
  // numbers and puts in two Z records.
  const Lines line = {"0", "LINE", "10", "5", "20", "5", "11", "6", "21", "6"};
  const Lines solid = {"0", "3DSOLID", "8", "0", "1", "abc"};
  // Differs from the solid above only in 67 = 1, which places it on a sheet. Entities there stay
  // where they are, so a body among them need not be movable.
  const Lines sheetSolid = {"0", "3DSOLID", "67", "1", "1", "abc"};
  // A type without a row in the table. It has to be refused in the same way as a body with a
  // Refuse row.
  const Lines proxy = {"0", "ACAD_PROXY_ENTITY", "8", "0"};
  // A complete ENTITIES section without EOF, so that a second one can follow in the same file. The
  // case that uses it expects the status for the doubled section, not one that names the solid.
  const Lines earlierSpan = Cat({kHead, solid, {"0", "ENDSEC"}});
  // Hides the function Case inside this test, so the entries below are plain initialisers, and
  // nothing puts a head or a reference around them. In first_of_two and sheet_body_then_proxy two
  // entities cannot be moved; the expected status shows which one is named: the first in the order
  // of the file, with those on a sheet left out.
  struct Case {
    const char* name;
    Lines in;
    // Also decides which checks are made: with a text the file must stay as it was, without one it
    // must have changed.
    std::string status;  // "" when the drawing converts
  } cases[] = {
      {"body", Cat({kHead, line, solid, kRef, kTail}),
       "Objekttyp 3DSOLID kann nicht verschoben werden"},
      {"first_of_two", Cat({kHead, proxy, line, solid, kRef, kTail}),
       "Objekttyp ACAD_PROXY_ENTITY kann nicht verschoben werden"},
      {"sheet_body_then_proxy", Cat({kHead, sheetSolid, line, proxy, kRef, kTail}),
       "Objekttyp ACAD_PROXY_ENTITY kann nicht verschoben werden"},
      {"sheet_body_only", Cat({kHead, sheetSolid, line, kRef, kTail}), ""},
      // A second ENTITIES section is refused as such, before its entities are asked.
      {"body_in_an_earlier_span", Cat({earlierSpan, kHead, line, kRef, kTail}),
       "ENTITIES mehrfach vorhanden"},
      {"body_after_the_span", Cat({kHead, line, kRef, {"0", "ENDSEC"}, solid, {"0", "EOF"}}), ""},
  };
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  for (const Case& c : cases) {
    // Kept in a variable because it is compared with the file again after the run, in both
    // branches.
    const std::string in = Crlf(c.in);
    WriteRaw(path, in);
    TDXFDaten daten;
    TConversionResult result;
    const bool converted = RunConversion(path, daten, result);
    // EXPECT and not ASSERT, so that one wrong case does not keep the others from running; the
    // name in the message tells them apart.
    EXPECT_EQ(converted, c.status.empty()) << c.name;
    if (!c.status.empty()) {
      EXPECT_EQ(result.Status, c.status) << c.name;
      // The status is known only after the drawing was read, so a refusal must also be shown to
      // have written nothing back.
      EXPECT_EQ(ReadRaw(path), in) << c.name;
    } else {
      // Asks only whether something was written. The exact numbers after a shift are left to the
      // Run cases.
      EXPECT_NE(ReadRaw(path), in) << c.name << ": the LINE moves";
    }
  }
}

// Converts the same drawing twice, differing only in the type name, and requires the same bytes
// apart from that name. The Run case multileader_by_part says which points move; this one only
// ties the second spelling to the first, so the figures need not be listed again.
TEST(EntityTable, MleaderMovesLikeMultileader) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  std::string out[2];
  const char* names[2] = {"MULTILEADER", "MLEADER"};
  for (int i = 0; i < 2; ++i) {
    // One point on each level: the context data, a leader, and a line of that leader. The levels
    // are opened and closed by their own text records, and the rule for the type has to follow
    // them under both names.
    WriteRaw(path, Crlf(Cat({kHead,
                             {"0",   names[i], "300", "CONTEXT_DATA{",
                              "10",  "2",      "20",  "3",
                              "30",  "4",      "302", "LEADER{",
                              "10",  "4",      "20",  "4",
                              "30",  "3",      "304", "LEADER_LINE{",
                              "10",  "6",      "20",  "6",
                              "30",  "3",      "305", "}",
                              "303", "}",      "301", "}"},
                             kRef,
                             kTail})));
    TDXFDaten daten;
    TConversionResult result;
    // Without a converted file the comparison at the end would say nothing about the two names, so
    // the test stops here and tells which one failed.
    ASSERT_TRUE(RunConversion(path, daten, result)) << names[i] << result.Status;
    // Both passes use the same path, so the bytes have to be taken before the second pass
    // overwrites them.
    out[i] = ReadRaw(path);
  }
  // Equal output alone would also come from a run that moves neither drawing. The context point's
  // X is 2, and 2 - 1 gives 1.00000000. The other points under code 10 come out as 3, 5 and, for
  // the reference, 0, so this text can only be the context point.
  EXPECT_NE(out[0].find("\r\n10\r\n1.00000000\r\n"), std::string::npos)
      << "the context point moved";
  // Finds the type name itself: the records "LEADER{" and "LEADER_LINE{" have no M in front.
  const std::size_t at = out[1].find("MLEADER");
  // Has to stop the test: replace with npos as its position would throw std::out_of_range.
  ASSERT_NE(at, std::string::npos);
  // Puts the other spelling in place of the 7 characters of MLEADER. replace returns the string
  // itself, so the changed text is compared in the same expression; from here on out[1] is no
  // longer what the run wrote.
  EXPECT_EQ(out[1].replace(at, 7, "MULTILEADER"), out[0]);
}
