// The batch command's command line: options, the paths to convert, and its German help.
//
// Options follow the rules of getopt_long: short options may be bundled and take their value
// attached or as the next argument ("-nj4", "-j 4"), long options take theirs after "=" or as
// the next argument ("--jobs=4", "--jobs 4") and may be shortened as long as only one option
// begins so ("--dry"); options and paths may come in any order, and "--" ends the options, so
// a path that begins with "-" can still be named. Paths are taken as the window program takes
// its file argument (TakeArg). Any fault in the command line is a usage error: ParseBatchArgs
// raises EBatchUsage with a German text, which the command prints with a hint at --help and
// exit code 2.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/OpenFiles.h"

struct TBatchArgs {
  int Jobs = 0;           // worker threads; 0 until parsed, then at least 1
  bool DryRun = false;    // everything but the save
  bool Quiet = false;     // report only the files not converted, and the summary
  bool Progress = false;  // a progress display on the error output even when it is no terminal
  bool Help = false;      // --help was given: print BatchHelpText, convert nothing
  bool Version = false;   // --version was given: print BatchVersionText, convert nothing
  std::vector<std::string> Paths;  // files and folders, in command-line order
};

class EBatchUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most worker threads -j takes; more only costs memory (each holds a whole drawing).
inline constexpr int kMaxBatchJobs = 256;

// defaultJobs is what -j defaults to (the machine's cores). Raises EBatchUsage.
TBatchArgs ParseBatchArgs(const std::vector<std::string>& args, int defaultJobs);

// The cores of this machine, at least 1.
int DefaultBatchJobs();

// Each conversion has up to this many files open at once (the drawing and its lease, the new
// file and its lock, the folder while it is flushed or looked through, a replaced file whose
// last close is still under way); the process keeps some more for itself.
inline constexpr int kFilesPerBatchJob = 8;
inline constexpr int kFilesKeptByTheProcess = 16;

// The most jobs that fit within a limit of open files when open files are open already: jobs,
// or fewer, at least 1. A limit below 0 is no limit.
int JobsWithinFileLimit(int jobs, long limit, long open);

// This process's limit of open files (-1 where none is known, as on Windows) and how many it
// has open now (framework/core/OpenFiles.h).
using fw::OwnOpenFiles;
using fw::TOpenFiles;

std::string BatchHelpText(int defaultJobs);

// The program, its version and its licence, as --version prints them.
std::string BatchVersionText();

// The one-line reminder printed after a usage error.
std::string BatchUsageLine();
