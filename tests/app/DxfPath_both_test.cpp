// The conversion run on drawings named the ways the system names files: folders and names with
// umlauts and signs beyond Latin-1, and on Windows "\" separators, drive letters and a file the
// system will not let us replace. Every case that does not convert leaves the file byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ConversionRun.h"
#include "tests/core/TempDir.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Win32Text_win.h"
#else
#include <sys/stat.h>
#endif

namespace {

const std::string kDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n10\n1.5\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0.5\n"
    "0\nPOINT\n10\n1\n20\n1\n30\n0.25\n"
    "0\nENDSEC\n0\nEOF\n";
const std::string kConverted =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n"
    "0\r\nLINE\r\n10\r\n0.50000000\r\n20\r\n1.00000000\r\n30\r\n-0.25000000\r\n"
    "11\r\n2.00000000\r\n21\r\n3.00000000\r\n31\r\n0.25000000\r\n"
    "0\r\nPOINT\r\n10\r\n0.00000000\r\n20\r\n0.00000000\r\n30\r\n0.00000000\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

#ifdef _WIN32
std::string Native(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}
#endif

TEST(RunPaths, ConvertsDrawingsWhateverTheirNames) {
  TTempDir dir;
  const std::string folder = dir.File("Zeichnungen Größe €");
  std::vector<std::string> names = {dir.File("teil.dxf"), dir.File("TEIL2.DXF"),
                                    folder + "/Übersicht 日本.dxf"};
#ifdef _WIN32
  ASSERT_TRUE(::CreateDirectoryW(fw::win32::Utf8ToWide(folder)->c_str(), nullptr));
  names.push_back(Native(folder + "/rückwärts.dxf"));
#else
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
#endif
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    WriteRaw(name, kDrawing);
    const TConversionResult r = ConvertDxfFile(name);
    EXPECT_EQ(r.Outcome, TRunOutcome::Converted) << r.ErrorText;
    EXPECT_EQ(r.Status, name);
    EXPECT_EQ(ReadRaw(name), kConverted);
  }
  EXPECT_EQ(dir.Listing(), "TEIL2.DXF;Zeichnungen Größe €;teil.dxf;");
}

TEST(RunPaths, WhatIsNoDrawingFileIsNotFoundAndStaysAsItWas) {
  TTempDir dir;
  WriteRaw(dir.File("teil.txt"), kDrawing);
  WriteRaw(dir.File("ohne.dxf"), "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n0\nENDSEC\n0\nEOF\n");
  struct Case {
    std::string path;
    std::string status;
  };
  const Case cases[] = {
      {dir.File("fehlt.dxf"), "Datei nicht gefunden"},
      {dir.File("teil.txt"), "Datei nicht gefunden"},
      {dir.Path(), "Datei nicht gefunden"},
      {dir.File("ohne.dxf"), "Justierpunkt nicht gefunden"},
      {"", "Datei nicht gefunden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const TConversionResult r = ConvertDxfFile(c.path);
    EXPECT_EQ(r.Outcome, TRunOutcome::CheckFailed);
    EXPECT_EQ(r.Status, c.status);
  }
  EXPECT_EQ(ReadRaw(dir.File("teil.txt")), kDrawing);
  EXPECT_EQ(dir.Listing(), "ohne.dxf;teil.txt;");
}

// A save cut short left the drawing only beside its name, complete under its ".neu" name: the
// next run puts it back and says so instead of "Datei nicht gefunden", converting nothing; the
// run after that converts it (the reference is at the origin already: the same bytes) and the
// other leftovers go. A part of a save alone is not put back, and stays.
TEST(RunPaths, DrawingLeftBesideItsNameByACutShortSaveIsPutBack) {
  TTempDir dir;
  const std::string path = dir.File("teil.dxf");
  const std::string partial = ".teil.dxf.4711.1.0000beef.tmp";
  WriteRaw(dir.File(".teil.dxf.4711.0.0000beef.neu"), kConverted);
  WriteRaw(dir.File(partial), "0\r\nSEC");
  TConversionResult r = ConvertDxfFile(path);
  EXPECT_EQ(r.Outcome, TRunOutcome::CheckFailed);
  EXPECT_EQ(r.Status, "Datei nach unterbrochener Speicherung wiederhergestellt");
  EXPECT_EQ(ReadRaw(path), kConverted);
  r = ConvertDxfFile(path);
  EXPECT_EQ(r.Outcome, TRunOutcome::Converted) << r.ErrorText;
  EXPECT_EQ(ReadRaw(path), kConverted);
  EXPECT_EQ(dir.Listing(), "teil.dxf;");

  WriteRaw(dir.File(".fehlt.dxf.4711.0.0000beef.tmp"), "0\r\nSEC");
  r = ConvertDxfFile(dir.File("fehlt.dxf"));
  EXPECT_EQ(r.Status, "Datei nicht gefunden");
  EXPECT_EQ(dir.Listing(), ".fehlt.dxf.4711.0.0000beef.tmp;teil.dxf;");
}

#ifdef _WIN32
TEST(RunPaths, DriveLetterPathsAndARefusedReplacementOnWindows) {
  TTempDir dir;
  // The temporary folder as a full path with its drive letter ("C:\users\...").
  wchar_t full[MAX_PATH];
  const DWORD n = ::GetFullPathNameW(fw::win32::Utf8ToWide(dir.File("teil.dxf"))->c_str(), MAX_PATH,
                                     full, nullptr);
  ASSERT_GT(n, 2u);
  ASSERT_EQ(full[1], L':');
  const std::string name = fw::win32::WideToUtf8(std::wstring_view(full, n));
  WriteRaw(name, kDrawing);
  EXPECT_EQ(ConvertDxfFile(name).Outcome, TRunOutcome::Converted);
  EXPECT_EQ(ReadRaw(name), kConverted);

  WriteRaw(name, kDrawing);
  ASSERT_TRUE(::SetFileAttributesW(full, FILE_ATTRIBUTE_READONLY));
  const TConversionResult r = ConvertDxfFile(name);
  ::SetFileAttributesW(full, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.Outcome, TRunOutcome::Error);
  EXPECT_EQ(r.ErrorText,
            "Datei \"" + name + "\" kann nicht erstellt werden. Die Datei ist schreibgeschützt");
  EXPECT_EQ(ReadRaw(name), kDrawing);
  EXPECT_EQ(dir.Listing(), "teil.dxf;");

  // Names that reach a device or a pipe are no drawing files, and nothing waits on them.
  for (const char* device : {"NUL", "nul.dxf", "\\\\.\\pipe\\pelko.dxf", "\\\\.\\NUL"}) {
    SCOPED_TRACE(device);
    const TConversionResult r = ConvertDxfFile(device);
    EXPECT_EQ(r.Outcome, TRunOutcome::CheckFailed);
    EXPECT_EQ(r.Status, "Datei nicht gefunden");
  }
}
#endif

}  // namespace
