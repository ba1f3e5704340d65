// The program's standard output and error output, and what the system says about them.
//
// A command-line program writes UTF-8. On Linux those bytes go out as they are. On Windows a
// console shows text in its code page, so text for a console is written as UTF-16 with
// WriteConsoleW (every umlaut and CJK sign right whatever the code page), while a file or pipe
// gets the UTF-8 bytes themselves.
//
// TStdOutput is a std::ostream on one of the two. A write that fails (a full disk, /dev/full,
// a reader gone away) is not raised: the stream keeps the first failure, stops writing, and the
// program says so at its end. A reader gone away is told apart, since a program whose report
// nobody reads anymore may still have work to finish.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace fw {

enum class TStdChannel { Out, Err };

// Whether the channel is a terminal (on Windows: a console).
bool IsTerminal(TStdChannel channel);

// What went wrong with a write; Closed when the reader has gone away (a closed pipe).
struct TWriteFailure {
  bool Failed = false;
  bool Closed = false;
  std::string Text;  // the system's reason, e.g. "No space left on device"
};

// Writes size bytes of UTF-8 (whole characters) to the channel; false with failure filled in
// when not all of it could be written.
bool WriteStd(TStdChannel channel, const char* data, std::size_t size, TWriteFailure& failure);

class TStdOutputBuffer : public std::streambuf {
 public:
  explicit TStdOutputBuffer(TStdChannel channel) : FChannel(channel) {
    setp(FBuf, FBuf + sizeof FBuf);
  }
  ~TStdOutputBuffer() override { sync(); }
  const TWriteFailure& Failure() const { return FFailure; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain(bool all);

  TStdChannel FChannel;
  TWriteFailure FFailure;
  char FBuf[8192];
};

class TStdOutput : public std::ostream {
 public:
  explicit TStdOutput(TStdChannel channel) : std::ostream(nullptr), FBuffer(channel) {
    rdbuf(&FBuffer);
  }
  const TWriteFailure& Failure() const { return FBuffer.Failure(); }

 private:
  TStdOutputBuffer FBuffer;
};

// A write to a pipe whose reader has gone away fails (TWriteFailure::Closed) instead of ending the
// process (SIGPIPE on Linux; Windows does not end it anyway).
void IgnoreClosedPipes();

// The system's messages (strerror's texts) in the user's language and character set: LC_MESSAGES
// and LC_CTYPE from the environment. Never LC_NUMERIC or the rest: numbers are read and written
// the same way everywhere. Call at start, before any thread.
void UseSystemMessageLanguage();

}  // namespace fw
