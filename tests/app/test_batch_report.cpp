// Report lines for texts taken from a drawing (not named nul.dxf: Windows keeps NUL for a
// device): a NUL in a code line is written as \x00, not cut
// off there; an entity type of megabytes is named by its start, not printed whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/BatchFiles.h"
#include "app/BatchRun.h"
#include "tests/dxf/TempDir.h"

namespace {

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
