#include "tests/framework/UserInput.h"

#include <map>
#include <utility>
#include <vector>

#include "framework/gui/Win32Access.h"

namespace ui {

namespace {

BOOL CALLBACK Collect(HWND h, LPARAM l) {
  reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
  return TRUE;
}

RECT ItemRect(fw::TCheckListBox& box, int row) {
  RECT r{};
  SendMessageW(fw::HandleOf(box), LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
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
  KillTimer(nullptr, id);
  auto it = Pending().find(id);
  if (it == Pending().end()) return;
  std::function<void()> f = std::move(it->second);
  Pending().erase(it);
  f();
}
}  // namespace

void Later(std::function<void()> f) {
  UINT_PTR id = SetTimer(nullptr, 0, 0, RunPending);
  Pending()[id] = std::move(f);
}

bool IsShown(const fw::TForm& form) { return IsWindowVisible(fw::HandleOf(form)) != FALSE; }
bool IsMaximizedOnScreen(const fw::TForm& form) {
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
  SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(h, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(h, WM_CHAR, L' ', 0);
  SendMessageW(h, WM_KEYUP, VK_SPACE, 0);
}

void Click(fw::TCheckBox& box) {
  SendMessageW(fw::HandleOf(box), BM_CLICK, 0, 0);
  ProcessEvents();
}

void ClickButton(fw::TRadioGroup& group, int index) {
  std::vector<HWND> buttons;
  EnumChildWindows(fw::HandleOf(group), Collect, reinterpret_cast<LPARAM>(&buttons));
  SendMessageW(buttons.at(static_cast<std::size_t>(index)), BM_CLICK, 0, 0);
  ProcessEvents();
}

void ClickTab(fw::TPageControl& pages, int index) {
  RECT r{};
  SendMessageW(fw::HandleOf(pages), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  fw::ClickAt(fw::HandleOf(pages), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ProcessEvents();
}

}  // namespace ui
