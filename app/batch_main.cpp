// pelko-dxf-batch: the window program's conversion for many drawings at once, without a window.
// Exit code 0 when every file was converted, 1 when one was not, 2 for a usage error.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/BatchArgs.h"
#include "app/BatchFiles.h"
#include "app/BatchRun.h"
#include "framework/core/Errors.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const int defaultJobs = DefaultBatchJobs();
  TBatchArgs args;
  try {
    args = ParseBatchArgs(std::vector<std::string>(argv + 1, argv + argc), defaultJobs);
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
    const TBatchRunOptions options{args.Jobs, args.DryRun, ::isatty(STDOUT_FILENO) == 1};
    return BatchExitCode(RunBatch(files, options, std::cout));
  } catch (const std::exception& e) {
    // Out of memory for the list itself, or no thread to be had: nothing was converted.
    std::cerr << "pelko-dxf-batch: " << LineSafe(fw::ErrorMessage(e)) << "\n";
    return 1;
  }
}
