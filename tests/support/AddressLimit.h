// Jobs run under an address-space limit (what `ulimit -v` sets), each in a forked child of its own,
// and the smallest limit under which a job still succeeds. A fixed limit would not do: what a run
// needs depends on the threads it starts (each has its stack) and on the system's libraries, so
// a test measures the limit on a run without the fault and gives the run with it the same.
#pragma once

#if defined(__linux__)

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace addresslimit {

// The address space the calling process has mapped now, in bytes (a child starts with as much).
inline long long MappedNow() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
  return -1;
}

// Runs job in a child limited to limit bytes of address space and, when cpus > 0, to that many
// processors (so that a run's thread count does not depend on the machine). Returns the text
// job returned, or one starting with "<" when the child ended otherwise.
template <typename Job>
std::string RunLimited(long long limit, int cpus, Job job) {
  int fds[2];
  if (::pipe(fds) != 0) return "<no pipe>";
  const pid_t pid = ::fork();
  if (pid < 0) return "<no fork>";
  if (pid == 0) {
    ::close(fds[0]);
    if (cpus > 0) {
      cpu_set_t now, use;
      CPU_ZERO(&use);
      if (::sched_getaffinity(0, sizeof now, &now) == 0) {
        int taken = 0;
        for (int c = 0; c < CPU_SETSIZE && taken < cpus; ++c)
          if (CPU_ISSET(c, &now)) {
            CPU_SET(c, &use);
            ++taken;
          }
        ::sched_setaffinity(0, sizeof use, &use);
      }
    }
    const struct rlimit lim { static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) };
    if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(3);
    const std::string text = job();
    const char* p = text.data();
    for (std::size_t left = text.size(); left > 0;) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) ::_exit(4);
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "<child ended with status " + std::to_string(status) + ">";
  return text;
}

// The smallest limit between low and high, to within step bytes, under which ok(limit) holds,
// found by halving; -1 when it does not hold at high.
template <typename Ok>
long long SmallestLimit(long long low, long long high, long long step, Ok ok) {
  if (!ok(high)) return -1;
  while (high - low > step) {
    const long long mid = low + (high - low) / 2;
    (ok(mid) ? high : low) = mid;
  }
  return high;
}

}  // namespace addresslimit

#endif
