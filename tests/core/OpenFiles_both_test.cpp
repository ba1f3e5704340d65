// How many files the process may have open and has open: on Linux its soft limit and its
// descriptors (one more open file counts one more), on Windows no limit to ask for.
#include "framework/core/OpenFiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

TEST(OwnOpenFiles, TheLimitAndTheFilesOpenNow) {
  const fw::TOpenFiles before = fw::OwnOpenFiles();
#ifdef _WIN32
  EXPECT_EQ(before.Limit, -1);
  EXPECT_EQ(before.Open, 0);
#else
  struct rlimit limit;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_cur == RLIM_INFINITY) GTEST_SKIP() << "no limit of open files here";
  EXPECT_EQ(before.Limit, static_cast<long>(limit.rlim_cur));
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const fw::TOpenFiles during = fw::OwnOpenFiles();
  ::close(fd);
  EXPECT_EQ(during.Open, before.Open + 1);
  EXPECT_GE(before.Open, 3);  // standard input, output and error at least
  EXPECT_EQ(fw::OwnOpenFiles().Open, before.Open);
#endif
}

}  // namespace
