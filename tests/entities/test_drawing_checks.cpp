// The conversion run on drawings as other writers make them and as attacks shape them: what it
// reads as a section, a reference point, a number and a direction, and that a drawing it refuses
// stays byte for byte.
#include <gtest/gtest.h>

#include <initializer_list>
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
