// The file hive never loses data: concurrent writers, a writer killed part-way, and files that
// cannot be parsed or read.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HiveTestSupport.h"
#include "framework/core/Errors.h"
#include "framework/registry/FileHive.h"
#include "framework/registry/RegIniFile.h"

namespace {

class FileHiveTest : public HiveTest {};

// "<a><x>_<y>", built piecewise (GCC 12 warns falsely on a chain of + here).
std::string Name(const char* a, int x, int y) {
  std::string n = a;
  n += std::to_string(x);
  n += '_';
  n += std::to_string(y);
  return n;
}

// Runs body in a child process; its exit status is 0 when body returned without an exception.
pid_t Spawn(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 0;
    try {
      body();
    } catch (...) {
      rc = 1;
    }
    ::_exit(rc);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST_F(FileHiveTest, ConcurrentWritersKeepEveryValue) {
  constexpr int kWriters = 4;
  constexpr int kValues = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    children.push_back(Spawn([w] {
      for (int i = 0; i < kValues; ++i) {
        // A fresh wrapper each time, as the program's short-lived stores do.
        fw::TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
        reg.WriteInteger("Shared", Name("w", w, i), i);
        reg.WriteString("Writer" + std::to_string(w) + "\\Sub" + std::to_string(i), "T",
                        std::to_string(w * 1000 + i));
      }
    }));
  }
  for (pid_t pid : children) {
    const int status = WaitFor(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  ParsedHive();
  EXPECT_TRUE(AsideFiles().empty());
  fw::TRegIniFile reg("Nimo-Programme\\Pelko_DXF");
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValues; ++i) {
      EXPECT_EQ(reg.ReadInteger("Shared", Name("w", w, i), -1), i);
      EXPECT_EQ(reg.ReadString("Writer" + std::to_string(w) + "\\Sub" + std::to_string(i), "T", ""),
                std::to_string(w * 1000 + i));
    }
  }
}

TEST_F(FileHiveTest, WriterKilledPartWayLeavesAFileThatParses) {
  const std::string big(20000, 'x');  // so that each save takes a while
  const auto valueName = [](int round, int i) { return Name("r", round, i); };
  constexpr int kRounds = 10;
  constexpr int kBeforeKill = 3;
  // Each round kills a writer a little later after its last reported save, so that the kill
  // lands in different phases of a save: reading, building, writing, renaming.
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = Spawn([&] {
      ::close(done[0]);
      fw::TRegIniFile reg("Base");
      for (int i = 0;; ++i) {
        reg.WriteString("Sec", valueName(round, i), big + std::to_string(i));
        if (::write(done[1], "+", 1) != 1) throw 1;
      }
    });
    ::close(done[1]);
    char c;
    for (int n = 0; n < kBeforeKill; ++n) ASSERT_EQ(::read(done[0], &c, 1), 1);
    ::usleep(static_cast<useconds_t>(round * 2500));
    ::kill(child, SIGKILL);
    const int status = WaitFor(child);
    ::close(done[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    ParsedHive();
    ASSERT_TRUE(AsideFiles().empty());
    // Every save that was reported is there, and what is there is a run of whole saves.
    fw::TRegIniFile reg("Base");
    size_t present = 0;
    for (int r = 0; r <= round; ++r) {
      int n = 0;
      while (reg.ReadString("Sec", valueName(r, n), "") == big + std::to_string(n)) ++n;
      EXPECT_GE(n, kBeforeKill);
      present += static_cast<size_t>(n);
    }
    EXPECT_EQ(fw::TFileHive(HivePath()).ValueNames({"Base", "Sec"}).size(), present);
  }
  // The hive goes on working after the crashes, and the next save clears what they left.
  fw::TRegIniFile reg("Base");
  reg.WriteInteger("Sec", "after", 1);
  EXPECT_EQ(reg.ReadInteger("Sec", "after", 0), 1);
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(HivePath()).parent_path()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(FileHiveTest, UnparseableFileIsMovedAsideAndTheTreeStartsEmpty) {
  const std::string garbage[] = {
      "this is no registry file\n",
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Nimo-Programme]\r\n\"X\"=hex:zz\r\n",
  };
  for (const auto& text : garbage) {
    SCOPED_TRACE(text);
    std::filesystem::remove_all(FConfigDir / "registry");
    WriteHiveText(text);
    {
      fw::TRegIniFile reg("Nimo-Programme");
      EXPECT_EQ(reg.ReadString("", "X", "default"), "default");
      reg.WriteInteger("Sec", "N", 1);
    }
    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), text);
    const fw::TRegKey tree = ParsedHive();
    ASSERT_NE(tree.Find({"Nimo-Programme", "Sec"}), nullptr);
    EXPECT_EQ(tree.Find({"Nimo-Programme"})->Values().size(), 0u);
  }
}

TEST_F(FileHiveTest, UnparseableFilesNeverOverwriteEachOther) {
  for (int i = 0; i < 3; ++i) {
    WriteHiveText("broken " + std::to_string(i));
    fw::TRegIniFile reg("Base");
    EXPECT_EQ(reg.ReadInteger("", "N", -1), -1);
  }
  std::set<std::string> contents;
  for (const auto& p : AsideFiles()) contents.insert(ReadAll(p));
  EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(FileHiveTest, FileThatCannotBeReadIsNeverReplaced) {
  // A folder where the file should be: it exists, but cannot be read as a file.
  std::filesystem::create_directories(HivePath());
  std::ofstream(std::filesystem::path(HivePath()) / "keep") << "mine";
  fw::TRegIniFile reg("Base");
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_EQ(reg.ReadInteger("Base", "N", 4), 4);
  EXPECT_THROW(reg.WriteInteger("Base", "N", 1), fw::ERegistryException);
  EXPECT_TRUE(std::filesystem::is_directory(HivePath()));
  EXPECT_EQ(ReadAll(std::filesystem::path(HivePath()) / "keep"), "mine");
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(FileHiveTest, FifoInPlaceOfTheFileNeitherHangsNorIsReplaced) {
  std::filesystem::create_directories(std::filesystem::path(HivePath()).parent_path());
  ASSERT_EQ(::mkfifo(HivePath().c_str(), 0600), 0);
  fw::TRegIniFile reg("Base");
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_EQ(reg.ReadInteger("Base", "N", 4), 4);
  EXPECT_THROW(reg.WriteInteger("Base", "N", 1), fw::ERegistryException);
  EXPECT_EQ(std::filesystem::status(HivePath()).type(), std::filesystem::file_type::fifo);
}

TEST_F(FileHiveTest, NothingIsCachedBetweenOperations) {
  fw::TRegIniFile first("Base");
  fw::TRegIniFile second("Base");
  first.WriteInteger("", "N", 1);
  EXPECT_EQ(second.ReadInteger("", "N", 0), 1);
  second.WriteInteger("", "N", 2);
  EXPECT_EQ(first.ReadInteger("", "N", 0), 2);
  // A change made behind the hive's back is seen at once.
  const std::string text = HiveText();
  const std::string edited = text.substr(0, text.find("\"N\"=\"2\"")) + "\"N\"=\"3\"\r\n\r\n";
  WriteHiveText(edited);
  EXPECT_EQ(first.ReadInteger("", "N", 0), 3);
}

fw::TRegValue Sz(const std::string& text) {
  return {fw::TRegType::Sz, text + std::string(1, '\0')};
}

// An update is stored once, at the end of the outermost one, and by a hive destroyed while it is
// open (however deep); until then the file holds none of it, though reads see it.
TEST_F(FileHiveTest, UpdatesNestAndAHiveDestroyedInOneStoresIt) {
  {
    TTestHive hive = TestHive();
    ASSERT_TRUE(hive.CreateKey({"Base"}));
    const std::string before = HiveText();
    hive.BeginUpdate();
    ASSERT_TRUE(hive.SetValue({"Base"}, "A", Sz("1")));
    hive.BeginUpdate();
    ASSERT_TRUE(hive.SetValue({"Base"}, "B", Sz("2")));
    EXPECT_TRUE(hive.EndUpdate());  // the inner one
    EXPECT_EQ(HiveText(), before);
    EXPECT_EQ(hive.QueryValue({"Base"}, "A"), Sz("1"));
    EXPECT_EQ(hive.QueryValue({"Base"}, "B"), Sz("2"));
    EXPECT_TRUE(hive.EndUpdate());
    EXPECT_EQ(TestHive().QueryValue({"Base"}, "A"), Sz("1"));
    EXPECT_EQ(TestHive().QueryValue({"Base"}, "B"), Sz("2"));
    EXPECT_TRUE(hive.EndUpdate());  // one too many: nothing to store
    hive.BeginUpdate();
    EXPECT_FALSE(hive.SetValue({"Base", "Fehlt"}, "A", Sz("1")));  // as outside an update
    ASSERT_TRUE(hive.CreateKey({"Base", "Leer"}));                 // a key alone, no value in it
    EXPECT_TRUE(hive.EndUpdate());
    EXPECT_TRUE(TestHive().KeyExists({"Base", "Leer"}));
    EXPECT_FALSE(TestHive().KeyExists({"Base", "Fehlt"}));
    hive.BeginUpdate();
    hive.BeginUpdate();
    ASSERT_TRUE(hive.SetValue({"Base"}, "C", Sz("3")));
    ASSERT_TRUE(hive.CreateKey({"Base", "Neu"}));
    EXPECT_FALSE(TestHive().KeyExists({"Base", "Neu"}));
  }  // destroyed two updates deep
  EXPECT_EQ(TestHive().QueryValue({"Base"}, "C"), Sz("3"));
  EXPECT_TRUE(TestHive().KeyExists({"Base", "Neu"}));
}

// Names compare without regard to case in an update too: a name the update sets in another case
// than the file has is listed once, in the file's case, before and after the update is stored.
TEST_F(FileHiveTest, NamesOfAnUpdateAreListedOnceWhateverTheirCase) {
  TTestHive hive = TestHive();
  ASSERT_TRUE(hive.CreateKey({"Base", "Sub"}));
  ASSERT_TRUE(hive.SetValue({"Base"}, "Wert", Sz("1")));
  hive.BeginUpdate();
  ASSERT_TRUE(hive.SetValue({"BASE"}, "WERT", Sz("2")));
  ASSERT_TRUE(hive.SetValue({"Base"}, "neu", Sz("3")));
  ASSERT_TRUE(hive.CreateKey({"base", "SUB"}));
  ASSERT_TRUE(hive.CreateKey({"Base", "Andere"}));
  const std::vector<std::string> values{"Wert", "neu"}, keys{"Sub", "Andere"};
  EXPECT_EQ(hive.ValueNames({"Base"}), values);
  EXPECT_EQ(hive.SubKeyNames({"Base"}), keys);
  EXPECT_EQ(hive.QueryValue({"base"}, "wert"), Sz("2"));
  EXPECT_TRUE(hive.EndUpdate());
  EXPECT_EQ(hive.ValueNames({"Base"}), values);
  EXPECT_EQ(hive.SubKeyNames({"Base"}), keys);
  EXPECT_EQ(hive.QueryValue({"base"}, "wert"), Sz("2"));
}

// A change that changes nothing leaves the file as it is: an update that sets the values the file
// holds (not even parsed again: it costs a look at the file), a value set to what it is, a key
// made that exists. A change that does change it replaces the file.
TEST_F(FileHiveTest, ChangesThatChangeNothingLeaveTheFileAlone) {
  {
    TTestHive hive = TestHive();
    ASSERT_TRUE(hive.CreateKey({"Base", "Sub"}));
    ASSERT_TRUE(hive.SetValue({"Base", "Sub"}, "A", Sz("1")));
  }
  struct TCase {
    const char* name;
    std::function<void(TTestHive&)> change;
    bool changes;
  } cases[] = {
      {"update of stored values",
       [](TTestHive& h) {
         h.BeginUpdate();
         ASSERT_TRUE(h.CreateKey({"Base", "Sub"}));
         ASSERT_TRUE(h.SetValue({"base", "SUB"}, "a", Sz("1")));
         EXPECT_TRUE(h.EndUpdate());
       },
       false},
      {"value set to what it is",
       [](TTestHive& h) {
         ASSERT_TRUE(h.SetValue({"Base", "Sub"}, "A", Sz("1")));
       },
       false},
      {"key made that exists",
       [](TTestHive& h) {
         ASSERT_TRUE(h.CreateKey({"BASE", "sub"}));
       },
       false},
      {"update of a new value",
       [](TTestHive& h) {
         h.BeginUpdate();
         ASSERT_TRUE(h.SetValue({"Base", "Sub"}, "A", Sz("2")));
         EXPECT_TRUE(h.EndUpdate());
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTestHive hive = TestHive();
    ASSERT_TRUE(hive.QueryValue({"Base", "Sub"}, "A"));  // the tree read once, as a restore does
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(HivePath().c_str(), &before), 0);
    const uint64_t parses = fw::TFileHive::ParseCount();
    c.change(hive);
    ASSERT_EQ(::stat(HivePath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.changes);
    if (!c.changes) {
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }
    if (std::string(c.name) == "update of stored values") {
      EXPECT_EQ(fw::TFileHive::ParseCount(), parses);
    }
  }
  EXPECT_EQ(TestHive().QueryValue({"Base", "Sub"}, "A"), Sz("2"));
}

TEST_F(FileHiveTest, HiveLivesInTheXdgConfigFolder) {
  EXPECT_EQ(fw::TFileHive::DefaultPath(),
            (FConfigDir / "registry" / "HKEY_CURRENT_USER.reg").string());
  ::setenv("XDG_CONFIG_HOME", "relative/path", 1);
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(fw::TFileHive::DefaultPath(),
            std::string(home) + "/.config/registry/HKEY_CURRENT_USER.reg");
}

}  // namespace
