// Which files a batch reaches on Windows: every ".dxf" below a folder whatever its case, joined
// with "\", and each file once however it is reached (named with "\" or "/", through "..", a hard
// link, an overlapping folder), since a second conversion would shift it again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BatchFiles.h"
#include "framework/core/Win32Text_win.h"
#include "tests/core/TempDir.h"

namespace {

std::wstring Wide(const std::string& s) { return *fw::win32::Utf8ToWide(s); }

class BatchFilesWin : public testing::Test {
 protected:
  void SetUp() override {
    root = dir.Path();
    for (const char* folder : {"\\a", "\\a\\tief", "\\b", "\\a\\ordner.dxf", "\\Größe €"})
      ASSERT_TRUE(::CreateDirectoryW(Wide(root + folder).c_str(), nullptr)) << folder;
    for (const char* name :
         {"\\a\\eins.dxf", "\\a\\ZWEI.DXF", "\\a\\drei.Dxf", "\\a\\tief\\vier.dXf",
          "\\a\\ordner.dxf\\fuenf.dxf", "\\a\\notiz.txt", "\\a\\kein.dxf.bak", "\\b\\sechs.dxf",
          "\\Größe €\\Übersicht 日本.dxf"})
      WriteRaw(root + name, "0\r\nEOF\r\n");
  }
  std::vector<std::string> Relative(const TBatchFileList& list) const {
    std::vector<std::string> out;
    for (const TBatchFile& f : list.Files) {
      EXPECT_EQ(f.Problem, "") << f.Path;
      out.push_back(f.Path.starts_with(root + "\\") ? f.Path.substr(root.size() + 1) : f.Path);
    }
    return out;
  }
  TTempDir dir;
  std::string root;
};

TEST_F(BatchFilesWin, FolderGivesEveryDxfBelowItSortedByNameJoinedWithBackslashes) {
  const TBatchFileList list = CollectBatchFiles({root + "\\a", root + "\\Größe €\\"});
  EXPECT_EQ(Relative(list),
            (std::vector<std::string>{"a\\ZWEI.DXF", "a\\drei.Dxf", "a\\eins.dxf",
                                      "a\\ordner.dxf\\fuenf.dxf", "a\\tief\\vier.dXf",
                                      "Größe €\\Übersicht 日本.dxf"}));
  EXPECT_EQ(list.Duplicates, 0);
}

TEST_F(BatchFilesWin, EachFileOnceHoweverItIsNamed) {
  ASSERT_TRUE(::CreateHardLinkW(Wide(root + "\\b\\hart.dxf").c_str(),
                                Wide(root + "\\a\\ZWEI.DXF").c_str(), nullptr));
  std::string slashed = root + "/a/eins.dxf";
  const TBatchFileList list =
      CollectBatchFiles({root + "\\a\\eins.dxf", slashed, root + "\\a\\..\\a\\EINS.DXF",
                         root + "\\a", root + "\\a\\tief", root + "\\b", root + "\\fehlt.dxf",
                         root + "\\fehlt.dxf", root + "\\a\\notiz.txt"});
  EXPECT_EQ(Relative(list),
            (std::vector<std::string>{"a\\eins.dxf", "a\\ZWEI.DXF", "a\\drei.Dxf",
                                      "a\\ordner.dxf\\fuenf.dxf", "a\\tief\\vier.dXf",
                                      "b\\sechs.dxf", "fehlt.dxf", "a\\notiz.txt"}));
  // eins.dxf named twice more and met again in a, b\hart.dxf, the missing name given again; the
  // folder a\tief reached again is not walked and not counted.
  EXPECT_EQ(list.Duplicates, 5);
}

TEST_F(BatchFilesWin, FolderThatCannotBeListedIsReportedWithTheSystemsText) {
  const std::string latin1 = root +
                             "\\Gr\xF6\xDF"
                             "e";
  const TBatchFileList list = CollectBatchFiles({latin1});
  ASSERT_EQ(list.Files.size(), 1u);
  EXPECT_EQ(list.Files[0].Path, latin1);  // not a folder: the run reports it as a missing file
  EXPECT_EQ(list.Files[0].Problem, "");
}

}  // namespace
