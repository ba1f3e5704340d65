// pelko-dxf-batch: the window program's conversion for many drawings at once, without a window.
// Exit code 0 when every file was converted, 1 when one was not or the report could not be
// written, 2 for a usage error; after Ctrl-C or SIGTERM what the system gives a program ended so
// (130 and 143; on Windows 0xC000013A), once the files in progress are finished.
//
// The report and the error output are flushed before the exit code is settled; a Release build
// then ends at once and leaves the memory to the system (framework/core/ProcessEnd.h).
#include <exception>
#include <string>
#include <vector>

#include "app/BatchArgs.h"
#include "app/BatchFiles.h"
#include "app/BatchRun.h"
#include "framework/core/Console.h"
#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/Interrupt.h"
#include "framework/core/ProcessEnd.h"
#include "framework/core/ProgramArgs.h"
#include "framework/core/Wildcards.h"

namespace {

// A report that could not be written is said on the error output, and the run counts as failed;
// a reader that went away (| head) is no fault: it wanted no more.
int WithOutputChecked(int code, fw::TStdOutput& out, fw::TStdOutput& err) {
  out.flush();
  const fw::TWriteFailure& failure = out.Failure();
  if (!failure.Failed || failure.Closed) return code;
  err << "pelko-dxf-batch: Fehler beim Schreiben der Ausgabe. " << LineSafe(failure.Text) << "\n";
  err.flush();
  return code == 0 ? 1 : code;
}

// Ends the run with code: both outputs flushed, then at once in a Release build.
int Ended(int code, fw::TStdOutput& out, fw::TStdOutput& err) {
  out.flush();
  err.flush();
  fw::EndProcess(code);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // First of all, before any thread: Ctrl-C must find every file the run touches whole.
  fw::CatchInterrupts();
  fw::UseSystemMessageLanguage();
  // A reader that goes away (| head) must not end the run half-way, perhaps in a save: the
  // report is then written nowhere, and every file is converted all the same.
  fw::IgnoreClosedPipes();
  fw::TStdOutput out(fw::TStdChannel::Out);
  fw::TStdOutput err(fw::TStdChannel::Err);
  const int defaultJobs = DefaultBatchJobs();
  TBatchArgs args;
  try {
    // UTF-8 from the system's own form of the command line (UTF-16 on Windows).
    const std::vector<std::string> given = fw::ProgramArguments(argc, argv);
    args = ParseBatchArgs(
        std::vector<std::string>(given.begin() + (given.empty() ? 0 : 1), given.end()),
        defaultJobs);
  } catch (const EBatchUsage& e) {
    err << "pelko-dxf-batch: " << e.what() << "\n" << BatchUsageLine() << "\n";
    return Ended(2, out, err);
  }
  if (args.Help || args.Version) {
    out << (args.Help ? BatchHelpText(defaultJobs) : BatchVersionText());
    out.flush();
    return Ended(WithOutputChecked(0, out, err), out, err);
  }
  try {
    const TBatchFileList files = CollectBatchFiles(fw::ExpandWildcards(args.Paths));
    // More at once than open files allow would fail conversions with "Too many open files".
    const TOpenFiles open = OwnOpenFiles();
    const int jobs = JobsWithinFileLimit(args.Jobs, open.Limit, open.Open);
    if (jobs < args.Jobs && static_cast<std::size_t>(jobs) < files.Files.size()) {
      err << "pelko-dxf-batch: nur " << jobs << " statt " << args.Jobs
          << " Umwandlungen gleichzeitig, mehr lässt die Grenze für offene Dateien (" << open.Limit
          << ") nicht zu\n";
      err.flush();
    }
    TBatchRunOptions options;
    options.Jobs = jobs;
    options.DryRun = args.DryRun;
    options.Quiet = args.Quiet;
    // Progress goes where the user looks while the report may go into a file: the error output,
    // when that is a terminal (or when asked for, then in plain lines elsewhere).
    const bool errIsTerminal = fw::IsTerminal(fw::TStdChannel::Err);
    options.Progress = args.Progress || (errIsTerminal && !args.Quiet);
    options.ProgressLines = !errIsTerminal;
    options.ProgressOut = &err;
    options.Stop = [] { return fw::InterruptExitCode() != 0; };
    const TBatchSummary summary = RunBatch(files, options, out);
    const int code = summary.Interrupted ? fw::InterruptExitCode() : BatchExitCode(summary);
    return Ended(WithOutputChecked(code, out, err), out, err);
  } catch (const std::exception& e) {
    // Out of memory for the list itself, or no thread to be had: nothing was converted.
    err << "pelko-dxf-batch: " << LineSafe(fw::ErrorMessage(e)) << "\n";
    return Ended(1, out, err);
  }
}
