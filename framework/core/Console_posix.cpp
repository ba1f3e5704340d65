/*
 * Sends output to the two standard descriptors with plain write calls; once SIGPIPE is ignored, a
 * reader that has gone away shows up as EPIPE, which WriteStd reports as Closed.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "framework/core/Console.h"
#include "framework/core/Errors.h"

namespace fw {

namespace {
int Fd(TStdChannel channel) { return channel == TStdChannel::Out ? STDOUT_FILENO : STDERR_FILENO; }
}  // namespace

void IgnoreClosedPipes() { ::signal(SIGPIPE, SIG_IGN); }

bool IsTerminal(TStdChannel channel) { return ::isatty(Fd(channel)) == 1; }

bool WriteStd(TStdChannel channel, const char* data, std::size_t size, TWriteFailure& failure) {
  while (size > 0) {
    const ssize_t n = ::write(Fd(channel), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing gives no errno, so it is reported as a full disk.
      const int err = n < 0 ? errno : ENOSPC;
      failure.Failed = true;
      failure.Closed = err == EPIPE;
      failure.Text = SystemErrorText(err);
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace fw
