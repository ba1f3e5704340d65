// Which files a batch reaches: every ".dxf" below a folder whatever its case, nothing else there,
// and each file once however it is reached, since a second conversion would shift it again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/BatchArgs.h"
#include "app/BatchFiles.h"
#include "tests/core/TempDir.h"

namespace {

std::vector<std::string> Relative(const TBatchFileList& list, const std::string& root) {
  std::vector<std::string> out;
  for (const TBatchFile& f : list.Files) {
    EXPECT_EQ(f.Problem, "") << f.Path;
    out.push_back(f.Path.starts_with(root + "/") ? f.Path.substr(root.size() + 1) : f.Path);
  }
  return out;
}

class BatchFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(dir.File("a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("a/tief").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("b").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.File("a/ordner.dxf").c_str(), 0755), 0);
    for (const char* name :
         {"a/eins.dxf", "a/ZWEI.DXF", "a/drei.Dxf", "a/tief/vier.dXf", "a/ordner.dxf/fuenf.dxf",
          "a/notiz.txt", "a/ohne_endung", "a/kein.dxf.bak", "b/sechs.dxf"})
      WriteRaw(dir.File(name), "0\r\nEOF\r\n");
  }
  TTempDir dir;
};

TEST_F(BatchFiles, FolderGivesEveryDxfBelowItSortedByName) {
  const TBatchFileList list = CollectBatchFiles({dir.File("a")});
  EXPECT_EQ(Relative(list, dir.Path()),
            (std::vector<std::string>{"a/ZWEI.DXF", "a/drei.Dxf", "a/eins.dxf",
                                      "a/ordner.dxf/fuenf.dxf", "a/tief/vier.dXf"}));
  EXPECT_EQ(list.Duplicates, 0);
}

TEST_F(BatchFiles, NamedFilesAreTakenWhateverTheirName) {
  // The run judges them as the window would (a missing file, a wrong extension).
  const TBatchFileList list =
      CollectBatchFiles({dir.File("a/notiz.txt"), dir.File("fehlt.dxf"), dir.File("b")});
  EXPECT_EQ(Relative(list, dir.Path()),
            (std::vector<std::string>{"a/notiz.txt", "fehlt.dxf", "b/sechs.dxf"}));
}

TEST_F(BatchFiles, EachFileOnceHoweverItIsReached) {
  ASSERT_EQ(::symlink("../a/eins.dxf", dir.File("b/verweis.dxf").c_str()), 0);
  ASSERT_EQ(::link(dir.File("a/ZWEI.DXF").c_str(), dir.File("b/hart.dxf").c_str()), 0);
  ASSERT_EQ(::symlink("../a", dir.File("b/zu_a").c_str()), 0);
  const TBatchFileList list =
      CollectBatchFiles({dir.File("a/eins.dxf"), dir.File("a/eins.dxf"),
                         dir.Path() + "/a/../a/eins.dxf", dir.File("a"), dir.File("a/tief"),
                         dir.File("b"), dir.File("fehlt.dxf"), dir.File("fehlt.dxf")});
  EXPECT_EQ(
      Relative(list, dir.Path()),
      (std::vector<std::string>{"a/eins.dxf", "a/ZWEI.DXF", "a/drei.Dxf", "a/ordner.dxf/fuenf.dxf",
                                "a/tief/vier.dXf", "b/sechs.dxf", "fehlt.dxf"}));
  // a/eins.dxf named twice more and met again in a, b/hart.dxf, b/verweis.dxf, the missing name
  // given again; folders reached again (a/tief, b/zu_a) are not walked and not counted.
  EXPECT_EQ(list.Duplicates, 6);
}

TEST_F(BatchFiles, LinkLoopEndsAndDanglingLinkIsReported) {
  ASSERT_EQ(::symlink("..", dir.File("a/tief/hoch").c_str()), 0);
  ASSERT_EQ(::symlink("weg.dxf", dir.File("b/kaputt.dxf").c_str()), 0);
  const TBatchFileList list = CollectBatchFiles({dir.File("a/tief"), dir.File("b")});
  EXPECT_EQ(Relative(list, dir.Path()),
            (std::vector<std::string>{"a/tief/hoch/ZWEI.DXF", "a/tief/hoch/drei.Dxf",
                                      "a/tief/hoch/eins.dxf", "a/tief/hoch/ordner.dxf/fuenf.dxf",
                                      "a/tief/vier.dXf", "b/kaputt.dxf", "b/sechs.dxf"}));
}

// A folder named with a blank at its end is that folder, not its neighbour without the blank;
// only a name that exists neither way is trimmed.
TEST_F(BatchFiles, FolderNamedWithABlankIsThatFolder) {
  ASSERT_EQ(::mkdir(dir.File("b ").c_str(), 0755), 0);
  WriteRaw(dir.File("b /sieben.dxf"), "0\r\nEOF\r\n");
  const TBatchArgs args = ParseBatchArgs({dir.File("b "), dir.File("a/tief") + "\t "}, 1);
  EXPECT_EQ(args.Paths, (std::vector<std::string>{dir.File("b "), dir.File("a/tief")}));
  EXPECT_EQ(Relative(CollectBatchFiles(args.Paths), dir.Path()),
            (std::vector<std::string>{"b /sieben.dxf", "a/tief/vier.dXf"}));
}

TEST_F(BatchFiles, TrailingSlashGivesNoDoubleSlash) {
  const TBatchFileList list = CollectBatchFiles({dir.File("b/")});
  ASSERT_EQ(list.Files.size(), 1u);
  EXPECT_EQ(list.Files[0].Path, dir.File("b/sechs.dxf"));
}

}  // namespace
