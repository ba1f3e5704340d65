/*
 * Gives a test its own folder under /tmp, reads and writes raw files, and runs a function in a
 * forked child whose outcome returns as text through a pipe. The fork lets the child drop rights
 * or take a file size limit without changing the test process. Failures in setting up the folder
 * or writing a file throw, while RunInChild reports its own as texts in angle brackets.
 */
#include "tests/core/TempDir.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "framework/core/Errors.h"

TTempDir::TTempDir() {
  char tmpl[] = "/tmp/dxftest.XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  FPath = tmpl;
  // Children that drop root rights must reach the files inside.
  ::chmod(FPath.c_str(), 0755);
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // A test may have taken write permission from the folder, which would stop the removal. Errors
  // go to ec because a destructor must not throw.
  std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(FPath, ec);
}

std::string TTempDir::Listing() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(FPath))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += n + ";";
  return out;
}

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "<missing>";
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string RunInChild(void (*fn)(const std::string&), const std::string& arg, bool asNobody,
                       long fileSizeLimit) {
  int fds[2];
  if (::pipe(fds) != 0) return "<pipe>";
  pid_t pid = ::fork();
  if (pid < 0) return "<fork>";
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    // The group goes first: after setuid the process no longer has the right to change it.
    if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      result = "<no setuid>";
    } else {
      // 0 is a real limit, only a negative value means none. Writing past the limit raises
      // SIGXFSZ, which by default ends the child and shows up below as a signal.
      if (fileSizeLimit >= 0) {
        struct rlimit rl {
          static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)
        };
        ::setrlimit(RLIMIT_FSIZE, &rl);
      }
      try {
        fn(arg);
      } catch (const fw::Exception& e) {
        result = e.Message();
        // An empty result stands for a normal return, so an exception without text needs a marker.
        if (result.empty()) result = "<empty message>";
      } catch (...) {
        result = "<other exception>";
      }
    }
    ssize_t ignored = ::write(fds[1], result.data(), result.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(fds[1]);
  // Reading ends only when no write end is left open, hence the close above. The pipe is drained
  // before waitpid because a child blocked on a full pipe would never exit.
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status))
    return "<child died with signal " + std::to_string(WTERMSIG(status)) + ">";
  return out;
}
