// dbgrid_probe's system part on Windows: a timer, and the header's place on the screen.
#include "framework/gui/native/win32/Win32Access.h"
#include "tests/db/DBGridProbe.h"

namespace probe {

namespace {

std::function<void()>& Tick() {
  static std::function<void()> tick;
  return tick;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (Tick()) Tick()();
}

}  // namespace

void EveryTenthSecond(std::function<void()> tick) {
  Tick() = std::move(tick);
  SetTimer(nullptr, 0, 100, OnTimer);
}

std::string HeaderOnScreen(fw::TDBGrid& grid) {
  HWND list = FindWindowExW(fw::HandleOf(grid), nullptr, WC_LISTVIEWW, nullptr);
  HWND h = list ? ListView_GetHeader(list) : nullptr;
  if (!h || !IsWindowVisible(h)) return {};
  RECT r{};
  GetWindowRect(h, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.bottom - r.top);
}

}  // namespace probe
