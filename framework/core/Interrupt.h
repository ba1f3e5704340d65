// Stopping a command-line program the way its user asks: Ctrl-C, a termination request, the
// console window closed.
//
// After CatchInterrupts the first such request does not end the process: it is only noted, so
// that the program can finish or undo what it is in the middle of (a save) and say what it did.
// A second Ctrl-C ends the process at once, as the system would have done with the first.
//
// On Linux SIGINT and SIGTERM are blocked in every thread and taken by a thread of their own
// (sigwait), so no system call of the program's work is ever interrupted by them; a signal the
// program was started with ignored (nohup, a background job) stays ignored. On Windows a console
// control handler takes Ctrl-C, Ctrl-Break and the closing of the console; for a closed console
// the system ends the process a few seconds later whatever the program does.
#pragma once

namespace fw {

// Call at the very start of main, before any thread is started.
void CatchInterrupts();

// 0 while no request came; then the exit code the request calls for: 130 for SIGINT, 143 for
// SIGTERM (128 + the signal); on Windows 0xC000013A, the code of a program ended by Ctrl-C.
int InterruptExitCode();

}  // namespace fw
