// Converting a batch's files on worker threads and reporting on them.
//
// Every file is converted by the window's own conversion run (ConvertDxfFile) on its own pair
// list; the workers share nothing else but the queue of files and the finished lines, under one
// lock. The report is the same for any number of workers: one line per file in the list's order
// ("<path>: OK", or the path and the status or error text the window would show), then a
// summary line. The processors are shared out: each of the files converted at once gets its
// share of them for its own threads (ConversionRun.h). On a terminal a progress line is kept below the report lines; it is never written
// into a file or pipe.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "app/BatchFiles.h"

struct TBatchSummary {
  int Converted = 0;
  int Failed = 0;
  int Duplicates = 0;
};

struct TBatchRunOptions {
  int Jobs = 1;
  bool DryRun = false;
  bool Progress = false;  // keep a progress line on out (only for a terminal)
};

TBatchSummary RunBatch(const TBatchFileList& list, const TBatchRunOptions& options,
                       std::ostream& out);

// A file name or message as it goes into one report line: control characters and "\" written
// as escapes, so that no name can break a line in two or pose as another file's line.
std::string LineSafe(std::string_view text);

std::string SummaryLine(const TBatchSummary& summary, bool dryRun);

// 0 when every file was converted (or, for a dry run, would have been), 1 otherwise.
int BatchExitCode(const TBatchSummary& summary);
