#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "tests/core/TempDir.h"
#include "tests/support/ErrorText.h"

namespace {

std::string OpenMessage(const std::string& path, const char* sys) {
  return "Datei " + path + " kann nicht geöffnet werden. " + sys;
}
std::string CreateMessage(const std::string& path, const char* sys) {
  return "Datei \"" + path + "\" kann nicht erstellt werden. " + sys;
}

std::string ReadMessage(const std::string& path) {
  return ErrorText<fw::EFOpenError>([&] { fw::ReadWholeFile(path); });
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

void ReadInChild(const std::string& path) { fw::ReadWholeFile(path); }
void WriteInChild(const std::string& path) { fw::WriteFileAtomically(path, "new content\r\n"); }
void WriteBigInChild(const std::string& path) {
  fw::WriteFileAtomically(path, std::string(200000, 'x'));
}

// Large enough that the writeback of the first pieces has started when a later one fails.
void WriteHugeInPiecesInChild(const std::string& path) {
  const std::string piece(std::size_t{4} << 20, 'x');
  fw::TAtomicFileWriter writer(path);
  for (int i = 0; i < 4; ++i) writer.Write(piece.data(), piece.size());
  writer.Commit();
}

TEST(ReadWholeFile, ReturnsEveryByteAsStored) {
  TTempDir dir;
  const std::string bytes("a\0b\r\nc\n\r\xff", 9);
  WriteRaw(dir.File("f"), bytes);
  EXPECT_EQ(fw::ReadWholeFile(dir.File("f")), bytes);
  WriteRaw(dir.File("empty"), "");
  EXPECT_EQ(fw::ReadWholeFile(dir.File("empty")), "");
  fw::TFileBuffer buf = fw::ReadFileBuffer(dir.File("f"));
  EXPECT_EQ(std::string(buf.Data(), buf.Size()), bytes);
}

TEST(ReadWholeFile, ReadsFilesThatReportNoSize) {
  // /proc files have st_size 0 but content.
  std::string status = fw::ReadWholeFile("/proc/self/status");
  EXPECT_NE(status.find("Pid:"), std::string::npos);
}

// The observer sees the file in pieces as it is read: together, in order, they are the file,
// also when the file reports no size and the buffer grows on the way.
TEST(ReadWholeFile, ObserverSeesEveryByteOnceInOrder) {
  TTempDir dir;
  std::string bytes(1300000, '\0');
  std::mt19937 rng(7);
  for (char& c : bytes) c = static_cast<char>(rng());
  WriteRaw(dir.File("big"), bytes);
  for (const std::string& path : {dir.File("big"), std::string("/proc/self/status")}) {
    std::string seen;
    int pieces = 0;
    fw::TFileBuffer buf = fw::ReadFileBuffer(path, [&](const char* piece, std::size_t size) {
      seen.append(piece, size);
      ++pieces;
    });
    EXPECT_EQ(seen, std::string(buf.Data(), buf.Size())) << path;
    EXPECT_GT(pieces, 0) << path;
  }
  EXPECT_EQ(fw::ReadWholeFile(dir.File("big")), bytes);
  WriteRaw(dir.File("empty"), "");
  int calls = 0;
  EXPECT_EQ(
      fw::ReadFileBuffer(dir.File("empty"), [&](const char*, std::size_t) { ++calls; }).Size(), 0u);
  EXPECT_EQ(calls, 0);
}

// Rewrites a file in place (same inode) at the first read of its parts, before any part is
// read: another program writing the drawing while we read it.
struct TRewriteOnFirstRead {
  static inline std::mutex Lock;
  static inline std::string Path, Content;
  static inline bool Done = false;
  static long long ReadAt(int fd, char* data, std::size_t size, long long offset) {
    {
      std::lock_guard<std::mutex> hold(Lock);
      if (!Done) {
        Done = true;
        const int w = ::open(Path.c_str(), O_WRONLY | O_TRUNC);
        if (w < 0 ||
            ::write(w, Content.data(), Content.size()) != static_cast<ssize_t>(Content.size()))
          ADD_FAILURE() << "could not rewrite " << Path;
        if (w >= 0) ::close(w);
      }
    }
    return ::pread(fd, data, size, static_cast<off_t>(offset));
  }
};

// A file that shrinks or grows while its parts are read is read again whole: never the bytes
// of a buffer that the shorter file did not fill, never the old size of a longer one.
TEST(ReadWholeFile, FileChangedWhileReadInPartsIsReadAgainWhole) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  auto bytes = [](std::size_t n, char first) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
    return s;
  };
  const struct {
    const char* name;
    std::size_t after;
  } cases[] = {
      {"shrinks", 20000}, {"shrinks to nothing", 0}, {"grows", 100000}, {"grows by a byte", 65537}};
  fw::TReadCalls& calls = fw::ReadCalls();
  const fw::TReadCalls plain = calls;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(path, bytes(65536, 'a'));
    TRewriteOnFirstRead::Path = path;
    TRewriteOnFirstRead::Content = bytes(c.after, 'A');
    TRewriteOnFirstRead::Done = false;
    calls.ReadAt = TRewriteOnFirstRead::ReadAt;
    std::string got;
    const std::string error = ErrorText([&] {
      const fw::TFileBuffer buffer = fw::ReadFileBuffer(path, nullptr, 4, 1);
      got.assign(buffer.Data(), buffer.Size());
    });
    calls = plain;
    EXPECT_TRUE(TRewriteOnFirstRead::Done);  // read in parts indeed
    EXPECT_EQ(error, "");
    EXPECT_EQ(got.size(), c.after);
    EXPECT_TRUE(got == TRewriteOnFirstRead::Content);
  }
}

TEST(ReadWholeFile, MissingFileAndDirectoryCannotBeOpened) {
  TTempDir dir;
  EXPECT_EQ(ReadMessage(dir.File("nope.dxf")),
            OpenMessage(dir.File("nope.dxf"), "No such file or directory"));
  EXPECT_EQ(ReadMessage(dir.Path()), OpenMessage(dir.Path(), "Is a directory"));
}

TEST(ReadWholeFile, UnreadableFileCannotBeOpened) {
  TTempDir dir;
  WriteRaw(dir.File("secret"), "0\r\nEOF\r\n");
  ::chmod(dir.File("secret").c_str(), 0);
  // Root reads through permission bits, so the read runs in a child without root rights.
  std::string msg = RunInChild(ReadInChild, dir.File("secret"), ::geteuid() == 0);
  if (msg == "<no setuid>") GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(msg, OpenMessage(dir.File("secret"), "Permission denied"));
}

TEST(AtomicWrite, CreatesNewFileWithUmaskMode) {
  TTempDir dir;
  mode_t old = ::umask(027);
  fw::WriteFileAtomically(dir.File("new.dxf"), "0\r\nEOF\r\n");
  ::umask(old);
  EXPECT_EQ(ReadRaw(dir.File("new.dxf")), "0\r\nEOF\r\n");
  EXPECT_EQ(ModeOf(dir.File("new.dxf")), 0640u);
  EXPECT_EQ(dir.Listing(), "new.dxf;");
}

TEST(AtomicWrite, ReplacementKeepsPermissionBits) {
  TTempDir dir;
  for (mode_t mode : {0600u, 0664u, 0751u}) {
    WriteRaw(dir.File("f"), "old");
    ::chmod(dir.File("f").c_str(), mode);
    fw::WriteFileAtomically(dir.File("f"), "new");
    EXPECT_EQ(ReadRaw(dir.File("f")), "new");
    EXPECT_EQ(ModeOf(dir.File("f")), mode);
  }
  EXPECT_EQ(dir.Listing(), "f;");
}

TEST(AtomicWrite, ReplacesTheFileASymlinkChainPointsTo) {
  TTempDir dir;
  std::filesystem::create_directory(dir.File("sub"));
  WriteRaw(dir.File("sub/real.dxf"), "old");
  std::filesystem::create_symlink("sub/real.dxf", dir.File("inner"));     // relative
  std::filesystem::create_symlink(dir.File("inner"), dir.File("outer"));  // absolute
  fw::TAtomicFileWriter writer(dir.File("outer"));
  EXPECT_EQ(writer.TargetPath(), dir.File("sub/real.dxf"));
  writer.Write("new", 3);
  writer.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("outer")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("inner")));
  EXPECT_EQ(ReadRaw(dir.File("sub/real.dxf")), "new");
  EXPECT_EQ(dir.Listing(), "inner;outer;sub;");
}

TEST(AtomicWrite, DanglingSymlinkCreatesItsTarget) {
  TTempDir dir;
  std::filesystem::create_symlink("target.dxf", dir.File("link"));
  fw::WriteFileAtomically(dir.File("link"), "data");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
  EXPECT_EQ(ReadRaw(dir.File("target.dxf")), "data");
}

TEST(AtomicWrite, WriterWithoutCommitLeavesTargetAndNoTempFile) {
  TTempDir dir;
  WriteRaw(dir.File("f"), "old");
  {
    fw::TAtomicFileWriter writer(dir.File("f"));
    writer.Write("partial", 7);
    EXPECT_EQ(dir.Listing(),
              ".f" + writer.TempPath().substr(writer.TempPath().rfind("/.f") + 3) + ";f;");
  }
  EXPECT_EQ(ReadRaw(dir.File("f")), "old");
  EXPECT_EQ(dir.Listing(), "f;");
}

TEST(AtomicWrite, CannotCreateInMissingFolderOrOverDirectory) {
  TTempDir dir;
  std::string missing = dir.File("no/such/folder/f.dxf");
  EXPECT_EQ(ErrorText<fw::EFCreateError>([&] { fw::WriteFileAtomically(missing, "x"); }),
            CreateMessage(missing, "No such file or directory"));
  std::filesystem::create_directory(dir.File("d"));
  EXPECT_EQ(ErrorText<fw::EFCreateError>([&] { fw::WriteFileAtomically(dir.File("d"), "x"); }),
            CreateMessage(dir.File("d"), "Is a directory"));
  std::filesystem::create_symlink("loop2", dir.File("loop1"));
  std::filesystem::create_symlink("loop1", dir.File("loop2"));
  EXPECT_EQ(ErrorText<fw::EFCreateError>([&] { fw::WriteFileAtomically(dir.File("loop1"), "x"); }),
            CreateMessage(dir.File("loop1"), "Too many levels of symbolic links"));
  EXPECT_EQ(dir.Listing(), "d;loop1;loop2;");
}

TEST(AtomicWrite, CannotCreateInReadOnlyFolder) {
  TTempDir dir;
  std::filesystem::create_directory(dir.File("ro"));
  WriteRaw(dir.File("ro/f.dxf"), "old");
  ::chmod(dir.File("ro/f.dxf").c_str(), 0666);  // only the folder stands in the way
  ::chmod(dir.File("ro").c_str(), 0555);
  std::string msg = RunInChild(WriteInChild, dir.File("ro/f.dxf"), ::geteuid() == 0);
  if (msg == "<no setuid>") GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(msg, CreateMessage(dir.File("ro/f.dxf"), "Permission denied"));
  EXPECT_EQ(ReadRaw(dir.File("ro/f.dxf")), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("ro")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(AtomicWrite, ReadOnlyFileIsNotReplaced) {
  TTempDir dir;
  // A folder the unprivileged child may write, holding a file it owns but made read-only.
  std::filesystem::create_directory(dir.File("own"));
  WriteRaw(dir.File("own/f.dxf"), "old");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.File("own").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(dir.File("own/f.dxf").c_str(), 65534, 65534), 0);
  }
  ::chmod(dir.File("own/f.dxf").c_str(), 0444);
  std::string msg = RunInChild(WriteInChild, dir.File("own/f.dxf"), ::geteuid() == 0);
  if (msg == "<no setuid>") GTEST_SKIP() << "cannot drop privileges here";
  // The file exists: the message says why its new version cannot be made.
  EXPECT_EQ(msg, CreateMessage(dir.File("own/f.dxf"), "Die Datei ist schreibgeschützt"));
  EXPECT_EQ(ReadRaw(dir.File("own/f.dxf")), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("own")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(AtomicWrite, WriteFailingPartWayKeepsOldContentAndLeavesNoTempFile) {
  TTempDir dir;
  WriteRaw(dir.File("f.dxf"), "old content");
  // A file size limit far below the data makes write stop with EFBIG part-way.
  struct TCase {
    void (*write)(const std::string&);
    long long limit;
  } cases[] = {{WriteBigInChild, 4096}, {WriteHugeInPiecesInChild, 10ll << 20}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.limit);
    std::string msg = RunInChild(c.write, dir.File("f.dxf"), false, c.limit);
    EXPECT_EQ(msg, "Stream-Schreibfehler. File too large");
    EXPECT_EQ(ReadRaw(dir.File("f.dxf")), "old content");
    EXPECT_EQ(dir.Listing(), "f.dxf;");
  }
}

// A full disk: the save fails with the reason, the old file stays and no temporary file is left.
// The disk is a small file system of its own, mounted where only the child sees it (root only),
// and, for everyone, a flush that the disk refuses.
void SaveOnFullDiskInChild(const std::string& folder) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
    throw fw::Exception("<no mount>");
  const std::string path = folder + "/f.dxf";
  WriteRaw(path, "old content");
  std::string msg;
  try {
    fw::WriteFileAtomically(path, std::string(256 << 10, 'x'));
  } catch (const fw::Exception& e) {
    msg = e.Message();
  }
  const std::size_t left = std::distance(std::filesystem::directory_iterator(folder),
                                         std::filesystem::directory_iterator());
  if (ReadRaw(path) != "old content" || left != 1) msg += " <the folder changed>";
  throw fw::Exception(msg);
}

int FullDiskSync(int) {
  errno = ENOSPC;
  return -1;
}

TEST(AtomicWrite, FullDiskGivesTheReason) {
  TTempDir dir;
  std::filesystem::create_directory(dir.File("disk"));
  const std::string msg = RunInChild(SaveOnFullDiskInChild, dir.File("disk"), false);
  if (msg != "<no mount>") {
    EXPECT_EQ(msg, "Stream-Schreibfehler. No space left on device");
  }

  WriteRaw(dir.File("f.dxf"), "old content");
  const fw::TDiskCalls saved = fw::DiskCalls();
  fw::DiskCalls().Sync = FullDiskSync;
  const std::string flushed =
      ErrorText<fw::EWriteError>([&] { fw::WriteFileAtomically(dir.File("f.dxf"), "new"); });
  fw::DiskCalls() = saved;
  EXPECT_EQ(flushed, "Stream-Schreibfehler. No space left on device");
  EXPECT_EQ(ReadRaw(dir.File("f.dxf")), "old content");
  EXPECT_EQ(dir.Listing(), "disk;f.dxf;");
  if (msg == "<no mount>") GTEST_SKIP() << "no file system of its own to fill here (needs root)";
}

// Descriptors of this process on the file with this inode, which is in no folder any more.
int DescriptorsOnRemoved(ino_t inode) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    struct stat st;
    n += ::stat(entry.path().c_str(), &st) == 0 && st.st_ino == inode && st.st_nlink == 0;
  }
  return n;
}

// The replaced file is held over the rename and let go, a large one on a helper thread; it must
// be let go, with a claim on it and without. The helper takes its time on a busy machine: up to
// 20 s.
TEST(AtomicWrite, ReplacedFileIsLetGoAfterTheRename) {
  TTempDir dir;
  const std::string path = dir.File("f.dxf");
  struct TCase {
    std::size_t size;
    bool claimed;
  } cases[] = {{3, false}, {3, true}, {std::size_t{2} << 20, false}, {std::size_t{2} << 20, true}};
  for (const auto& [size, claimed] : cases) {
    SCOPED_TRACE(testing::Message()
                 << size << (claimed ? " bytes, claimed" : " bytes, not claimed"));
    WriteRaw(path, std::string(size, 'o'));
    fw::TFileClaim claim;
    if (claimed) fw::ReadFileBuffer(path, nullptr, &claim);
    int fd = ::open(path.c_str(), O_RDONLY);  // to see the old file go
    ASSERT_GE(fd, 0);
    struct stat old;
    ASSERT_EQ(::fstat(fd, &old), 0);
    fw::TAtomicFileWriter writer(path, claimed ? &claim : nullptr);
    writer.Write("new", 3);
    writer.Commit();
    EXPECT_EQ(ReadRaw(path), "new");
    int left = 0;
    for (int tries = 0; tries < 2000 && (left = DescriptorsOnRemoved(old.st_ino)) > 1; ++tries)
      ::usleep(10000);
    EXPECT_EQ(left, 1);  // only ours
    ::close(fd);
  }
}

}  // namespace

// What a replacement asks of the disk, in order: the new file's content must be on disk before
// the name points to it (a power cut after the rename would otherwise leave an empty or partial
// drawing), and the folder after it, so that the rename itself lasts.
struct TDiskEvent {
  std::string what;  // "sync file", "sync folder", "rename"
  ino_t inode;
  off_t size;
};
std::vector<TDiskEvent> gDiskEvents;

int RecordingSync(int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0)
    gDiskEvents.push_back(
        {S_ISDIR(st.st_mode) ? "sync folder" : "sync file", st.st_ino, st.st_size});
  return ::fsync(fd);
}
int RecordingRename(const char* from, const char* to) {
  struct stat st;
  if (::stat(from, &st) == 0) gDiskEvents.push_back({"rename", st.st_ino, st.st_size});
  return ::rename(from, to);
}
int RecordingExchange(const char* a, const char* b) {
  struct stat st;
  if (::stat(a, &st) == 0) gDiskEvents.push_back({"rename", st.st_ino, st.st_size});
  return fw::ExchangeNames(a, b);
}
// A file system that cannot swap names (the save renames over the old file then).
int NoExchange(const char*, const char*) {
  errno = EINVAL;
  return -1;
}

// A small file in one write, and a large one in pieces, whose writeback a helper thread starts
// while the rest is still being written.
TEST(AtomicWrite, NewFileIsOnDiskBeforeTheRenameAndTheFolderAfter) {
  TTempDir dir;
  struct TCase {
    std::size_t size, piece;
    int (*exchange)(const char*, const char*);
  } cases[] = {{100000, 100000, RecordingExchange},
               {(std::size_t{18} << 20) + 5, std::size_t{4} << 20, RecordingExchange},
               {100000, 100000, NoExchange}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.exchange == NoExchange ? ", no swap" : ""));
    WriteRaw(dir.File("f.dxf"), "old");
    std::string content(c.size, 'n');
    for (std::size_t i = 0; i < content.size(); i += 4096)
      content[i] = static_cast<char>('a' + i / 4096 % 26);
    const fw::TDiskCalls saved = fw::DiskCalls();
    fw::DiskCalls() = {RecordingSync, RecordingRename, c.exchange};
    gDiskEvents.clear();
    {
      fw::TAtomicFileWriter writer(dir.File("f.dxf"));
      for (std::size_t at = 0; at < content.size(); at += c.piece)
        writer.Write(content.data() + at, std::min(c.piece, content.size() - at));
      writer.Commit();
    }
    fw::DiskCalls() = saved;

    struct stat st;
    ASSERT_EQ(::stat(dir.File("f.dxf").c_str(), &st), 0);
    std::string order;
    for (const TDiskEvent& e : gDiskEvents) {
      if (e.what == "sync folder") order += "folder;";
      if (e.inode != st.st_ino) continue;
      if (e.what == "sync file")
        order += e.size == static_cast<off_t>(content.size()) ? "file;" : "part;";
      if (e.what == "rename") order += "rename;";
    }
    EXPECT_EQ(order, "file;rename;folder;");
    EXPECT_TRUE(ReadRaw(dir.File("f.dxf")) == content);
    EXPECT_EQ(dir.Listing(), "f.dxf;");
  }
}

namespace {

// The save's last steps fail: the failure is reported, the old file stays exactly as it was, and
// no temporary file is left. A swap of names that fails, a rename that fails where names cannot
// be swapped, and a close after the flush that reports what the flush did not (a network file
// system's deferred write error).
int FailingExchange(const char*, const char*) {
  errno = EIO;
  return -1;
}
int FailingRename(const char*, const char*) {
  errno = EACCES;
  return -1;
}
int FailingClose(int fd) {
  ::close(fd);
  errno = EIO;
  return -1;
}

TEST(AtomicWrite, FailingLastStepsAreReportedAndLeaveTheOldFile) {
  TTempDir dir;
  const std::string path = dir.File("f.dxf");
  const std::string cannotCreate = "Datei \"" + path + "\" kann nicht erstellt werden. ";
  struct TCase {
    const char* label;
    fw::TDiskCalls calls;
    std::string message;
  } cases[] = {
      {"swap fails", {::fsync, ::rename, FailingExchange}, cannotCreate + "Input/output error"},
      {"rename fails", {::fsync, FailingRename, NoExchange}, cannotCreate + "Permission denied"},
      {"close fails",
       {::fsync, ::rename, fw::ExchangeNames, FailingClose},
       "Stream-Schreibfehler. Input/output error"},
  };
  const fw::TDiskCalls saved = fw::DiskCalls();
  for (const TCase& c : cases) {
    for (bool claimed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.label << (claimed ? ", claimed" : ""));
      WriteRaw(path, "old content");
      fw::TFileClaim claim;
      if (claimed) fw::ReadFileBuffer(path, nullptr, &claim);
      fw::DiskCalls() = c.calls;
      const std::string msg = ErrorText([&] {
        fw::TAtomicFileWriter writer(path, claimed ? &claim : nullptr);
        writer.Write("new", 3);
        writer.Commit();
      });
      fw::DiskCalls() = saved;
      EXPECT_EQ(msg, c.message);
      EXPECT_EQ(ReadRaw(path), "old content");
      EXPECT_EQ(dir.Listing(), "f.dxf;");
    }
  }
}

// A save's leftover is removed only while the drawing's name holds a file: without one, the
// leftover may be the only copy there is. Then the newest complete one is put back, never a part.
TEST(AtomicWriteLeftovers, MissingDrawingComesBackFromItsNewestCompleteLeftover) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  const std::string partial = ".teil.dxf.4711.0.0000beef.tmp";
  const std::string older = ".teil.dxf.4712.3.0000cafe.neu";
  const std::string newer = ".teil.dxf.4713.0.0badf00d.neu";
  const std::string other = ".andere.dxf.4714.0.0000beef.neu";
  auto setUp = [&] {
    WriteRaw(dir.File(partial), "part of a save");
    WriteRaw(dir.File(older), "older save");
    WriteRaw(dir.File(newer), "newer save");
    WriteRaw(dir.File(other), "another drawing's");
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, dir.File(older).c_str(), times, 0);
    times[1].tv_sec += 1;
    ::utimensat(AT_FDCWD, dir.File(partial).c_str(), times, 0);
    ::utimensat(AT_FDCWD, dir.File(other).c_str(), times, 0);
    times[1].tv_sec += 1;
    ::utimensat(AT_FDCWD, dir.File(newer).c_str(), times, 0);
  };
  setUp();
  const std::string all = dir.Listing();
  // A writer for the missing name, once alone and once within a batch's sweep, touches none.
  for (bool inSweep : {false, true}) {
    SCOPED_TRACE(inSweep ? "within a sweep" : "alone");
    fw::TLeftoverSweep* sweep = inSweep ? new fw::TLeftoverSweep : nullptr;
    { fw::TAtomicFileWriter writer(path); }
    delete sweep;
    EXPECT_EQ(dir.Listing(), all);
  }
  EXPECT_TRUE(fw::RestoreInterruptedSave(path));
  EXPECT_EQ(ReadRaw(path), "newer save");
  // The name holds a file again: nothing more is put back, and the next save removes the rest.
  EXPECT_FALSE(fw::RestoreInterruptedSave(path));
  EXPECT_EQ(ReadRaw(path), "newer save");
  fw::WriteFileAtomically(path, "converted");
  EXPECT_EQ(dir.Listing(), other + ";teil.dxf;");

  // Only a part left: nothing to put back, and the part stays.
  ::unlink(path.c_str());
  WriteRaw(dir.File(partial), "part of a save");
  EXPECT_FALSE(fw::RestoreInterruptedSave(path));
  EXPECT_EQ(dir.Listing(), other + ";" + partial + ";");
  // Through a symbolic link: the file it points to comes back, the link stays.
  setUp();
  std::filesystem::create_symlink("teil.dxf", dir.File("link.dxf"));
  EXPECT_TRUE(fw::RestoreInterruptedSave(dir.File("link.dxf")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.dxf")));
  EXPECT_EQ(ReadRaw(dir.File("link.dxf")), "newer save");
}

}  // namespace
