#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "dxf/DXF_Daten.h"
#include "framework/core/FileIO.h"
#include "tests/core/TempDir.h"

namespace {

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The benchmark and end-to-end drawings come from the generator: the entity count must be
// what was asked for, the reference POINT first in ENTITIES, and the file a real DXF.
TEST(GenDrawing, WritesTheAskedEntitiesAroundOneReferencePoint) {
  TTempDir dir;
  const std::string path = dir.File("gen.dxf");
  ASSERT_EQ(Shell(std::string(GEN_DRAWING) + " --entities 500 --seed 7 " + path), 0);

  TDXFDaten daten;
  daten.LoadFromFile(path);
  int sectionStart = -1, entities = 0, points = 0, firstEntity = -1;
  bool inEntities = false;
  for (int i = 0; i < daten.Count(); ++i) {
    if (daten.GetCode(i) == 2 && daten.TextView(i) == "ENTITIES") {
      inEntities = true;
      sectionStart = i;
      continue;
    }
    if (!inEntities || daten.GetCode(i) != 0) continue;
    std::string_view type = daten.TextView(i);
    if (type == "ENDSEC") break;
    if (firstEntity < 0) firstEntity = i;
    if (type == "POINT") ++points;
    if (type != "VERTEX" && type != "SEQEND") ++entities;
  }
  ASSERT_GT(sectionStart, 0);
  EXPECT_EQ(entities, 500);
  EXPECT_EQ(points, 1);
  EXPECT_EQ(daten.TextView(firstEntity), "POINT");
  EXPECT_EQ(daten.GetText(daten.Count() - 1), "EOF");

  // CR LF line ends and right-aligned codes, as real files have them.
  std::string bytes = fw::ReadWholeFile(path);
  EXPECT_EQ(bytes.substr(0, 14), "  0\r\nSECTION\r\n");
  std::string withoutCrLf;
  for (std::size_t pos = 0, next; pos < bytes.size(); pos = next + 2) {
    next = bytes.find("\r\n", pos);
    if (next == std::string::npos) next = bytes.size();
    withoutCrLf.append(bytes, pos, next - pos);
  }
  EXPECT_EQ(withoutCrLf.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  // Same seed, same drawing.
  ASSERT_EQ(Shell(std::string(GEN_DRAWING) + " --entities 500 --seed 7 " + dir.File("again.dxf")),
            0);
  EXPECT_EQ(fw::ReadWholeFile(dir.File("again.dxf")), bytes);
}

// --lf and --bare-codes change the layout, not the pairs: the same drawing as 2-D programs write
// it, every line ended by LF alone and no blank in front of a code.
TEST(GenDrawing, LfAndBareCodesWriteTheSamePairs) {
  TTempDir dir;
  const std::string plain = dir.File("plain.dxf"), bare = dir.File("bare.dxf");
  const std::string options = " --entities 300 --flat --ref-z 2.5 ";
  ASSERT_EQ(Shell(std::string(GEN_DRAWING) + options + plain), 0);
  ASSERT_EQ(Shell(std::string(GEN_DRAWING) + options + "--lf --bare-codes " + bare), 0);
  TDXFDaten a, b;
  a.LoadFromFile(plain);
  b.LoadFromFile(bare);
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    ASSERT_EQ(a.GetCode(i), b.GetCode(i)) << i;
    ASSERT_EQ(a.TextView(i), b.TextView(i)) << i;
  }
  const std::string bytes = fw::ReadWholeFile(bare);
  EXPECT_EQ(bytes.substr(0, 10), "0\nSECTION\n");
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  EXPECT_EQ(bytes.find("\n "), std::string::npos);
  EXPECT_EQ(bytes.back(), '\n');
}

TEST(GenDrawing, LoadsInEzdxfWithoutAuditErrors) {
  if (Shell("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  TTempDir dir;
  const std::string path = dir.File("gen.dxf");
  ASSERT_EQ(Shell(std::string(GEN_DRAWING) + " --entities 300 " + path), 0);
  std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "n = sum(1 for e in doc.modelspace())\n"
      "a = doc.audit()\n"
      "sys.exit(0 if doc.dxfversion == 'AC1015' and n == 300 and not a.errors else 1)\n";
  WriteRaw(dir.File("check.py"), script);
  EXPECT_EQ(Shell("/usr/bin/python3 " + dir.File("check.py") + " " + path), 0);
}

}  // namespace
