// pelko-dxf-batch: the window program's conversion for many drawings at once, without a window.
// Exit code 0 when every file was converted, 1 when one was not, 2 for a usage error.
#ifdef _WIN32
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/BatchArgs.h"
#include "app/BatchFiles.h"
#include "app/BatchRun.h"
#include "framework/core/Errors.h"
#include "framework/core/ProgramArgs.h"

namespace {

bool StdoutIsTerminal() {
#ifdef _WIN32
  return ::_isatty(::_fileno(stdout)) != 0;
#else
  return ::isatty(STDOUT_FILENO) == 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
#ifndef _WIN32
  // A reader that goes away (| head) must not end the run half-way, perhaps in a save: the
  // report is then written nowhere, and every file is converted all the same.
  ::signal(SIGPIPE, SIG_IGN);
#endif
  const int defaultJobs = DefaultBatchJobs();
  TBatchArgs args;
  try {
    // UTF-8 from the system's own form of the command line (UTF-16 on Windows).
    const std::vector<std::string> given = fw::ProgramArguments(argc, argv);
    args = ParseBatchArgs(std::vector<std::string>(given.begin() + (given.empty() ? 0 : 1), given.end()),
                          defaultJobs);
  } catch (const EBatchUsage& e) {
    std::cerr << "pelko-dxf-batch: " << e.what() << "\n" << BatchUsageLine() << "\n";
    return 2;
  }
  if (args.Help) {
    std::cout << BatchHelpText(defaultJobs);
    return 0;
  }
  try {
    const TBatchFileList files = CollectBatchFiles(args.Paths);
    // More at once than open files allow would fail conversions with "Too many open files".
    const TOpenFiles open = OwnOpenFiles();
    const int jobs = JobsWithinFileLimit(args.Jobs, open.Limit, open.Open);
    if (jobs < args.Jobs && static_cast<std::size_t>(jobs) < files.Files.size())
      std::cerr << "pelko-dxf-batch: nur " << jobs << " statt " << args.Jobs
                << " Umwandlungen gleichzeitig, mehr lässt die Grenze für offene Dateien ("
                << open.Limit << ") nicht zu\n";
    const TBatchRunOptions options{jobs, args.DryRun, StdoutIsTerminal()};
    return BatchExitCode(RunBatch(files, options, std::cout));
  } catch (const std::exception& e) {
    // Out of memory for the list itself, or no thread to be had: nothing was converted.
    std::cerr << "pelko-dxf-batch: " << LineSafe(fw::ErrorMessage(e)) << "\n";
    return 1;
  }
}
