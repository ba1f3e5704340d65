#include <string>

#include <gtest/gtest.h>

#include "dxf/DXF_Daten.h"
#include "framework/core/FileIO.h"
#include "tests/core/TempDir.h"

namespace {

// The sample drawing the README's main-job command converts: it must load as pairs, hold its
// reference POINT away from the origin, and come back from a save with only its codes changed.
TEST(SampleDrawing, LoadsAndRoundTripsWithOnlyCodeLinesChanged) {
  const std::string path = DXF_SAMPLE_PATH;
  TDXFDaten daten;
  daten.LoadFromFile(path);
  ASSERT_GT(daten.Count(), 0);

  int entities = -1, points = 0;
  double x = 0, y = 0;
  for (int i = 0; i + 1 < daten.Count(); ++i) {
    if (daten.GetCode(i) == 2 && daten.TextView(i) == "ENTITIES") entities = i;
    if (entities >= 0 && daten.GetCode(i) == 0 && daten.TextView(i) == "POINT") {
      ++points;
      for (int k = i + 1; k < daten.Count() && daten.GetCode(k) != 0; ++k) {
        if (daten.GetCode(k) == 10) x = daten.GetCoord(k);
        if (daten.GetCode(k) == 20) y = daten.GetCoord(k);
      }
    }
  }
  EXPECT_GE(entities, 0);
  EXPECT_EQ(points, 1);
  EXPECT_TRUE(x != 0 || y != 0);

  TTempDir dir;
  daten.SaveToFile(dir.File("copy.dxf"));
  std::string original = fw::ReadWholeFile(path);
  std::string saved = fw::ReadWholeFile(dir.File("copy.dxf"));
  // The sample has CR LF line ends; right-aligned codes lose their blanks and nothing else.
  std::string expected;
  std::size_t pos = 0;
  for (int line = 0; pos < original.size(); ++line) {
    std::size_t end = original.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    std::string text = original.substr(pos, end - pos);
    if (line % 2 == 0) text.erase(0, text.find_first_not_of(' '));
    expected += text + "\r\n";
    pos = end + 2;
  }
  EXPECT_EQ(saved, expected);
}

}  // namespace
