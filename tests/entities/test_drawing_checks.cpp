// The conversion run on drawings as other writers make them and as attacks shape them: what it
// reads as a section, a reference point, a number and a direction, and that a drawing it refuses
// stays byte for byte.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "app/ConversionRun.h"
#include "tests/dxf/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

Lines Cat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::string Crlf(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

const Lines kHead = {"0", "SECTION", "2", "ENTITIES"};
const Lines kTail = {"0", "ENDSEC", "0", "EOF"};
const Lines kRef = {"0", "POINT", "8", "0", "10", "1.0", "20", "2.0", "30", "3.0"};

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

const Lines kRefOut = {"0", "POINT", "8", "0", "10", "0.00000000", "20", "0.00000000",
                       "30", "0.00000000"};
const Lines kLine = {"0", "LINE", "8", "0", "10", "5", "20", "5", "30", "3",
                     "11", "6", "21", "6", "31", "3"};
const Lines kLineOut = {"0", "LINE", "8", "0", "10", "4.00000000", "20", "3.00000000",
                        "30", "0.00000000", "11", "5.00000000", "21", "4.00000000",
                        "31", "0.00000000"};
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
              Cat({kHead, {"0", "TEXT", "8", "0", "10", "1", "20", "2", "30", "3", "1", "ENDSEC"},
                   kLine, kRef, kTail}),
              "",
              Cat({kHead,
                   {"0", "TEXT", "8", "0", "10", "0.00000000", "20", "0.00000000", "30",
                    "0.00000000", "1", "ENDSEC"},
                   kLineOut, kRefOut, kTail})},
        TCase{"layer_named_endsec",
              Cat({kHead, Layer(kLine, "ENDSEC"), kLine, kRef, kTail}), "",
              Cat({kHead, Layer(kLineOut, "ENDSEC"), kLineOut, kRefOut, kTail})},
        // ENTITIES as a dictionary key in OBJECTS, and as a block's name: the span is the
        // section.
        TCase{"dictionary_key_entities_after_the_span",
              Cat({kHead, kLine, kRef,
                   {"0", "ENDSEC", "0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "3",
                    "ENTITIES", "350", "1F", "0", "ENDSEC", "0", "EOF"}}),
              "",
              Cat({kHead, kLineOut, kRefOut,
                   {"0", "ENDSEC", "0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "3",
                    "ENTITIES", "350", "1F", "0", "ENDSEC", "0", "EOF"}})},
        TCase{"block_named_entities_opens_no_span",
              Cat({{"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "ENTITIES", "10", "0", "20",
                    "0", "30", "0"},
                   kLine, {"0", "ENDBLK", "0", "ENDSEC"}, kHead, kLine, kRef, kTail}),
              "",
              Cat({{"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "2", "ENTITIES", "10", "0", "20",
                    "0", "30", "0"},
                   kLine, {"0", "ENDBLK", "0", "ENDSEC"}, kHead, kLineOut, kRefOut, kTail})},
        // A comment between the section's two records changes nothing.
        TCase{"comment_between_section_and_name",
              Cat({{"0", "SECTION", "999", "Teile", "2", "ENTITIES"}, kLine, kRef, kTail}), "",
              Cat({{"0", "SECTION", "999", "Teile", "2", "ENTITIES"}, kLineOut, kRefOut, kTail})},
        // "ENTITIES" without "0 SECTION" in front is no span; an ENTITIES section that the
        // next section opens before any ENDSEC is not closed.
        TCase{"name_without_section_record",
              Cat({{"0", "SECTION", "2", "HEADER", "9", "$X", "2", "ENTITIES"}, kLine, kRef,
                   kTail}),
              "Justierpunkt nicht gefunden", {}},
        TCase{"span_not_closed_before_the_next_section",
              Cat({kHead, kLine, kRef,
                   {"0", "SECTION", "2", "OBJECTS", "0", "ENDSEC", "0", "EOF"}}),
              "ENTITIES nicht gefunden", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reference is the last model-space POINT (67 absent or 0) of the one ENTITIES section; a
// POINT on a sheet stays there and moves nothing. A second ENTITIES section is not DXF.
INSTANTIATE_TEST_SUITE_P(
    ReferencePoint, Drawing,
    testing::Values(
        TCase{"paper_space_point_after_the_reference",
              Cat({kHead, kLine, kRef,
                   {"0", "POINT", "67", "1", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail}),
              "",
              Cat({kHead, kLineOut, kRefOut,
                   {"0", "POINT", "67", "1", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail})},
        TCase{"model_space_said_with_67_zero",
              Cat({kHead, kLine,
                   {"0", "POINT", "67", "0", "8", "0", "10", "1.0", "20", "2.0", "30", "3.0"},
                   kTail}),
              "",
              Cat({kHead, kLineOut,
                   {"0", "POINT", "67", "0", "8", "0", "10", "0.00000000", "20", "0.00000000",
                    "30", "0.00000000"},
                   kTail})},
        TCase{"only_a_paper_space_point",
              Cat({kHead, kLine,
                   {"0", "POINT", "67", "1", "8", "0", "10", "50", "20", "60", "30", "0"},
                   kTail}),
              "Justierpunkt nicht gefunden", {}},
        TCase{"two_entities_sections_reference_in_the_first",
              Cat({kHead, kLine, kRef, {"0", "ENDSEC"}, kHead, kLine, kTail}),
              "ENTITIES mehrfach vorhanden", {}},
        TCase{"two_entities_sections_reference_in_the_second",
              Cat({kHead, kLine, {"0", "ENDSEC"}, kHead, kLine, kRef, kTail}),
              "ENTITIES mehrfach vorhanden", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Inkscape's R12 export writes a blank after every group code ("0 ", "10 "), LF line ends and no
// handles; its drawings load and convert like any other (ezdxf_oracle.py checks the geometry).
TEST(OtherWriters, InkscapeR12ExportConverts) {
  TTempDir dir;
  const TRun run = Convert(dir, ReadRaw(INKSCAPE_R12_FIXTURE));
  ASSERT_TRUE(run.Converted) << run.Result.Status << run.Result.ErrorText;
  // The reference (10, 15.5): the first line's start, the header's extents stay.
  EXPECT_TRUE(Contains(run.Written, "0\r\nLINE\r\n8\r\nEbene 1\r\n62\r\n256\r\n10\r\n2.70000000\r\n"
                                    "20\r\n24.50000000\r\n"));
  EXPECT_TRUE(Contains(run.Written, "9\r\n$EXTMAX\r\n10\r\n210.0\r\n20\r\n297.0\r\n"));
  EXPECT_FALSE(Contains(run.Written, " \r\n")) << "codes are written plain";
}

}  // namespace
