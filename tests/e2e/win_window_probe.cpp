// Looks at and drives the windows of another Windows program, for the end-to-end tests under
// Wine: what the program shows is read from its windows' texts, as a screen reader would.
//
//   win_window_probe texts <caption> <ms>    every window inside the visible top-level window of
//                                            that caption: "<class>\t<text>" a line
//   win_window_probe click <caption> <ms>    clicks the window's first push button
//   win_window_probe close <caption> <ms>    asks the window to close (its close button)
//   win_window_probe errorbox <title> <ms>   the texts of the message box of that title, then OK
//   win_window_probe keys <caption> <ms> <key>...
//                                            brings the window to the front and types the keys
//                                            (tab, shift+tab, space) through the system's input
//   win_window_probe focus <caption> <ms>    the class of the window that has the keyboard focus
//
// Exit code 0, or 1 when no such window showed up within <ms> milliseconds.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const char* s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s, -1, w.data(), n);
  w.resize(w.size() - 1);
  return w;
}

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::wstring TextOf(HWND h) {
  wchar_t buf[4096];
  // WM_GETTEXT, not GetWindowText: the latter does not ask windows of other processes.
  LRESULT n = SendMessageTimeoutW(h, WM_GETTEXT, std::size(buf), reinterpret_cast<LPARAM>(buf),
                                  SMTO_ABORTIFHUNG, 2000, nullptr);
  return n ? std::wstring(buf, wcsnlen(buf, std::size(buf))) : std::wstring();
}

std::wstring ClassOf(HWND h) {
  wchar_t buf[256];
  int n = GetClassNameW(h, buf, static_cast<int>(std::size(buf)));
  return std::wstring(buf, static_cast<std::size_t>(n > 0 ? n : 0));
}

struct Search {
  std::wstring caption;
  std::wstring wantedClass;  // empty: any
  HWND found = nullptr;
};

BOOL CALLBACK FindTop(HWND h, LPARAM l) {
  auto* s = reinterpret_cast<Search*>(l);
  if (!IsWindowVisible(h) || TextOf(h) != s->caption) return TRUE;
  if (!s->wantedClass.empty() && ClassOf(h) != s->wantedClass) return TRUE;
  s->found = h;
  return FALSE;
}

HWND WaitFor(const std::wstring& caption, const std::wstring& cls, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    Search s{caption, cls};
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (GetTickCount() - start > ms) return nullptr;
    Sleep(100);
  }
}

BOOL CALLBACK Collect(HWND h, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

std::vector<HWND> Inside(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

void Print(const std::string& s) { std::fwrite(s.data(), 1, s.size(), stdout); }

void AddKey(std::vector<INPUT>& in, WORD key, bool up) {
  INPUT i{};
  i.type = INPUT_KEYBOARD;
  i.ki.wVk = key;
  i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  in.push_back(i);
}

// Types one key ("tab", "shift+tab", "space") as the keyboard would.
bool TypeKey(const std::string& name) {
  std::vector<INPUT> in;
  const bool shift = name.rfind("shift+", 0) == 0;
  const std::string key = shift ? name.substr(6) : name;
  const WORD vk = key == "tab" ? VK_TAB : key == "space" ? VK_SPACE : 0;
  if (!vk) return false;
  if (shift) AddKey(in, VK_SHIFT, false);
  AddKey(in, vk, false);
  AddKey(in, vk, true);
  if (shift) AddKey(in, VK_SHIFT, true);
  return SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

std::string FocusedClass(HWND top) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus)
    return "";
  return Utf8(ClassOf(info.hwndFocus)) + (info.hwndFocus == top ? "(form)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: win_window_probe texts|click|close|errorbox|keys|focus <caption> <ms> ...\n");
    return 2;
  }
  const std::string command = argv[1];
  const std::wstring caption = Wide(argv[2]);
  const DWORD ms = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
  HWND top = WaitFor(caption, command == "errorbox" ? L"#32770" : L"", ms);
  if (!top) {
    std::fprintf(stderr, "no visible window \"%s\"\n", argv[2]);
    return 1;
  }
  if (command == "texts" || command == "errorbox") {
    RECT r;
    GetWindowRect(top, &r);
    Print("window\t" + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
          std::to_string(r.right) + " " + std::to_string(r.bottom) + "\n");
    for (HWND h : Inside(top)) {
      // A message box's icon is a static control without text.
      const bool icon =
          ClassOf(h) == L"Static" && (GetWindowLongW(h, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
      Print(Utf8(ClassOf(h)) + (icon ? "(icon)" : "") + "\t" + Utf8(TextOf(h)) + "\n");
    }
    std::fflush(stdout);
    if (command == "errorbox") PostMessageW(top, WM_COMMAND, IDOK, 0);
    return 0;
  }
  if (command == "click") {
    for (HWND h : Inside(top))
      if (ClassOf(h) == L"Button") {
        PostMessageW(h, BM_CLICK, 0, 0);
        return 0;
      }
    std::fprintf(stderr, "no push button\n");
    return 1;
  }
  if (command == "keys") {
    SetForegroundWindow(top);
    Sleep(300);
    for (int i = 4; i < argc; ++i) {
      if (!TypeKey(argv[i])) {
        std::fprintf(stderr, "cannot type %s\n", argv[i]);
        return 1;
      }
      Sleep(200);
    }
    return 0;
  }
  if (command == "focus") {
    Print(FocusedClass(top) + "\n");
    return 0;
  }
  if (command == "close") {
    PostMessageW(top, WM_CLOSE, 0, 0);
    return 0;
  }
  std::fprintf(stderr, "unknown command %s\n", argv[1]);
  return 2;
}
