// The byte streams: what Read and Write deliver at the end of the data, the all-or-error forms,
// seeking, and the file stream's errors.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Win32Text_win.h"
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/core/Errors.h"
#include "framework/core/Stream.h"
#include "tests/support/ErrorText.h"

namespace {

// The system's texts for a missing file and a missing folder.
#ifdef _WIN32
const std::string kNoSuchFile = fw::win32::ErrorText(ERROR_FILE_NOT_FOUND);
const std::string kNoSuchFolder = fw::win32::ErrorText(ERROR_PATH_NOT_FOUND);
#else
const std::string kNoSuchFile = fw::SystemErrorText(ENOENT);
// Linux reports ENOENT for both cases, while Windows has a separate code for each.
const std::string kNoSuchFolder = kNoSuchFile;
#endif

// The length is passed explicitly because the data may hold zero bytes, at which a plain C string
// would end. The stream's position plays no part.
std::string Contents(fw::TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // Process id and test name together keep tests running at the same time apart.
    // create_directory returns false for a folder that already exists, so a leftover fails the
    // assertion instead of being reused.
    FDir = std::filesystem::temp_directory_path() /
           ("stream_test_" + std::to_string(::GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(std::filesystem::create_directory(FDir));
#else
    // mkdtemp writes the final name over the X's, so this must be a writable array, and FDir is
    // set only after the call.
    char tmpl[] = "/tmp/stream_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
#endif
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  std::string Path(const char* name) const { return (FDir / name).string(); }
  std::filesystem::path FDir;
};

}  // namespace

TEST(MemoryStream, ReadDeliversWhatIsThereAndWriteExtends) {
  fw::TMemoryStream s;
  EXPECT_EQ(s.Write("abcdef", 6), 6);
  s.SetPosition(4);
  char buf[8] = {};
  // Eight bytes are asked for at position 4 of 6, so two arrive; the next Read is at the end and
  // gives 0 without an error.
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(s.Read(buf, 8), 0);
  EXPECT_EQ(s.Read(buf, -1), 0);
  // Moves from 6 to 8 without changing the data. The Write then puts Z at index 8, the size
  // becomes 9, and bytes 6 and 7 read as zero.
  s.Seek(2, fw::soCurrent);  // a gap of two bytes behind the end
  s.Write("Z", 1);
  EXPECT_EQ(Contents(s), std::string("abcdef\0\0Z", 9));
  EXPECT_EQ(s.Seek(-1, fw::soEnd), 8);
  EXPECT_THROW(s.Seek(-1, fw::soBeginning), fw::EStreamError);
  // Shrinking below the position pulls the position back to the new end.
  s.SetSize(3);
  EXPECT_EQ(s.Position(), 3);
  EXPECT_EQ(Contents(s), "abc");
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
}

TEST(MemoryStream, ReadBufferRaisesWhenTheDataEndsEarly) {
  fw::TMemoryStream s;
  s.Write("abc", 3);
  s.SetPosition(0);
  char buf[4];
  EXPECT_EQ(ErrorText<fw::EReadError>([&] { s.ReadBuffer(buf, 4); }), "Stream-Lesefehler");
  EXPECT_EQ(s.Position(), 3);  // what was there is consumed
  s.SetPosition(0);
  s.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST(Stream, WriteBufferRaisesWhenTheStreamTakesLess) {
  struct Full : fw::TMemoryStream {
    // Takes at most two bytes a call. WriteBuffer must treat that as an error and not call again
    // for the rest: two calls would have stored all four bytes and hidden the short write.
    int Write(const void* p, int n) override { return fw::TMemoryStream::Write(p, n > 2 ? 2 : n); }
  } s;
  EXPECT_EQ(ErrorText<fw::EWriteError>([&] { s.WriteBuffer("abcd", 4); }), "Stream-Schreibfehler");
  s.WriteBuffer("xy", 2);
}

TEST_F(TempFolder, FileStreamWritesReadsAndSeeks) {
  {
    fw::TFileStream s(Path("f.bin"), fw::fmCreate);
    s.WriteBuffer("hello world", 11);
    EXPECT_EQ(s.Size(), 11);
    s.SetPosition(6);
    char buf[16];
    EXPECT_EQ(s.Read(buf, 16), 5);
    EXPECT_EQ(std::string(buf, 5), "world");
  }
  fw::TFileStream r(Path("f.bin"), fw::fmOpenRead);
  char buf[5];
  r.ReadBuffer(buf, 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(r.Write("x", 1), 0);  // opened for reading only
  EXPECT_THROW(r.WriteBuffer("x", 1), fw::EWriteError);
  {
    // The reader r still has the file open here, so creating it anew must work beside an open
    // reader.
    fw::TFileStream again(Path("f.bin"), fw::fmCreate);  // empties it
  }
  EXPECT_EQ(std::filesystem::file_size(Path("f.bin")), 0u);
}

TEST_F(TempFolder, FileStreamOpenAndCreateErrorsNameThePath) {
  const std::string missing = Path("missing.bin");
  // The open error gives the path bare, the create error below puts it in quotes; both end with
  // the system's own text.
  EXPECT_EQ(ErrorText<fw::EFOpenError>([&] { fw::TFileStream s(missing, fw::fmOpenRead); }),
            "Datei " + missing + " kann nicht geöffnet werden. " + kNoSuchFile);
  const std::string inMissingFolder = Path("no/such.bin");
  EXPECT_EQ(ErrorText<fw::EFCreateError>([&] { fw::TFileStream s(inMissingFolder, fw::fmCreate); }),
            "Datei \"" + inMissingFolder + "\" kann nicht erstellt werden. " + kNoSuchFolder);
}
