/*
 * Runs whole-file reads and atomic file replacement against real temporary folders, comparing
 * content byte for byte and failures by their exact German message. The writer fills a temporary
 * file beside the target, and its commit gives that file the target's name. The write tests
 * therefore check content, permission bits and the folder listing, where a leftover would show.
 * Cases that hinge on permissions or a size limit run in a child process, so that the test program
 * keeps its own rights and limits. The last test swaps in recording sync and rename calls to check
 * their order.
 */
#include "framework/core/FileIO.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "tests/dxf/TempDir.h"
#include "tests/support/ErrorText.h"

namespace {

// The path stands bare here but in quotation marks in CreateMessage, so the two texts are not
// interchangeable. The system's own error wording follows after the full stop.
std::string OpenMessage(const std::string& path, const char* sys) {
  return "Datei " + path + " kann nicht geöffnet werden. " + sys;
}
std::string CreateMessage(const std::string& path, const char* sys) {
  return "Datei \"" + path + "\" kann nicht erstellt werden. " + sys;
}

// Drops the content that was read: only the text of the EFOpenError counts, so this is meant for
// paths whose read must fail.
std::string ReadMessage(const std::string& path) {
  return ErrorText<fw::EFOpenError>([&] { fw::ReadWholeFile(path); });
}

// st_mode also carries the file type: a regular file with mode 0640 reads 0100640, and the mask
// leaves the 0640 that the tests compare. stat follows symlinks, so a link yields the mode of its
// target.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// These three share one signature so that RunInChild can take them as its job; the parent then
// sees the outcome only as a message text.
void ReadInChild(const std::string& path) { fw::ReadWholeFile(path); }
void WriteInChild(const std::string& path) { fw::WriteFileAtomically(path, "new content\r\n"); }
void WriteBigInChild(const std::string& path) {
  fw::WriteFileAtomically(path, std::string(200000, 'x'));
}

TEST(ReadWholeFile, ReturnsEveryByteAsStored) {
  TTempDir dir;
  // The explicit length 9 is needed: built from the bare literal, the string would end at the NUL
  // after "a" and the test would miss embedded zeros.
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
  // Only a fixed label is looked for, because the values in this file change from one read to the
  // next.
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
  // The first path reports its real size, the second reports 0, which forces the buffer to grow.
  for (const std::string& path : {dir.File("big"), std::string("/proc/self/status")}) {
    std::string seen;
    int pieces = 0;
    fw::TFileBuffer buf = fw::ReadFileBuffer(path, [&](const char* piece, std::size_t size) {
      seen.append(piece, size);
      ++pieces;
    });
    // Compares with the buffer of the same call; a second read of /proc/self/status could differ.
    // The random bytes of the big file are checked separately after the loop.
    EXPECT_EQ(seen, std::string(buf.Data(), buf.Size())) << path;
    EXPECT_GT(pieces, 0) << path;
  }
  EXPECT_EQ(fw::ReadWholeFile(dir.File("big")), bytes);
  WriteRaw(dir.File("empty"), "");
  int calls = 0;
  EXPECT_EQ(fw::ReadFileBuffer(dir.File("empty"), [&](const char*, std::size_t) { ++calls; }).Size(), 0u);
  EXPECT_EQ(calls, 0);
}

TEST(ReadWholeFile, MissingFileAndDirectoryCannotBeOpened) {
  TTempDir dir;
  EXPECT_EQ(ReadMessage(dir.File("nope.dxf")),
            OpenMessage(dir.File("nope.dxf"), "No such file or directory"));
  // On Linux a read-only open() of a directory succeeds, yet the reader must report it as a file
  // that cannot be opened.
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
  // New files start from 0666, and 0666 without the bits of 027 is 0640, the mode expected below.
  // The umask belongs to the whole process, so it is put back right after the write.
  mode_t old = ::umask(027);
  fw::WriteFileAtomically(dir.File("new.dxf"), "0\r\nEOF\r\n");
  ::umask(old);
  EXPECT_EQ(ReadRaw(dir.File("new.dxf")), "0\r\nEOF\r\n");
  EXPECT_EQ(ModeOf(dir.File("new.dxf")), 0640u);
  EXPECT_EQ(dir.Listing(), "new.dxf;");
}

TEST(AtomicWrite, ReplacementKeepsPermissionBits) {
  TTempDir dir;
  // 0664 and 0751 differ from what a new file gets under the common umask 022 (0644), so the mode
  // must be carried over from the old file.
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
  // A relative link is resolved from the folder that holds it, not from the working directory.
  std::filesystem::create_symlink("sub/real.dxf", dir.File("inner"));  // relative
  std::filesystem::create_symlink(dir.File("inner"), dir.File("outer"));  // absolute
  fw::TAtomicFileWriter writer(dir.File("outer"));
  // The chain is resolved before the commit. Renaming onto "outer" itself would replace the link
  // and leave real.dxf old.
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
    // Rebuilds the temporary name from its path: a path ending in "/.fXY" gives ".fXY;f;". This
    // pins the file to the target's own folder, where a rename stays within one file system.
    EXPECT_EQ(dir.Listing(), ".f" + writer.TempPath().substr(writer.TempPath().rfind("/.f") + 3) + ";f;");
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
  // A link may be created before its target exists, so the two can point at each other and never
  // resolve.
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
  ::chmod(dir.File("ro").c_str(), 0555);
  std::string msg = RunInChild(WriteInChild, dir.File("ro/f.dxf"), ::geteuid() == 0);
  if (msg == "<no setuid>") GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(msg, CreateMessage(dir.File("ro/f.dxf"), "Permission denied"));
  EXPECT_EQ(ReadRaw(dir.File("ro/f.dxf")), "old");
  // One entry means that f.dxf stands alone, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("ro")),
                          std::filesystem::directory_iterator()),
            1);
}

// A rename needs write permission on the folder, not on the file it replaces. The folder here is
// writable, so the refusal has to come from the writer looking at the target's own permissions.
TEST(AtomicWrite, ReadOnlyFileIsNotReplaced) {
  TTempDir dir;
  // A folder the unprivileged child may write, holding a file it owns but made read-only.
  std::filesystem::create_directory(dir.File("own"));
  WriteRaw(dir.File("own/f.dxf"), "old");
  // Under root both would belong to root, and the child would fail on the folder instead of on the
  // read-only file. Without root the current user owns them already.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.File("own").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(dir.File("own/f.dxf").c_str(), 65534, 65534), 0);
  }
  ::chmod(dir.File("own/f.dxf").c_str(), 0444);
  std::string msg = RunInChild(WriteInChild, dir.File("own/f.dxf"), ::geteuid() == 0);
  if (msg == "<no setuid>") GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(msg, CreateMessage(dir.File("own/f.dxf"), "Permission denied"));
  EXPECT_EQ(ReadRaw(dir.File("own/f.dxf")), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("own")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(AtomicWrite, WriteFailingPartWayKeepsOldContentAndLeavesNoTempFile) {
  TTempDir dir;
  WriteRaw(dir.File("f.dxf"), "old content");
  // A file size limit far below the data makes write stop with EFBIG part-way.
  std::string msg = RunInChild(WriteBigInChild, dir.File("f.dxf"), false, 4096);
  // The file was created and then failed while being filled, so the error is the stream's write
  // error and not a CreateMessage.
  EXPECT_EQ(msg, "Stream-Schreibfehler");
  EXPECT_EQ(ReadRaw(dir.File("f.dxf")), "old content");
  EXPECT_EQ(dir.Listing(), "f.dxf;");
}

}  // namespace

// What a replacement asks of the disk, in order: the new file's content must be on disk before
// the name points to it (a power cut after the rename would otherwise leave an empty or partial
// drawing), and the folder after it, so that the rename itself lasts.
struct TDiskEvent {
  std::string what;  // "sync file", "sync folder", "rename"
  // Ties events to a file across the rename, which changes the name but keeps the inode.
  ino_t inode;
  // Size at the moment of the call, which shows whether all content had been written by then.
  off_t size;
};
std::vector<TDiskEvent> gDiskEvents;

// Notes the call before making it and still runs the real fsync, whose result goes back to the
// writer unchanged.
int RecordingSync(int fd) {
  struct stat st;
  if (::fstat(fd, &st) == 0)
    gDiskEvents.push_back({S_ISDIR(st.st_mode) ? "sync folder" : "sync file", st.st_ino, st.st_size});
  return ::fsync(fd);
}
// The stat must come first, since after the rename the old name no longer exists.
int RecordingRename(const char* from, const char* to) {
  struct stat st;
  if (::stat(from, &st) == 0) gDiskEvents.push_back({"rename", st.st_ino, st.st_size});
  return ::rename(from, to);
}

TEST(AtomicWrite, NewFileIsOnDiskBeforeTheRenameAndTheFolderAfter) {
  TTempDir dir;
  WriteRaw(dir.File("f.dxf"), "old");
  // A copy, not a reference: the next line overwrites the table that DiskCalls() refers to, and
  // the originals are put back from here after the write.
  const fw::TDiskCalls saved = fw::DiskCalls();
  fw::DiskCalls() = {RecordingSync, RecordingRename};
  gDiskEvents.clear();
  const std::string content(100000, 'n');
  fw::WriteFileAtomically(dir.File("f.dxf"), content);
  fw::DiskCalls() = saved;

  struct stat st;
  // Taken after the rename, so this is the inode the temporary file had, and the recorded events
  // can be matched to it.
  ASSERT_EQ(::stat(dir.File("f.dxf").c_str(), &st), 0);
  std::string order;
  for (const TDiskEvent& e : gDiskEvents) {
    // Stands before the inode filter because the folder has an inode of its own and would be
    // skipped.
    if (e.what == "sync folder") order += "folder;";
    if (e.inode != st.st_ino) continue;
    // A sync that ran before all 100000 bytes were in the file adds "part;" and so breaks the
    // expected order.
    if (e.what == "sync file") order += e.size == static_cast<off_t>(content.size()) ? "file;" : "part;";
    if (e.what == "rename") order += "rename;";
  }
  EXPECT_EQ(order, "file;rename;folder;");
  EXPECT_EQ(ReadRaw(dir.File("f.dxf")), content);
}
