#include "framework/gui/Application.h"

#include <string>
#include <vector>

#include "framework/core/Errors.h"
#include "framework/core/ProgramArgs.h"
#include "framework/core/Utf8Cut.h"
#include "framework/gui/native/NativeApplication.h"
#include "framework/gui/native/win32/Win32Access.h"

namespace fw {

// Windows keeps the application's state in the thread's message queue; nothing to hold here.
class TNativeApplication {};

namespace {

TApplication gApplication;

// How much of an error message the box shows: a megabyte of text would keep it busy for long.
constexpr std::size_t kMaxShownMessageBytes = 2000;

std::string ShownMessage(const std::string& text) {
  return Utf8Shortened(text, kMaxShownMessageBytes);
}

// Keys for a form go through the system's dialog navigation first, as in a dialog box: Tab and
// Shift+Tab move the focus between its controls, Space presses the focused button. A control
// that wants a key for itself says so in its WM_GETDLGCODE (the grid keeps its arrow keys).
bool DialogKey(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  TNativeControl* native = TNativeControl::FromHandle(root);
  if (!native || !dynamic_cast<TForm*>(native->Control)) return false;
  return IsDialogMessageW(root, &msg) != FALSE;
}

// Handles one message of the queue; false once WM_QUIT came.
bool DispatchOne(bool wait) {
  MSG msg;
  if (wait) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) return false;
  } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  if (msg.message == WM_QUIT) return false;
  if (DialogKey(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

}  // namespace

TApplication* const Application = &gApplication;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // Windows that Run did not shut down go with the process.
  AbandonComponents();
}

void TApplication::Initialize(int& argc, char** argv) {
  // The command line from its UTF-16 form, split by the system's rules.
  SetParams(ProgramArguments(argc, argv));
  // Sizes follow the system's dpi (the form scales its design to it), so the system must not
  // stretch the window's pixels as well.
  SetProcessDPIAware();
  INITCOMMONCONTROLSEX icc{
      sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

// A quit request is taken up after the message that made it.
void RunEventLoop(const std::function<bool()>& terminated) {
  while (!terminated() && DispatchOne(true)) {
  }
}

void ProcessWaitingEvents() {
  for (int i = 0; i < 1000 && DispatchOne(false); ++i) {
  }
}

// Wakes the loop should it be waiting for a message.
void WakeEventLoop() { PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0); }

std::string TApplication::TitleFromPath(std::string_view programPath) {
  std::size_t slash = programPath.find_last_of("\\/:");
  std::string_view name =
      slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
  name = name.substr(0, name.find('.'));
  std::wstring title = ToWide(name);
  if (title.size() > 1) {
    std::size_t first = (title[0] >= 0xD800 && title[0] <= 0xDBFF) ? 2 : 1;
    if (title.size() > first)
      CharLowerBuffW(title.data() + first, static_cast<DWORD>(title.size() - first));
  }
  return FromWide(title);
}

void ShowErrorBox(const std::string& title, const std::string& text, const TForm* mainForm) {
  HWND owner = nullptr;
  if (mainForm && IsWindowVisible(HandleOf(*mainForm))) owner = HandleOf(*mainForm);
  MessageBoxW(owner, ToWide(ShownMessage(text)).c_str(), ToWide(title).c_str(),
              MB_OK | MB_ICONERROR | (owner ? MB_APPLMODAL : MB_TASKMODAL));
}

}  // namespace fw
