// What a save does to a file that others use: a drawing another program is still writing, a file
// changed between load and save, another user's file, long names, and what killed runs leave.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dxf/DXF_Daten.h"
#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"
#include "tests/core/TempDir.h"
#include "tests/support/ErrorText.h"

// The claims' list of leases takes its places with the non-throwing new, and nothing else on the
// way of a load does: counting those calls shows whether a claim took a new place.
namespace {
std::atomic<long> gNothrowNews{0};
}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gNothrowNews.fetch_add(1, std::memory_order_relaxed);
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}

namespace {

std::string BeingWritten(const std::string& path) {
  return "Die Datei " + path + " wird gerade von einem anderen Programm geschrieben";
}
std::string ChangedMeanwhile(const std::string& path) {
  return "Die Datei " + path + " wurde während der Umwandlung geändert";
}

// A drawing of about the given size: a section of points.
std::string Drawing(std::size_t size) {
  std::string d = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
  for (int i = 0; d.size() + 40 < size; ++i)
    d += "0\r\nPOINT\r\n10\r\n" + std::to_string(i) + ".5\r\n20\r\n2.25\r\n";
  return d + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
}

// What the program does with a drawing: load, shift every coordinate, save in place. Returns the
// error message, "" when the conversion went through.
std::string Convert(TDXFDaten& d, const std::string& path) {
  return ErrorText([&] {
    d.LoadFromFile(path);
    for (int i = 0; i < d.Count(); ++i)
      if (TDXFDaten::IsCoordCode(d.GetCode(i))) d.SetCoord(i, d.GetCoord(i) + 100);
    d.SaveToFile("");
  });
}

// A second process that runs step by step: each Step() lets it do its next piece of work and
// waits until it reports back (one byte per step), so no test depends on timing.
class TChild {
 public:
  explicit TChild(std::vector<std::function<void()>> steps) {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("pipe");
    FPid = ::fork();
    if (FPid == 0) {
      ::close(down[1]);
      ::close(up[0]);
      for (auto& step : steps) {
        char c;
        if (::read(down[0], &c, 1) != 1) ::_exit(2);
        step();
        if (::write(up[1], "s", 1) != 1) ::_exit(3);
      }
      char c;
      while (::read(down[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    FDown = down[1];
    FUp = up[0];
  }
  ~TChild() { Finish(); }
  bool Step() {
    char c = 'g';
    return ::write(FDown, &c, 1) == 1 && ::read(FUp, &c, 1) == 1;
  }
  void Kill() {
    if (FPid > 0) ::kill(FPid, SIGKILL);
    Finish();
  }
  // Lets the child end and returns its exit status.
  int Finish() {
    if (FDown >= 0) ::close(FDown), FDown = -1;
    if (FUp >= 0) ::close(FUp), FUp = -1;
    if (FPid > 0) {
      ::waitpid(FPid, &FStatus, 0);
      FPid = -1;
    }
    return FStatus;
  }

 private:
  pid_t FPid = -1;
  int FDown = -1, FUp = -1;
  int FStatus = -1;
};

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) ::_exit(4);
    done += static_cast<std::size_t>(n);
  }
}

// Compares file contents without printing them (they are kilobytes).
testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return testing::AssertionFailure() << got.size() << " bytes instead of " << want.size()
                                     << ", first difference at byte " << at;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Whether this process holds a lease on the file (as /proc/locks lists it).
bool HoldsLease(const std::string& path) {
  struct stat st = StatOf(path);
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string pid = std::to_string(::getpid());
  const std::string ino = std::string(":").append(std::to_string(st.st_ino));
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string id, kind, state, type, owner, where;
    in >> id >> kind >> state >> type >> owner >> where;
    if (kind == "LEASE" && owner == pid && where.ends_with(ino)) return true;
  }
  return false;
}

// Whether the file system of the folder grants read leases at all (a network file system or a
// container's may not); the lease parts of a test need them.
bool LeasesWork(const TTempDir& dir) {
  WriteRaw(dir.File(".probe"), "x");
  int fd = ::open(dir.File(".probe").c_str(), O_RDONLY);
  bool ok = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
  if (ok) ::fcntl(fd, F_SETLEASE, F_UNLCK);
  if (fd >= 0) ::close(fd);
  ::unlink(dir.File(".probe").c_str());
  return ok;
}

// A drawing another program has open for writing is not converted, and stays exactly as that
// program leaves it: the writer that pauses half-way (the first part of a 21 kB drawing, then the
// rest), and one that merely holds the file open for writing.
TEST(DrawingInUse, FileOpenForWritingIsNotConverted) {
  TTempDir dir;
  if (!LeasesWork(dir)) GTEST_SKIP() << "no leases on this file system";
  const std::string path = dir.File("teil.dxf");
  const std::string full = Drawing(21 * 1024);
  struct TCase {
    const char* name;
    std::string before;  // the file before the writer starts
    std::size_t firstPart;
    int flags;
  } cases[] = {
      {"paused writer", "", 94, O_WRONLY | O_CREAT | O_TRUNC},
      {"writer holding it open", full, 0, O_RDWR},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(path, c.before);
    int fd = -1;
    TChild writer({[&] {
                     fd = ::open(path.c_str(), c.flags);
                     if (fd < 0) ::_exit(5);
                     WriteAll(fd, full.substr(0, c.firstPart));
                   },
                   [&] {
                     if (c.firstPart) WriteAll(fd, full.substr(c.firstPart));
                     ::close(fd);
                   }});
    ASSERT_TRUE(writer.Step());
    const std::string during = ReadRaw(path);
    TDXFDaten d;
    EXPECT_EQ(Convert(d, path), BeingWritten(path));
    EXPECT_EQ(d.Count(), 0);
    EXPECT_TRUE(SameBytes(ReadRaw(path), during));
    ASSERT_TRUE(writer.Step());
    EXPECT_EQ(writer.Finish(), 0);
    EXPECT_TRUE(SameBytes(ReadRaw(path), full));
    EXPECT_EQ(dir.Listing(), "teil.dxf;");
  }
}

// A file that changes between load and save is not replaced: the other program's content stays.
// Opened for writing while the list holds it (the list must let go at once: the other program
// waits for that), replaced by another program's own atomic save (after a load on one thread and
// after one split across threads), and changed by a user the system grants no lease (only the
// file's identity shows the change there).
TEST(DrawingInUse, FileChangedAfterLoadIsNotReplaced) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  const std::string original = Drawing(5000);
  const std::string theirs = Drawing(3000);

  if (LeasesWork(dir)) {
    SCOPED_TRACE("opened for writing after the load");
    WriteRaw(path, original);
    TDXFDaten d;
    d.LoadFromFile(path);
    EXPECT_TRUE(HoldsLease(path));
    int opened = -2, err = 0, fd = -1;
    TChild writer({[&] {
                     // Not waiting: the open fails while the lease is held and tells its holder.
                     opened = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                     err = errno;
                     if (opened >= 0 || err != EWOULDBLOCK) ::_exit(6);
                   },
                   [&] {
                     // Open for writing, nothing written yet: only the lease tells.
                     fd = ::open(path.c_str(), O_WRONLY);
                     if (fd < 0) ::_exit(7);
                   },
                   [&] {
                     if (::ftruncate(fd, 0) != 0) ::_exit(8);
                     WriteAll(fd, theirs);
                     ::close(fd);
                   }});
    ASSERT_TRUE(writer.Step());
    // The child's report came after the kernel signalled the break, so the list has let go.
    EXPECT_FALSE(HoldsLease(path));
    ASSERT_TRUE(writer.Step());
    EXPECT_EQ(ErrorText([&] { d.SaveToFile(""); }), ChangedMeanwhile(path));
    ASSERT_TRUE(writer.Step());
    EXPECT_EQ(writer.Finish(), 0);
    EXPECT_TRUE(SameBytes(ReadRaw(path), theirs));
    EXPECT_EQ(dir.Listing(), "teil.dxf;");
  }
  // Read by one thread and in parts by several: each read hands its claim to the list.
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << "replaced by a rename, read on " << threads << " threads");
    WriteRaw(path, original);
    TDXFDaten d;
    d.SetParallel(threads, 1);
    d.LoadFromFile(path);
    ASSERT_EQ(d.LoadPieces() > 1, threads > 1);
    WriteRaw(dir.File("other.tmp"), theirs);
    ASSERT_EQ(::rename(dir.File("other.tmp").c_str(), path.c_str()), 0);
    EXPECT_EQ(ErrorText([&] { d.SaveToFile(""); }), ChangedMeanwhile(path));
    EXPECT_TRUE(SameBytes(ReadRaw(path), theirs));
    EXPECT_EQ(dir.Listing(), "teil.dxf;");
  }
  if (::geteuid() == 0) {
    // A user who is not the file's owner gets no lease; the file is root's and writable by all.
    for (const char* change : {"append", "same size, 1 ns later"}) {
      SCOPED_TRACE(change);
      WriteRaw(path, original);
      ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
      ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
      const std::string arg = path + "\n" + change;
      std::string msg = RunInChild(
          [](const std::string& a) {
            const std::string p = a.substr(0, a.find('\n'));
            const bool append = a.ends_with("append");
            TDXFDaten d;
            d.LoadFromFile(p);
            struct stat st;
            ::stat(p.c_str(), &st);
            int fd = ::open(p.c_str(), O_WRONLY | (append ? O_APPEND : 0));
            if (append) {
              WriteAll(fd, "999\r\nx\r\n");
            } else {
              // Same bytes, same size: only the modification time tells.
              WriteAll(fd, "0");
              struct timespec times[2] = {st.st_atim, st.st_mtim};
              if (++times[1].tv_nsec == 1000000000) times[1].tv_nsec = 0, ++times[1].tv_sec;
              ::futimens(fd, times);
            }
            ::close(fd);
            d.SaveToFile("");
          },
          arg, true);
      if (msg == "<no setuid>") GTEST_SKIP() << "cannot drop privileges here";
      EXPECT_EQ(msg, ChangedMeanwhile(path));
      EXPECT_TRUE(SameBytes(ReadRaw(path),
                            original + (std::string(change) == "append" ? "999\r\nx\r\n" : "")));
      EXPECT_EQ(dir.Listing(), "teil.dxf;");
    }
  }
}

// Another program renames its own save over the drawing in the moment between our check and our
// rename. What our swap of names brings out is then not the file that was loaded: the other
// program's file gets its name back, untouched, and the save is refused; nothing is left beside.
std::string gTheirSave;
int TheirSaveComesFirst(const char* ours, const char* target) {
  if (!gTheirSave.empty()) ::rename(std::exchange(gTheirSave, "").c_str(), target);
  return fw::ExchangeNames(ours, target);
}

TEST(DrawingInUse, SaveRenamedOverBetweenTheCheckAndTheSwapKeepsItsName) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  const std::string theirs = Drawing(3000);
  WriteRaw(path, Drawing(5000));
  TDXFDaten d;
  d.LoadFromFile(path);
  d.SetCoord(3, 17);
  WriteRaw(path + ".neu", theirs);
  gTheirSave = path + ".neu";
  const fw::TDiskCalls saved = fw::DiskCalls();
  fw::DiskCalls().Exchange = TheirSaveComesFirst;
  const std::string msg = ErrorText([&] { d.SaveToFile(""); });
  fw::DiskCalls() = saved;
  EXPECT_TRUE(gTheirSave.empty()) << "their save never came";
  EXPECT_EQ(msg, ChangedMeanwhile(path));
  EXPECT_TRUE(SameBytes(ReadRaw(path), theirs));
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
}

// Any number of claims each hold their lease: a file open for writing is refused however many
// claims the process holds already, and every one of them sees a writer that has not written
// yet (the open of one, not waiting, fails while the lease is held).
TEST(DrawingInUse, EveryClaimHoldsItsLease) {
  TTempDir dir;
  if (!LeasesWork(dir)) GTEST_SKIP() << "no leases on this file system";
  constexpr int kClaims = 150;
  std::vector<fw::TFileClaim> claims(kClaims);
  for (int i = 0; i < kClaims; ++i) {
    const std::string path = dir.File(std::to_string(i) + ".dxf");
    WriteRaw(path, Drawing(200));
    fw::ReadFileBuffer(path, nullptr, &claims[i]);
  }
  const std::string open = dir.File("offen.dxf");
  WriteRaw(open, Drawing(200));
  const int writer = ::open(open.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(writer, 0);
  fw::TFileClaim refused;
  EXPECT_EQ(ErrorText([&] { fw::ReadFileBuffer(open, nullptr, &refused); }), BeingWritten(open));
  EXPECT_FALSE(refused.Holds());
  ::close(writer);

  int held = 0;
  for (int i = 0; i < kClaims; ++i) {
    const std::string& path = claims[i].Path();
    held += claims[i].HasLease();
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    const int err = errno;
    EXPECT_EQ(fd, -1) << path;
    EXPECT_EQ(err, EWOULDBLOCK) << path;
    if (fd >= 0) ::close(fd);
  }
  EXPECT_EQ(held, kClaims);
}

// A claim given back leaves its place in the list of leases to the next one: a program that
// converts one drawing after another for days keeps a list as long as the claims it held at once.
TEST(DrawingInUse, ClaimsOneAfterAnotherTakeNoNewPlaces) {
  TTempDir dir;
  if (!LeasesWork(dir)) GTEST_SKIP() << "no leases on this file system";
  const std::string path = dir.File("teil.dxf");
  WriteRaw(path, Drawing(200));
  {
    fw::TFileClaim first;  // the list has a place from now on
    fw::ReadFileBuffer(path, nullptr, &first);
  }
  const long before = gNothrowNews.load();
  for (int i = 0; i < 100; ++i) {
    fw::TFileClaim claim;
    fw::ReadFileBuffer(path, nullptr, &claim);
    EXPECT_TRUE(claim.HasLease());
  }
  EXPECT_EQ(gNothrowNews.load() - before, 0);
}

// What the list holds is its own again after a save: saving twice works, and a save to another
// path does not look at the loaded file.
TEST(DrawingInUse, OwnSavesAreNoChange) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  WriteRaw(path, Drawing(2000));
  TDXFDaten d;
  EXPECT_EQ(Convert(d, path), "");
  d.SetText(0, "1");
  EXPECT_EQ(ErrorText([&] { d.SaveToFile(""); }), "");
  EXPECT_EQ(ErrorText([&] { d.SaveToFile(path); }), "");
  WriteRaw(path, "changed");
  EXPECT_EQ(ErrorText([&] { d.SaveToFile(dir.File("copy.dxf")); }), "");
  EXPECT_EQ(ReadRaw(path), "changed");
  EXPECT_EQ(ReadRaw(dir.File("copy.dxf")).substr(0, 6), "0\r\n1\r\n");
}

// Root converting another user's file leaves it theirs, and its own file keeps its group: where
// only the owner or only the group differs from what a new file of root's gets, too.
TEST(AtomicWriteOwner, ReplacementKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  const struct {
    uid_t uid;
    gid_t gid;
  } cases[] = {{65534, 65534}, {0, 65534}, {65534, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.uid << ":" << c.gid);
    WriteRaw(path, "old");
    ASSERT_EQ(::chown(path.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    fw::WriteFileAtomically(path, "new");
    struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadRaw(path), "new");
  }
}

// Another user converting root's file, which they may write as a member of its group: the file
// becomes theirs (they cannot give it to root), and its group stays.
TEST(AtomicWriteOwner, MemberOfTheGroupKeepsTheGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  TTempDir dir;
  constexpr gid_t kGroup = 4242;
  ASSERT_EQ(::mkdir(dir.File("frei").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(dir.File("frei").c_str(), 0777), 0);
  const std::string path = dir.File("frei/teil.dxf");
  WriteRaw(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 0, kGroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t groups[] = {kGroup};
    if (::setgroups(1, groups) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    try {
      fw::WriteFileAtomically(path, "new");
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop privileges here";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, kGroup);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  EXPECT_EQ(ReadRaw(path), "new");
}

// The documented behaviour for hard links: the rename gives the name a new file, and the other
// names of the old one keep the old content.
TEST(AtomicWriteOwner, HardLinksKeepTheOldContent) {
  TTempDir dir;
  WriteRaw(dir.File("teil.dxf"), "old");
  ASSERT_EQ(::link(dir.File("teil.dxf").c_str(), dir.File("zweit.dxf").c_str()), 0);
  fw::WriteFileAtomically(dir.File("teil.dxf"), "new");
  EXPECT_EQ(ReadRaw(dir.File("teil.dxf")), "new");
  EXPECT_EQ(ReadRaw(dir.File("zweit.dxf")), "old");
}

bool IsValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (int k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

// Every name the file system allows can be saved, new and replaced; the temporary name fits and
// does not cut a character in two.
TEST(AtomicWriteNames, LongestNamesWork) {
  TTempDir dir;
  std::string umlauts;
  while (umlauts.size() < 250) umlauts += "ä";
  const std::string names[] = {std::string(230, 'a') + ".dxf", std::string(251, 'b') + ".dxf",
                               umlauts + "x.dxf"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string path = dir.File(name);
    EXPECT_EQ(ErrorText([&] { fw::WriteFileAtomically(path, "first"); }), "");
    {
      fw::TAtomicFileWriter writer(path);
      const std::string temp = writer.TempPath().substr(dir.Path().size() + 1);
      EXPECT_LE(temp.size(), 255u);
      EXPECT_TRUE(IsValidUtf8(temp));
      writer.Write("second", 6);
      writer.Commit();
    }
    TDXFDaten d;
    WriteRaw(path, "0\r\nEOF\r\n");
    EXPECT_EQ(Convert(d, path), "");
    EXPECT_EQ(ReadRaw(path), "0\r\nEOF\r\n");
    EXPECT_EQ(dir.Listing(), name + ";");
    ::unlink(path.c_str());
  }
}

// Temporary files of writers that were killed go with the next save of the same file; those of
// a writer still at work, of other files and files that only look alike stay.
TEST(AtomicWriteLeftovers, NextSaveRemovesTheTempFilesOfKilledWriters) {
  TTempDir dir;
  for (const std::string& name : {std::string("teil.dxf"), std::string(251, 'c') + ".dxf"}) {
    SCOPED_TRACE(name.size());
    const std::string path = dir.File(name);
    WriteRaw(path, "old");
    WriteRaw(dir.File("nachbar.dxf"), "n");
    auto writerChild = [](const std::string& target) {
      return new TChild({[target] {
        auto* w = new fw::TAtomicFileWriter(target);
        w->Write("part", 4);
      }});
    };
    TChild* working = writerChild(path);
    TChild* killed = writerChild(path);
    TChild* other = writerChild(dir.File("nachbar.dxf"));
    ASSERT_TRUE(working->Step() && killed->Step() && other->Step());
    killed->Kill();
    other->Kill();
    const std::string lookalike = std::string(".").append(name, 0, 200).append(".1.2.tmp");
    WriteRaw(dir.File(lookalike), "mine");
    const std::string before = dir.Listing();
    EXPECT_EQ(std::count(before.begin(), before.end(), ';'), 6) << before;

    fw::WriteFileAtomically(path, "new");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      left.push_back(e.path().filename().string());
    // The working writer's file, the other drawing's leftover, the look-alike and both drawings.
    EXPECT_EQ(left.size(), 5u) << before << "\n" << dir.Listing();
    EXPECT_EQ(ReadRaw(path), "new");
    EXPECT_EQ(ReadRaw(dir.File(lookalike)), "mine");

    working->Kill();
    fw::WriteFileAtomically(path, "newer");
    fw::WriteFileAtomically(dir.File("nachbar.dxf"), "m");
    std::vector<std::string> expected = {lookalike, "nachbar.dxf", name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Listing(), expected[0] + ";" + expected[1] + ";" + expected[2] + ";");
    delete killed;
    delete other;
    delete working;
    std::filesystem::remove(dir.File(lookalike));
    std::filesystem::remove(path);
    std::filesystem::remove(dir.File("nachbar.dxf"));
  }
}

}  // namespace
