// Repeated reads of an unchanged hive file do not parse it again, and no change to the file made
// behind the hive's back is missed: not one within the same second that keeps the size and puts
// the modification time back, not one that leaves every time as it was, nor another program's
// rename of a new file into place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "HiveTestSupport.h"
#include "framework/registry/FileHive.h"

namespace {

class HiveCacheTest : public HiveTest {};

std::string HiveWith(const std::string& v) {
  return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Base]\r\n\"V\"=\"" + v +
         "\"\r\n\r\n";
}

std::optional<std::string> ReadV(fw::TFileHive& hive) {
  const auto v = hive.QueryValue({"Base"}, "V");
  if (!v) return std::nullopt;
  return v->Data.substr(0, v->Data.find('\0'));
}

void WriteFileBytes(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st;
}

// The same bytes count and, afterwards, the same modification time as before.
void RewriteInPlace(const std::string& path, const std::string& text) {
  const struct stat before = StatOf(path);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
}

// A new file renamed into place, as another program saving atomically does, with the old file's
// size and modification time.
void ReplaceByRename(const std::string& path, const std::string& text) {
  const struct stat before = StatOf(path);
  const std::string tmp = path + ".other";
  WriteFileBytes(tmp, text);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, tmp.c_str(), times, 0), 0);
  ASSERT_EQ(::rename(tmp.c_str(), path.c_str()), 0);
}

struct Change {
  const char* what;
  std::function<void(const std::string&)> apply;
  std::optional<std::string> expected;
};

TEST_F(HiveCacheTest, RepeatedReadsDoNotParseAgainAndEveryChangeIsSeen) {
  const std::vector<Change> changes = {
      {"in place, same size and time",
       [](const std::string& p) { RewriteInPlace(p, HiveWith("2222")); }, "2222"},
      {"renamed into place, same size and time",
       [](const std::string& p) { ReplaceByRename(p, HiveWith("3333")); }, "3333"},
      {"removed", [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }, std::nullopt},
  };
  // Just written (the change falls into the same time step as the file's last one), and settled
  // (the file's last change lies further back than any time step of a file system).
  for (const bool settled : {false, true}) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < changes.size(); ++i) {
      paths.push_back(
          (FConfigDir / ("hive" + std::to_string(i) + (settled ? "-alt.reg" : ".reg"))).string());
      WriteFileBytes(paths.back(), HiveWith("1111"));
    }
    if (settled) std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (size_t i = 0; i < changes.size(); ++i) {
      SCOPED_TRACE(std::string(changes[i].what) + (settled ? ", settled" : ", just written"));
      fw::TFileHive hive(paths[i]);
      EXPECT_EQ(ReadV(hive), "1111");
      const uint64_t parses = fw::TFileHive::ParseCount();
      for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(ReadV(hive), "1111");
        EXPECT_TRUE(hive.KeyExists({"Base"}));
        EXPECT_EQ(hive.ValueNames({"Base"}).size(), 1u);
      }
      EXPECT_EQ(fw::TFileHive::ParseCount(), parses);
      changes[i].apply(paths[i]);
      EXPECT_EQ(ReadV(hive), changes[i].expected);
      EXPECT_EQ(fw::TFileHive(paths[i]).ValueNames({"Base"}).size(), changes[i].expected ? 1u : 0u);
    }
  }
}

bool SameIdentity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A change that leaves every time as it was, as one within the time step of a file system with
// coarse times does. A program writing through a shared mapping makes it: the first write to a
// page stamps the file, later ones to the same page do not until it is written back. So a file
// changed less than a time step ago must be read again, whatever its identity says.
TEST_F(HiveCacheTest, AJustChangedFileIsReadAgainThoughItsIdentityStaysTheSame) {
  const std::string path = (FConfigDir / "mapped.reg").string();
  const std::string before = HiveWith("1111");
  std::string after = before;
  after.replace(after.find("1111"), 4, "2222");
  // The flusher may write the page back between two writes, and the second then stamps the file
  // after all; the case needs a try in which it did not.
  bool unstamped = false;
  for (int attempt = 0; attempt < 20 && !unstamped; ++attempt) {
    WriteFileBytes(path, before);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* map = ::mmap(nullptr, before.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(map, MAP_FAILED);
    char* bytes = static_cast<char*>(map);
    bytes[0] = before[0];  // dirties the page: the file's times move now, not later
    fw::TFileHive hive(path);
    EXPECT_EQ(ReadV(hive), "1111");
    const struct stat seen = StatOf(path);
    std::copy(after.begin(), after.end(), bytes);
    unstamped = SameIdentity(seen, StatOf(path));
    if (unstamped) {
      EXPECT_EQ(ReadV(hive), "2222");
    }
    ::munmap(map, before.size());
  }
  EXPECT_TRUE(unstamped) << "every write through the mapping stamped the file";
}

TEST_F(HiveCacheTest, EveryChangeStillRereadsTheFileUnderTheLock) {
  const std::string path = HivePath();
  fw::TFileHive hive(path);
  ASSERT_TRUE(hive.CreateKey({"Base"}));
  ASSERT_TRUE(hive.SetValue({"Base"}, "V", {fw::TRegType::Sz, std::string("1111\0", 5)}));
  EXPECT_EQ(ReadV(hive), "1111");
  // A value added behind the hive's back, same second, same size, time put back: the next change
  // keeps it.
  std::string text = HiveWith("1111");
  RewriteInPlace(path, text.replace(text.find("\"V\""), 3, "\"W\""));
  ASSERT_TRUE(hive.SetValue({"Base"}, "X", {fw::TRegType::Sz, std::string("x\0", 2)}));
  const fw::TRegKey tree = ParsedHive();
  ASSERT_NE(tree.Find({"Base"}), nullptr);
  EXPECT_NE(tree.Find({"Base"})->FindValue("W"), nullptr);
  EXPECT_NE(tree.Find({"Base"})->FindValue("X"), nullptr);
  EXPECT_EQ(tree.Find({"Base"})->FindValue("V"), nullptr);
}

}  // namespace
