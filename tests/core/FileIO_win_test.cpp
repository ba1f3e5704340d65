// The Windows file I/O: whole-file reads and the durable in-place save, with Win32 paths (drive
// letters, "\", UTF-16 names, paths beyond MAX_PATH) and the system's German error texts.
#include "framework/core/FileIO.h"
#include "framework/core/FileIOSeams.h"

#include <windows.h>
#include <aclapi.h>
#include <io.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "framework/core/Win32Text_win.h"
#include "tests/core/TempDir.h"
#include "tests/support/ErrorText.h"

namespace {

using fw::win32::ErrorText;

std::string OpenMessage(const std::string& path, DWORD err) {
  return "Datei " + path + " kann nicht geöffnet werden. " + ErrorText(err);
}
std::string CreateMessage(const std::string& path, DWORD err) {
  return "Datei \"" + path + "\" kann nicht erstellt werden. " + ErrorText(err);
}
std::string ReadMessage(const std::string& path) {
  return ::ErrorText<fw::EFOpenError>([&] { fw::ReadWholeFile(path); });
}
std::string SaveMessage(const std::string& path, const std::string& data) {
  return ::ErrorText<fw::EStreamError>([&] { fw::WriteFileAtomically(path, data); });
}

std::wstring Wide(const std::string& s) { return *fw::win32::Utf8ToWide(s); }

bool UnderWine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The temporary folder with "\" separators, as Windows programs write paths.
std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

TEST(Win32ErrorText, IsTheSystemsGermanTextWithoutLineBreak) {
  const std::string text = ErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  // Wine has German message tables; a Windows without them gives its own language instead.
  if (UnderWine()) {
    EXPECT_EQ(text, "Datei nicht gefunden.");
    EXPECT_EQ(ErrorText(ERROR_ACCESS_DENIED), "Zugriff verweigert.");
  }
  EXPECT_EQ(ErrorText(0x2000FFFF), "Unbekannter Fehler 536936447");
}

TEST(ReadWholeFile, ReturnsEveryByteOfFilesNamedEveryWindowsWay) {
  TTempDir dir;
  const std::string bytes("a\0b\r\nc\n\r\xff\x1a", 10);
  const std::string names[] = {dir.File("plain.dxf"), Backslashed(dir.File("back.dxf")),
                               dir.File("Zeichnung Größe €.dxf"),
                               dir.File("\xE6\x97\xA5\xE6\x9C\xAC.dxf")};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    WriteRaw(name, bytes);
    EXPECT_EQ(fw::ReadWholeFile(name), bytes);
    // The name reached the file system as UTF-16, not in the ANSI code page.
    EXPECT_NE(::GetFileAttributesW(Wide(name).c_str()), INVALID_FILE_ATTRIBUTES);
  }
  WriteRaw(dir.File("empty"), "");
  EXPECT_EQ(fw::ReadWholeFile(dir.File("empty")), "");
}

TEST(ReadWholeFile, ObserverSeesEveryByteOnceInOrder) {
  TTempDir dir;
  std::string bytes;
  for (int i = 0; i < 3 * 512 * 1024 + 77; ++i) bytes += static_cast<char>('a' + i % 23);
  WriteRaw(dir.File("big"), bytes);
  std::string seen;
  int pieces = 0;
  fw::TFileBuffer buf = fw::ReadFileBuffer(dir.File("big"), [&](const char* p, std::size_t n) {
    seen.append(p, n);
    ++pieces;
  });
  EXPECT_EQ(std::string(buf.Data(), buf.Size()), bytes);
  EXPECT_EQ(seen, bytes);
  EXPECT_GE(pieces, 4);
}

// The positional read of a file read in parts, counted, and on its first call rewriting the
// file, as another program writing the drawing while we read it.
struct TCountingRead {
  static inline std::mutex Lock;
  static inline std::string Path, Content;
  static inline bool Rewrite = false;
  static inline int Calls = 0;
  static long long ReadAt(void* file, char* data, std::size_t size, long long offset) {
    {
      std::lock_guard<std::mutex> hold(Lock);
      ++Calls;
      if (Rewrite) {
        Rewrite = false;
        HANDLE w = ::CreateFileW(Wide(Path).c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 TRUNCATE_EXISTING, 0, nullptr);
        DWORD n = 0;
        if (w == INVALID_HANDLE_VALUE ||
            (!Content.empty() &&
             (!::WriteFile(w, Content.data(), static_cast<DWORD>(Content.size()), &n, nullptr) ||
              n != Content.size())))
          ADD_FAILURE() << "could not rewrite " << Path;
        if (w != INVALID_HANDLE_VALUE) ::CloseHandle(w);
      }
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    DWORD n = 0;
    if (::ReadFile(file, data, static_cast<DWORD>(size), &n, &at)) return n;
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
};

// Read in parts on several threads, with a claim or without: every byte in its place. A file
// that shrinks or grows while its parts are read is read again whole.
TEST(ReadWholeFile, ReadInPartsOnSeveralThreads) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  auto bytes = [](std::size_t n, char first) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
    return s;
  };
  fw::TReadCalls& calls = fw::ReadCalls();
  const fw::TReadCalls plain = calls;
  calls.ReadAt = TCountingRead::ReadAt;
  TCountingRead::Path = path;
  for (const bool claimed : {false, true}) {
    SCOPED_TRACE(claimed ? "claimed" : "not claimed");
    const std::string content = bytes((std::size_t{1} << 20) + 77, 'a');
    WriteRaw(path, content);
    TCountingRead::Calls = 0;
    fw::TFileClaim claim;
    const fw::TFileBuffer buffer = fw::ReadFileBuffer(path, claimed ? &claim : nullptr, 4, 1);
    EXPECT_GT(TCountingRead::Calls, 4);  // in parts indeed
    EXPECT_TRUE(std::string(buffer.Data(), buffer.Size()) == content);
    EXPECT_EQ(claim.Holds(), claimed);
  }
  const struct {
    const char* name;
    std::size_t after;
  } cases[] = {
      {"shrinks", 20000}, {"shrinks to nothing", 0}, {"grows", 100000}, {"grows by a byte", 65537}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw(path, bytes(65536, 'a'));
    TCountingRead::Content = bytes(c.after, 'A');
    TCountingRead::Rewrite = true;
    std::string got;
    const std::string error = ::ErrorText([&] {
      const fw::TFileBuffer buffer = fw::ReadFileBuffer(path, nullptr, 4, 1);
      got.assign(buffer.Data(), buffer.Size());
    });
    EXPECT_FALSE(TCountingRead::Rewrite);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(got == TCountingRead::Content);
  }
  calls = plain;
}

TEST(ReadWholeFile, FailuresRaiseCannotOpenWithTheSystemsText) {
  TTempDir dir;
  EXPECT_EQ(ReadMessage(dir.File("fehlt.dxf")),
            OpenMessage(dir.File("fehlt.dxf"), ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ReadMessage(dir.File("kein\\ordner.dxf")),
            OpenMessage(dir.File("kein\\ordner.dxf"), ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(ReadMessage(dir.Path()), OpenMessage(dir.Path(), ERROR_ACCESS_DENIED));
  // A name that is not UTF-8 spells no file name; it must not be guessed at.
  const std::string latin1 = dir.File(
      "Gr\xF6\xDF"
      "e.dxf");
  EXPECT_EQ(ReadMessage(latin1), OpenMessage(latin1, ERROR_NO_UNICODE_TRANSLATION));
}

TEST(ReadWholeFile, FileHeldOpenForWritingByAnotherProgramIsRead) {
  TTempDir dir;
  WriteRaw(dir.File("f.dxf"), "0\r\nEOF\r\n");
  HANDLE other =
      ::CreateFileW(Wide(dir.File("f.dxf")).c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fw::ReadWholeFile(dir.File("f.dxf")), "0\r\nEOF\r\n");
  ::CloseHandle(other);
}

TEST(WriteFileAtomically, CreatesAndReplacesLeavingNoTemporaryFile) {
  TTempDir dir;
  const std::string names[] = {dir.File("neu.dxf"), Backslashed(dir.File("Größe.dxf"))};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    fw::WriteFileAtomically(name, "first\r\n");
    EXPECT_EQ(ReadRaw(name), "first\r\n");
    fw::WriteFileAtomically(name, std::string("second\0\r\n", 9));
    EXPECT_EQ(ReadRaw(name), std::string("second\0\r\n", 9));
    fw::WriteFileAtomically(name, "");
    EXPECT_EQ(ReadRaw(name), "");
  }
  EXPECT_EQ(dir.Listing(), "Größe.dxf;neu.dxf;");
}

// A drawing named by its bare file name, in the current folder (a command line typed there):
// read and saved in place like any other, created and replaced.
TEST(WriteFileAtomically, BareFileNameInTheCurrentFolderIsSavedInPlace) {
  TTempDir dir;
  wchar_t before[MAX_PATH];
  ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, before), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(Wide(dir.Path()).c_str()));
  std::string failure;
  try {
    fw::WriteFileAtomically("teil.dxf", "first\r\n");
    fw::WriteFileAtomically("teil.dxf", "second\r\n");
  } catch (const std::exception& e) {
    failure = e.what();
  }
  ::SetCurrentDirectoryW(before);
  EXPECT_EQ(failure, "");
  EXPECT_EQ(ReadRaw(dir.File("teil.dxf")), "second\r\n");
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
}

// The new file is flushed with all its bytes before it replaces the drawing: a power cut after
// the replacement must not leave a partial file under the old name.
std::string gDiskOrder;
fw::TDiskCalls gRealDiskCalls;

int WatchedFlush(fw::TSystemFile file) {
  LARGE_INTEGER size{};
  ::GetFileSizeEx(file, &size);
  gDiskOrder += "flush " + std::to_string(size.QuadPart) + ";";
  return gRealDiskCalls.Sync(file);
}
int WatchedReplace(const char* from, const char* to) {
  gDiskOrder += "replace;";
  return gRealDiskCalls.Rename(from, to);
}

TEST(WriteFileAtomically, NewFileIsFlushedWholeBeforeItReplacesTheOld) {
  TTempDir dir;
  const std::string name = dir.File("f.dxf");
  WriteRaw(name, "old");
  const std::string content((std::size_t{6} << 20) + 7, 'n');
  gRealDiskCalls = fw::DiskCalls();
  fw::DiskCalls() = {WatchedFlush, WatchedReplace};
  gDiskOrder.clear();
  {
    fw::TAtomicFileWriter writer(name);
    for (std::size_t at = 0; at < content.size(); at += std::size_t{4} << 20)
      writer.Write(content.data() + at, std::min(std::size_t{4} << 20, content.size() - at));
    writer.Commit();
  }
  fw::DiskCalls() = gRealDiskCalls;
  EXPECT_EQ(gDiskOrder, "flush " + std::to_string(content.size()) + ";replace;");
  EXPECT_TRUE(ReadRaw(name) == content);
  EXPECT_EQ(dir.Listing(), "f.dxf;");
}

TEST(WriteFileAtomically, PathsLongerThanMaxPathWork) {
  TTempDir dir;
  std::string folder = dir.Path();
  for (int i = 0; i < 3; ++i) {
    folder += "\\" + std::string(100, static_cast<char>('a' + i));
    ASSERT_TRUE(::CreateDirectoryW(fw::win32::LongPathForm(Wide(folder)).c_str(), nullptr))
        << folder;
  }
  const std::string file = folder + "\\teil.dxf";
  ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));
  fw::WriteFileAtomically(file, "0\r\nEOF\r\n");
  fw::WriteFileAtomically(file, "0\r\nEOF2\r\n");
  EXPECT_EQ(fw::ReadWholeFile(file), "0\r\nEOF2\r\n");
}

TEST(WriteFileAtomically, ReplacementKeepsTheOldFilesAttributes) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "old");
  ASSERT_TRUE(::SetFileAttributesW(Wide(name).c_str(), FILE_ATTRIBUTE_HIDDEN));
  fw::WriteFileAtomically(name, "new");
  EXPECT_EQ(ReadRaw(name), "new");
  const DWORD attributes = ::GetFileAttributesW(Wide(name).c_str());
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << std::hex << attributes;
}

// Every failure leaves the old file exactly as it was, and no temporary file beside it.
TEST(WriteFileAtomically, FailuresKeepTheOldFileAndRaiseCannotCreate) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "old");

  ASSERT_TRUE(::SetFileAttributesW(Wide(name).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(SaveMessage(name, "new"),
            "Datei \"" + name + "\" kann nicht erstellt werden. Die Datei ist schreibgeschützt")
      << "read-only file";
  ASSERT_TRUE(::SetFileAttributesW(Wide(name).c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ReadRaw(name), "old");

  EXPECT_EQ(SaveMessage(dir.Path(), "new"), CreateMessage(dir.Path(), ERROR_ACCESS_DENIED))
      << "a folder";
  const std::string noFolder = dir.File("kein\\teil.dxf");
  EXPECT_EQ(SaveMessage(noFolder, "new"), CreateMessage(noFolder, ERROR_PATH_NOT_FOUND));
  const std::string latin1 = dir.File(
      "Gr\xF6\xDF"
      "e.dxf");
  EXPECT_EQ(SaveMessage(latin1, "new"), CreateMessage(latin1, ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(SaveMessage("", "new"), CreateMessage("", ERROR_PATH_NOT_FOUND));

  // Another program holds the file open without letting it be replaced.
  HANDLE other = ::CreateFileW(Wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  const std::string held = SaveMessage(name, "new");
  ::CloseHandle(other);
  EXPECT_TRUE(held.starts_with("Datei \"" + name + "\" kann nicht erstellt werden. ")) << held;
  EXPECT_EQ(ReadRaw(name), "old");
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
}

// A name without its folder, as a user in that folder gives it, replaces and creates like any
// other; so does one relative to the current folder.
TEST(WriteFileAtomically, NamesWithoutTheirFolder) {
  TTempDir dir;
  ASSERT_TRUE(::CreateDirectoryW(Wide(dir.File("unter")).c_str(), nullptr));
  wchar_t before[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, before), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(Wide(dir.Path()).c_str()));
  WriteRaw(dir.File("teil.dxf"), "old");
  WriteRaw(dir.File("unter/zwei.dxf"), "old");
  const std::string bare = SaveMessage("teil.dxf", "new");
  const std::string created = SaveMessage("neu.dxf", "new");
  const std::string below = SaveMessage("unter/zwei.dxf", "new");
  ::SetCurrentDirectoryW(before);
  EXPECT_EQ(bare, "");
  EXPECT_EQ(created, "");
  EXPECT_EQ(below, "");
  for (const char* name : {"teil.dxf", "neu.dxf", "unter/zwei.dxf"})
    EXPECT_EQ(ReadRaw(dir.File(name)), "new") << name;
  EXPECT_EQ(dir.Listing(), "neu.dxf;teil.dxf;unter;");
}

// A flush that fails says why (a full disk), and the old file stays.
int FullDiskFlush(fw::TSystemFile) {
  ::SetLastError(ERROR_DISK_FULL);
  return -1;
}

TEST(WriteFileAtomically, FailedFlushGivesTheSystemsReason) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "old");
  const fw::TDiskCalls saved = fw::DiskCalls();
  fw::DiskCalls().Sync = FullDiskFlush;
  const std::string msg = SaveMessage(name, "new");
  fw::DiskCalls() = saved;
  EXPECT_EQ(msg, "Stream-Schreibfehler. " + ErrorText(ERROR_DISK_FULL));
  EXPECT_EQ(ReadRaw(name), "old");
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
}

TEST(TAtomicFileWriter, NothingChangesUntilCommitAndAnAbandonedWriterLeavesNoTrace) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "old");
  {
    fw::TAtomicFileWriter writer(name);
    writer.Write("new", 3);
    EXPECT_EQ(ReadRaw(name), "old");
    EXPECT_NE(dir.Listing(), "teil.dxf;") << "the new content goes to a file of its own";
    // Beside the target, and closed to others until it is in place.
    EXPECT_EQ(writer.TempPath().rfind(dir.Path(), 0), 0u) << writer.TempPath();
    EXPECT_NE(::GetFileAttributesW(Wide(writer.TempPath()).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadRaw(writer.TempPath()), "<missing>");
  }
  EXPECT_EQ(ReadRaw(name), "old");
  EXPECT_EQ(dir.Listing(), "teil.dxf;");

  fw::TAtomicFileWriter writer(name);
  writer.Write("new", 3);
  writer.Commit();
  EXPECT_EQ(ReadRaw(name), "new");
  EXPECT_EQ(::ErrorText<fw::EWriteError>([&] { writer.Commit(); }), "Stream-Schreibfehler");
  EXPECT_EQ(::ErrorText<fw::EWriteError>([&] { writer.Write("x", 1); }), "Stream-Schreibfehler");
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
}

}  // namespace

namespace {

// ---- the claim: the file as it was read, checked before it is replaced ----

TEST(FileClaim, FileOpenForWritingElsewhereIsNotReadWithAClaim) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "0\r\nEOF\r\n");
  HANDLE writer =
      ::CreateFileW(Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  fw::TFileClaim claim;
  EXPECT_EQ(::ErrorText<fw::EFileInUseError>([&] { fw::ReadFileBuffer(name, nullptr, &claim); }),
            "Die Datei " + name + " wird gerade von einem anderen Programm geschrieben");
  EXPECT_FALSE(claim.Holds());
  // Without a claim the read goes ahead, as on Linux.
  EXPECT_EQ(fw::ReadWholeFile(name), "0\r\nEOF\r\n");
  ::CloseHandle(writer);
  fw::ReadFileBuffer(name, nullptr, &claim);
  EXPECT_TRUE(claim.Holds());
  EXPECT_EQ(claim.Path(), name);
  EXPECT_FALSE(claim.HasLease());
}

// Sets the file's last write time far back, so that a later write shows in the time as well.
void Backdate(const std::string& name) {
  FILETIME old{};
  old.dwHighDateTime = 0x01d00000;
  HANDLE h = ::CreateFileW(Wide(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ::SetFileTime(h, nullptr, nullptr, &old);
  ::CloseHandle(h);
}

TEST(FileClaim, ReplacingAFileChangedSinceTheReadIsRefusedAndTheChangeStays) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  struct Change {
    const char* label;
    void (*apply)(const std::string& name);
  };
  const Change changes[] = {
      {"written with the same length", [](const std::string& n) { WriteRaw(n, "other"); }},
      {"written longer", [](const std::string& n) { WriteRaw(n, "other, longer"); }},
      {"replaced by another file",
       [](const std::string& n) {
         WriteRaw(n + ".neu", "first");
         ::MoveFileExW(Wide(n + ".neu").c_str(), Wide(n).c_str(), MOVEFILE_REPLACE_EXISTING);
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.label);
    WriteRaw(name, "first");
    Backdate(name);
    fw::TFileClaim claim;
    fw::ReadFileBuffer(name, nullptr, &claim);
    c.apply(name);
    const std::string changed = ReadRaw(name);
    fw::TAtomicFileWriter writer(name, &claim);
    writer.Write("mine", 4);
    EXPECT_EQ(::ErrorText<fw::EFileInUseError>([&] { writer.Commit(); }),
              "Die Datei " + name + " wurde während der Umwandlung geändert");
    EXPECT_EQ(ReadRaw(name), changed);
  }
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
}

TEST(FileClaim, AfterASaveTheClaimIsOnTheNewFile) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "first");
  fw::TFileClaim claim;
  fw::ReadFileBuffer(name, nullptr, &claim);
  for (const std::string content : {"second", "third, longer"}) {
    fw::TAtomicFileWriter writer(name, &claim);
    writer.Write(content.data(), content.size());
    writer.Commit();
    EXPECT_EQ(ReadRaw(name), content);
    EXPECT_TRUE(claim.Holds());
  }
}

// ---- temporary files: writers that died leave theirs, the next writer removes them ----

TEST(WriteFileAtomically, RemovesWhatDeadWritersLeftButNotALiveWritersFile) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "old");
  WriteRaw(dir.File(".teil.dxf.4711.0.0000beef.tmp"), "left by a writer that died");
  WriteRaw(dir.File(".teil.dxf.notes.tmp"), "not a writer's file");
  WriteRaw(dir.File(".andere.dxf.4711.0.0000beef.tmp"), "another target's");
  fw::TAtomicFileWriter live(name);
  live.Write("x", 1);
  fw::WriteFileAtomically(name, "new");
  EXPECT_EQ(ReadRaw(name), "new");
  const std::string livePath = live.TempPath();
  std::vector<std::string> expected = {".andere.dxf.4711.0.0000beef.tmp", ".teil.dxf.notes.tmp",
                                       livePath.substr(livePath.find_last_of("\\/") + 1),
                                       "teil.dxf"};
  std::sort(expected.begin(), expected.end());
  std::string listing;
  for (const auto& e : expected) listing += e + ";";
  EXPECT_EQ(dir.Listing(), listing);
}

TEST(WriteFileAtomically, LongestNamesStillGetATemporaryFileBesideThem) {
  TTempDir dir;
  // 255 units, the most a name may have (in ASCII, so that Wine's Linux file system, which counts
  // bytes, takes it too).
  const std::string longName = std::string(251, 'a') + ".dxf";
  ASSERT_EQ(Wide(longName).size(), 255u);
  const std::string name = dir.File(longName);
  fw::WriteFileAtomically(name, "first");
  fw::WriteFileAtomically(name, "second");
  EXPECT_EQ(ReadRaw(name), "second");
  EXPECT_EQ(dir.Listing(), longName + ";");
}

// A name that long is cut in the temporary name; its dead writers' leftovers are still known as
// the target's: removed by the next save while the name holds a file, put back when it holds none.
TEST(WriteFileAtomically, LeftoversOfTheLongestNamesAreRemovedAndPutBack) {
  TTempDir dir;
  const std::string longName = std::string(251, 'a') + ".dxf";
  const std::string name = dir.File(longName);
  // As a writer names them: the whole within 255 units, the name cut to make room.
  const std::string partial = "." + longName.substr(0, 234) + ".4711.0.0000beef.tmp";
  const std::string complete = "." + longName.substr(0, 234) + ".4711.1.0000cafe.neu";
  ASSERT_EQ(Wide(partial).size(), 255u);
  WriteRaw(name, "old");
  WriteRaw(dir.File(partial), "part of a save");
  fw::WriteFileAtomically(name, "new");
  EXPECT_EQ(dir.Listing(), longName + ";");
  ASSERT_TRUE(::DeleteFileW(fw::win32::LongPathForm(Wide(name)).c_str()));
  WriteRaw(dir.File(complete), "complete save");
  EXPECT_TRUE(fw::RestoreInterruptedSave(name));
  EXPECT_EQ(ReadRaw(name), "complete save");
  EXPECT_EQ(dir.Listing(), longName + ";");
}

}  // namespace

namespace {

// ---- the last steps of a save: failures reported, the old file kept; what the new file keeps ----

int DeniedReplace(const char*, const char*) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  return -1;
}
// A network folder that reports a deferred write error only when the file is closed.
int FailingClose(fw::TSystemFile file) {
  ::CloseHandle(file);
  ::SetLastError(ERROR_NETNAME_DELETED);
  return -1;
}

TEST(WriteFileAtomically, FailingLastStepsAreReportedAndLeaveTheOldFile) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  struct TCase {
    const char* label;
    fw::TDiskCalls calls;
    std::string message;
  };
  const fw::TDiskCalls real = fw::DiskCalls();
  const TCase cases[] = {
      {"replace fails", {real.Sync, DeniedReplace}, CreateMessage(name, ERROR_ACCESS_DENIED)},
      {"close fails",
       {real.Sync, real.Rename, real.Exchange, FailingClose},
       "Stream-Schreibfehler. " + ErrorText(ERROR_NETNAME_DELETED)},
  };
  for (const TCase& c : cases) {
    for (bool claimed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.label << (claimed ? ", claimed" : ""));
      WriteRaw(name, "old content");
      fw::TFileClaim claim;
      if (claimed) fw::ReadFileBuffer(name, nullptr, &claim);
      fw::DiskCalls() = c.calls;
      const std::string msg = ::ErrorText([&] {
        fw::TAtomicFileWriter writer(name, claimed ? &claim : nullptr);
        writer.Write("new", 3);
        writer.Commit();
      });
      fw::DiskCalls() = real;
      EXPECT_EQ(msg, c.message);
      EXPECT_EQ(ReadRaw(name), "old content");
      EXPECT_EQ(dir.Listing(), "teil.dxf;");
    }
  }
}

// The access list as text (SDDL), "" where it cannot be read.
std::string AccessList(const std::string& name) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  PACL dacl = nullptr;
  if (::GetNamedSecurityInfoW(Wide(name).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
    return "";
  LPWSTR text = nullptr;
  std::string result;
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(
          sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    result = fw::win32::WideToUtf8(text);
    ::LocalFree(text);
  }
  ::LocalFree(sd);
  return result;
}

FILETIME CreationTime(const std::string& name) {
  FILETIME created{};
  HANDLE h = ::CreateFileW(Wide(name).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    ::GetFileTime(h, &created, nullptr, nullptr);
    ::CloseHandle(h);
  }
  return created;
}

// The new file has the old one's access list (one of its own, not the folder's) and creation
// time the moment it takes the name: the rename keeps what the file has.
TEST(WriteFileAtomically, ReplacementKeepsTheOldFilesAccessListAndCreationTime) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  WriteRaw(name, "old");
  // Only the file's owner: protected from what the folder passes on.
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;FA;;;OW)", SDDL_REVISION_1, &wanted, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted));
  const DWORD set =
      ::SetNamedSecurityInfoW(const_cast<wchar_t*>(Wide(name).c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, dacl, nullptr);
  ::LocalFree(wanted);
  ASSERT_EQ(set, static_cast<DWORD>(ERROR_SUCCESS));
  Backdate(name);
  FILETIME old = {0x12345678, 0x01c00000};
  HANDLE h = ::CreateFileW(Wide(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ::SetFileTime(h, &old, nullptr, nullptr);
  ::CloseHandle(h);
  const std::string before = AccessList(name);
  // Wine on a file system without extended attributes keeps no access lists: it shows one made
  // from the permission bits, the same for every file.
  if (!before.starts_with("D:P"))
    GTEST_SKIP() << "the file system keeps no access list: " << before;
  fw::WriteFileAtomically(name, "new");
  EXPECT_EQ(ReadRaw(name), "new");
  EXPECT_EQ(AccessList(name), before);
  // Wine keeps no creation time of its own on a Linux file system (it cannot be set there).
  if (!UnderWine()) {
    const FILETIME created = CreationTime(name);
    EXPECT_EQ(created.dwHighDateTime, old.dwHighDateTime);
    EXPECT_EQ(created.dwLowDateTime, old.dwLowDateTime);
  }
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
}

// A leftover is deleted only while the drawing's name holds a file; without one the newest
// complete leftover comes back, never a part of a save.
TEST(WriteFileAtomically, MissingDrawingComesBackFromItsNewestCompleteLeftover) {
  TTempDir dir;
  const std::string name = dir.File("teil.dxf");
  const std::string partial = ".teil.dxf.4711.0.0000beef.tmp";
  const std::string older = ".teil.dxf.4712.3.0000cafe.neu";
  const std::string newer = ".teil.dxf.4713.0.0badf00d.neu";
  WriteRaw(dir.File(newer), "newer save");
  WriteRaw(dir.File(partial), "part of a save");
  WriteRaw(dir.File(older), "older save");
  Backdate(dir.File(older));
  const std::string all = dir.Listing();
  for (bool inSweep : {false, true}) {
    SCOPED_TRACE(inSweep ? "within a sweep" : "alone");
    fw::TLeftoverSweep* sweep = inSweep ? new fw::TLeftoverSweep : nullptr;
    { fw::TAtomicFileWriter writer(name); }
    delete sweep;
    EXPECT_EQ(dir.Listing(), all);
  }
  EXPECT_TRUE(fw::RestoreInterruptedSave(name));
  EXPECT_EQ(ReadRaw(name), "newer save");
  EXPECT_FALSE(fw::RestoreInterruptedSave(name));
  fw::WriteFileAtomically(name, "converted");
  EXPECT_EQ(dir.Listing(), "teil.dxf;");
  EXPECT_EQ(ReadRaw(name), "converted");
}

}  // namespace
