// Converting a batch's files on worker threads and reporting on them.
//
// Every file is converted by the window's own conversion run (ConvertDxfFile) on its own pair
// list; the workers share nothing else but the queue of files and the finished lines, under one
// lock. The report is the same for any number of workers: one line per file in the list's order
// ("<path>: OK", or the path and the status or error text the window would show), then a
// summary line. The processors are shared out: each of the files converted at once gets its
// share of them for its own threads (ConversionRun.h).
//
// A progress display, when asked for, goes to a stream of its own (the command's error output):
// on a terminal one line kept in place and wiped before every report line, elsewhere a plain
// line every second. It shows the files done and failed and, in a long run, the time gone and an
// estimate of the time left.
//
// A stop request (Ctrl-C) starts no further file: the files in progress are finished, their
// lines and the summary are written, and the summary says that the run was cut short. The
// files finished then are always the first ones of the list, so the report has no gaps.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "app/BatchFiles.h"

#include <functional>

struct TBatchSummary {
  int Converted = 0;
  int Failed = 0;
  int Duplicates = 0;
  bool Interrupted = false;  // a stop request came before the end
  int NotStarted = 0;        // files of the list left untouched by the stop
};

struct TBatchRunOptions {
  int Jobs = 1;
  bool DryRun = false;
  bool Progress = false;                // show progress (on ProgressOut)
  bool Quiet = false;                   // report lines only for the files not converted
  std::ostream* ProgressOut = nullptr;  // where progress goes; nullptr: out itself
  bool ProgressLines = false;           // plain lines (a file or pipe), not a line kept in place
  std::function<bool()> Stop;           // true once no further file is to be started
};

TBatchSummary RunBatch(const TBatchFileList& list, const TBatchRunOptions& options,
                       std::ostream& out);

// A file name or message as it goes into one report line: control characters and "\" written
// as escapes, so that no name can break a line in two or pose as another file's line.
std::string LineSafe(std::string_view text);

std::string SummaryLine(const TBatchSummary& summary, bool dryRun);

// The progress text: files done of all, failed, and after a few seconds the time gone and an
// estimate of the time left (elapsed in seconds).
std::string ProgressText(std::size_t done, std::size_t count, int failed, double elapsed);

// 0 when every file was converted (or, for a dry run, would have been), 1 otherwise.
int BatchExitCode(const TBatchSummary& summary);
