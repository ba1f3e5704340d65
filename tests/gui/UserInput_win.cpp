/*
 * Plays the user's part on Windows by sending messages to the window handles behind the
 * framework's controls. A sent message is handled before the call returns; whatever is only
 * queued, such as the file drop, the timers of Later and follow-up messages, runs when
 * ProcessEvents pumps the queue, which is why many functions end with it. Functions waiting for
 * their timer are kept in one map under the timer's id. Radio buttons are found anew on each call,
 * by their place on the screen.
 */
#include "tests/gui/UserInput.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "framework/gui/native/win32/Win32Access.h"

// after windows.h
#include <shlobj.h>

namespace ui {

bool OnWindows() { return true; }

namespace {

// Called once per child window; l carries the address of the caller's vector, and TRUE keeps the
// enumeration going.
BOOL CALLBACK Collect(HWND h, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

RECT ItemRect(fw::TCheckListBox& box, int row) {
  RECT r{};
  SendMessageW(fw::HandleOf(box), LB_GETITEMRECT, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&r));
  return r;
}

}  // namespace

void CreateWindowNow(fw::TForm& /*form*/) {}

void Show(fw::TForm& form) {
  form.Show();
  UpdateWindow(fw::HandleOf(form));
  ProcessEvents();
}

void ProcessEvents() {
  MSG msg;
  // The limit ends the loop even if handlers keep queuing new messages. It is tested before
  // PeekMessageW, so no message is taken out and then dropped.
  for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

namespace {
// A thread timer with a callback: DispatchMessage calls it from the loop, no window needed.
std::map<UINT_PTR, std::function<void()>>& Pending() {
  static std::map<UINT_PTR, std::function<void()>> pending;
  return pending;
}
void CALLBACK RunPending(HWND, UINT, UINT_PTR id, DWORD) {
  // A Windows timer repeats until it is killed. Killing it first keeps it from firing again while
  // f runs and perhaps pumps messages itself.
  KillTimer(nullptr, id);
  auto it = Pending().find(id);
  if (it == Pending().end()) return;
  // The function leaves the map before it runs, so it may call Later itself without disturbing
  // this entry.
  std::function<void()> f = std::move(it->second);
  Pending().erase(it);
  f();
}
}  // namespace

void Later(std::function<void()> f) {
  // Without a window, SetTimer ignores the id passed in and returns a new one, which becomes the
  // key. The callback comes only through the message loop, so it cannot run before the next line
  // has stored f.
  UINT_PTR id = SetTimer(nullptr, 0, 0, RunPending);
  Pending()[id] = std::move(f);
}

bool IsShown(const fw::TForm& form) { return IsWindowVisible(fw::HandleOf(form)) != FALSE; }
bool IsMaximizedOnScreen(const fw::TForm& form) {
  // A hidden window can be zoomed too, hence both tests.
  return IsWindowVisible(fw::HandleOf(form)) && IsZoomed(fw::HandleOf(form));
}

void ClickCheck(fw::TCheckListBox& box, int row) {
  const RECT r = ItemRect(box, row);
  fw::ClickAt(fw::HandleOf(box), r.left + 6, (r.top + r.bottom) / 2);
}

void ClickItemText(fw::TCheckListBox& box, int row) {
  const RECT r = ItemRect(box, row);
  fw::ClickAt(fw::HandleOf(box), r.right - 5, (r.top + r.bottom) / 2);
}

void PressSpace(fw::TCheckListBox& box, int row) {
  HWND h = fw::HandleOf(box);
  // Space acts on the current row, so the row is chosen first.
  SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(h, WM_KEYDOWN, VK_SPACE, 0);
  // Sent messages bypass TranslateMessage, which would otherwise make this character from the key
  // press.
  SendMessageW(h, WM_CHAR, L' ', 0);
  SendMessageW(h, WM_KEYUP, VK_SPACE, 0);
}

void PressDown(fw::TCustomComboBox& box) {
  HWND h = fw::HandleOf(box);
  SetFocus(h);
  SendMessageW(h, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(h, WM_KEYUP, VK_DOWN, 0);
  ProcessEvents();
}

void PressUp(fw::TDateTimePicker& picker) {
  HWND h = fw::HandleOf(picker);
  SetFocus(h);
  // A click on the day chooses it as the part the arrow keys step.
  RECT r;
  GetClientRect(h, &r);
  const LPARAM day = MAKELPARAM(6, (r.bottom - r.top) / 2);
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, day);
  SendMessageW(h, WM_LBUTTONUP, 0, day);
  SendMessageW(h, WM_KEYDOWN, VK_UP, 0);
  SendMessageW(h, WM_KEYUP, VK_UP, 0);
  ProcessEvents();
}

void Click(fw::TCheckBox& box) {
  SendMessageW(fw::HandleOf(box), BM_CLICK, 0, 0);
  ProcessEvents();
}

// The group's buttons top to bottom, as on the screen (the order the system lists child windows
// in is the order they were made in).
std::vector<HWND> ButtonsOf(fw::TRadioGroup& group) {
  std::vector<HWND> buttons;
  EnumChildWindows(fw::HandleOf(group), Collect, reinterpret_cast<LPARAM>(&buttons));
  auto top = [](HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r.top;
  };
  // Equal tops keep the order of enumeration. Buttons listed with tops 40, 20 and 60 come out as
  // second, first, third.
  std::stable_sort(buttons.begin(), buttons.end(), [&](HWND a, HWND b) { return top(a) < top(b); });
  return buttons;
}

void ClickButton(fw::TRadioGroup& group, int index) {
  // An index outside the group makes at() throw instead of sending to a wrong handle.
  SendMessageW(ButtonsOf(group).at(static_cast<std::size_t>(index)), BM_CLICK, 0, 0);
  ProcessEvents();
}

int ButtonCount(fw::TRadioGroup& group) { return static_cast<int>(ButtonsOf(group).size()); }
std::string ButtonText(fw::TRadioGroup& group, int index) {
  return fw::WindowText(ButtonsOf(group).at(static_cast<std::size_t>(index)));
}
void MarkButton(fw::TRadioGroup& group, int index) {
  // The value only has to differ from null, which GetPropW returns for a window without the mark.
  SetPropW(ButtonsOf(group).at(static_cast<std::size_t>(index)), L"ui-mark",
           reinterpret_cast<HANDLE>(1));
}
bool IsMarked(fw::TRadioGroup& group, int index) {
  return GetPropW(ButtonsOf(group).at(static_cast<std::size_t>(index)), L"ui-mark") != nullptr;
}

void ClickTab(fw::TPageControl& pages, int index) {
  RECT r{};
  SendMessageW(fw::HandleOf(pages), TCM_GETITEMRECT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&r));
  fw::ClickAt(fw::HandleOf(pages), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ProcessEvents();
}

bool DropFiles(fw::TForm& form, const std::vector<std::string>& paths) {
  HWND h = fw::HandleOf(form);
  // Without this style the window does not take files, so nothing is posted.
  if (!(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return false;
  // A DROPFILES block followed by the paths, each ended by a NUL and the list by another, as
  // Explorer hands it over.
  std::vector<std::wstring> wide;
  // Counts the list's closing NUL; each path then adds its length and one. Paths of 4 and 5
  // characters give 1 + 5 + 6 = 12.
  std::size_t chars = 1;
  for (const std::string& p : paths) {
    wide.push_back(fw::ToWide(p));
    chars += wide.back().size() + 1;
  }
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  if (!block) return false;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  // The offset of the list in bytes from the start of the block, hence the char pointer used below
  // to reach it.
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = POINT{20, 20};
  drop->fNC = FALSE;
  drop->fWide = TRUE;
  auto* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES));
  for (const std::wstring& w : wide) {
    out = std::copy(w.begin(), w.end(), out);
    *out++ = L'\0';
  }
  *out = L'\0';
  GlobalUnlock(block);
  // The block travels with the message and belongs to the receiver from here on, so it is not
  // freed here.
  PostMessageW(h, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
  ProcessEvents();
  return true;
}

}  // namespace ui
