// bench_db_grid's system part on Windows: the event loop, and a window size past the screen's.
#include "framework/gui/Form.h"
#include "framework/gui/native/win32/Win32Access.h"

void ProcessEvents() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void ResizeWindow(fw::TForm& form, int width, int height) {
  SetWindowPos(fw::HandleOf(form), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}
