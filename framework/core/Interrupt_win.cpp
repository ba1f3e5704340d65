#include <windows.h>

#include <atomic>

#include "framework/core/Interrupt.h"

namespace fw {

namespace {

constexpr int kControlCExit = static_cast<int>(0xC000013AL);  // STATUS_CONTROL_C_EXIT
std::atomic<int> GInterrupt{0};

BOOL WINAPI OnControl(DWORD event) {
  int none = 0;
  const bool first = GInterrupt.compare_exchange_strong(none, kControlCExit);
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      // The second one goes to the system's handler, which ends the process at once.
      return first ? TRUE : FALSE;
    default:
      // A closed console, a logoff or shutdown: the system ends the process when this returns, so
      // it returns only when the program has ended on its own or the system's time is up.
      ::Sleep(INFINITE);
      return TRUE;
  }
}

}  // namespace

void CatchInterrupts() { ::SetConsoleCtrlHandler(OnControl, TRUE); }

int InterruptExitCode() { return GInterrupt.load(); }

}  // namespace fw
