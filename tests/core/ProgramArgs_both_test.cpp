// The program's arguments reach it as UTF-8, exactly as the system split them. On Windows the
// test starts itself with a UTF-16 command line (CreateProcessW) and the child writes back what
// ProgramArguments gave it; on Linux the arguments are argv as given.
#include "framework/core/ProgramArgs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/core/TempDir.h"

#ifdef _WIN32
#include <windows.h>

#include "framework/core/Win32Text_win.h"
#endif

namespace {

// argv as main got it, before GoogleTest takes its own flags out.
std::vector<std::string> gArgv;

std::string Joined(const std::vector<std::string>& args, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < args.size(); ++i) out += args[i] + "|";
  return out;
}

#ifdef _WIN32

// Runs this program with the given UTF-16 arguments; returns what the child got, joined with "|".
std::string ArgumentsOfChild(const std::wstring& arguments) {
  TTempDir dir;
  const std::string out = dir.File("args.txt");
  wchar_t self[32768];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, 32768);
  EXPECT_GT(n, 0u);
  std::wstring line = L"\"" + std::wstring(self, n) + L"\" " + arguments;
  ::SetEnvironmentVariableW(L"PELKO_ARGS_OUT", fw::win32::Utf8ToWide(out)->c_str());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &si, &pi);
  ::SetEnvironmentVariableW(L"PELKO_ARGS_OUT", nullptr);
  if (!started) return "<not started>";
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return ReadRaw(out);
}

TEST(ProgramArguments, ComeFromTheUtf16CommandLineAsUtf8) {
  struct Case {
    const char* label;
    std::wstring commandLine;
    std::string expected;
  };
  const Case cases[] = {
      {"umlauts and a euro sign", L"\"C:\\Zeichnungen\\Gr\u00f6\u00dfe \u20ac.dxf\"",
       "C:\\Zeichnungen\\Größe €.dxf|"},
      {"beyond the ANSI code page", L"\u65e5\u672c.dxf \U0001F600.dxf", "日本.dxf|😀.dxf|"},
      {"options with \"/\" and \"-\", an empty argument", L"/x -j 2 \"\" teil.dxf",
       "/x|-j|2||teil.dxf|"},
      {"quotes and backslashes the Windows way",
       L"\"a \\\"b\\\"\" C:\\dir\\\\ \"\\\\server\\share\\t.dxf\"",
       "a \"b\"|C:\\dir\\\\|\\\\server\\share\\t.dxf|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ArgumentsOfChild(c.commandLine), c.expected);
  }
}

#endif

TEST(ProgramArguments, ElementZeroIsTheProgramAndTheRestFollowInOrder) {
  std::vector<char*> argv;
  for (auto& a : gArgv) argv.push_back(a.data());
  const std::vector<std::string> args =
      fw::ProgramArguments(static_cast<int>(argv.size()), argv.data());
  // CTest's arguments are plain ASCII, which the ANSI argv carries unchanged.
  EXPECT_EQ(args, gArgv);
#ifndef _WIN32
  char a[] = "prog", b[] = "Größe.dxf", c[] = "";
  char* given[] = {a, b, c};
  EXPECT_EQ(Joined(fw::ProgramArguments(3, given), 0), "prog|Größe.dxf||");
#endif
}

// What starts an option: "-" on both systems, "/" on Windows only (there every absolute path on
// Linux begins with it).
TEST(IsOptionLead, DashEverywhereSlashOnWindowsOnly) {
#ifdef _WIN32
  constexpr bool kSlash = true;
#else
  constexpr bool kSlash = false;
#endif
  const struct {
    char c;
    bool lead;
  } cases[] = {{'-', true}, {'/', kSlash}, {'\\', false}, {'a', false}, {' ', false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.c << "'");
    EXPECT_EQ(fw::IsOptionLead(c.c), c.lead);
  }
}

}  // namespace

int main(int argc, char** argv) {
  gArgv.assign(argv, argv + argc);
#ifdef _WIN32
  // The child's part: write back the arguments and leave.
  if (const char* out = std::getenv("PELKO_ARGS_OUT")) {
    WriteRaw(out, Joined(fw::ProgramArguments(argc, argv), 1));
    return 0;
  }
#endif
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
