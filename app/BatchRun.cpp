#include "app/BatchRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/ConversionRun.h"
#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/Parallel.h"
#include "framework/core/ThreadMemory.h"

namespace {

struct TFinished {
  bool Done = false;
  bool Converted = false;
  std::string Line;
};

std::string ReportLine(const TBatchFile& file, const TConversionOptions& options, bool& converted) {
  std::string text;
  converted = false;
  if (!file.Problem.empty()) {
    text = file.Problem;
  } else {
    try {
      const TConversionResult result = ConvertDxfFile(file.Path, options);
      converted = result.Outcome == TRunOutcome::Converted;
      text = converted ? "OK"
             : result.Outcome == TRunOutcome::Error ? result.ErrorText
                                                    : result.Status;
    } catch (const std::exception& e) {
      // ConvertDxfFile catches the run's errors; this is only memory for the result itself.
      text = fw::ErrorMessage(e);
    }
  }
  return LineSafe(file.Path) + ": " + LineSafe(text) + "\n";
}

std::string Files(int n) { return std::to_string(n) + (n == 1 ? " Datei" : " Dateien"); }

const char* kClearLine = "\r\033[K";

}  // namespace

std::string LineSafe(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

TBatchSummary RunBatch(const TBatchFileList& list, const TBatchRunOptions& options,
                       std::ostream& out) {
  fw::KeepThreadMemorySmall();  // the workers too: their stacks would stay cached after them
  const std::size_t count = list.Files.size();
  std::vector<TFinished> finished(count);
  std::mutex lock;
  std::condition_variable changed;
  std::size_t done = 0;
  std::atomic<std::size_t> next{0};
  const std::size_t jobs =
      std::min<std::size_t>(count, static_cast<std::size_t>(options.Jobs < 1 ? 1 : options.Jobs));
  // The processors are shared out between the files converted at once and the threads within
  // each: one file alone gets them all, as many files as processors get one each.
  TConversionOptions conversion;
  conversion.DryRun = options.DryRun;
  conversion.ChangedRows = false;
  conversion.Threads =
      std::max(1, fw::UsableProcessors() / static_cast<int>(std::max<std::size_t>(jobs, 1)));
  // Each folder is looked through for leftovers of killed runs once, not at every save in it.
  const fw::TLeftoverSweep sweep;

  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      bool converted;
      std::string line = ReportLine(list.Files[i], conversion, converted);
      std::lock_guard<std::mutex> hold(lock);
      finished[i].Line = std::move(line);
      finished[i].Converted = converted;
      finished[i].Done = true;
      ++done;
      changed.notify_one();
    }
  };
  std::vector<std::jthread> workers;
  workers.reserve(jobs);
  for (std::size_t j = 0; j < jobs; ++j) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      // The system gives no more threads: the ones running take all files between them.
      if (workers.empty()) throw;
      break;
    }
  }

  TBatchSummary summary;
  summary.Duplicates = list.Duplicates;
  auto showProgress = [&](std::size_t doneNow) {
    out << "Fortschritt: " << doneNow << " von " << Files(static_cast<int>(count)) << " ("
        << doneNow * 100 / count << " %)";
  };
  if (options.Progress && count > 0) {
    showProgress(0);
    out.flush();
  }
  std::size_t printed = 0;
  while (printed < count) {
    std::string text;
    std::size_t doneNow;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait_for(hold, std::chrono::milliseconds(200),
                       [&] { return finished[printed].Done; });
      for (; printed < count && finished[printed].Done; ++printed) {
        text += finished[printed].Line;
        (finished[printed].Converted ? summary.Converted : summary.Failed)++;
        finished[printed].Line = std::string();
      }
      doneNow = done;
    }
    if (options.Progress) {
      out << kClearLine << text;
      if (printed < count) showProgress(doneNow);
    } else {
      out << text;
    }
    out.flush();
  }
  out << SummaryLine(summary, options.DryRun) << "\n";
  out.flush();
  return summary;
}

std::string SummaryLine(const TBatchSummary& summary, bool dryRun) {
  std::string line = Files(summary.Converted + summary.Failed) + ": " +
                     std::to_string(summary.Converted) +
                     (dryRun ? " umwandelbar, " : " umgewandelt, ") +
                     std::to_string(summary.Failed) +
                     (dryRun ? " nicht umwandelbar" : " nicht umgewandelt");
  if (summary.Duplicates > 0)
    line += "; " + Files(summary.Duplicates) + " mehrfach erreicht und nur einmal " +
            (dryRun ? "geprüft" : "umgewandelt");
  if (dryRun) line += "; Probelauf, nichts gespeichert";
  return line;
}

int BatchExitCode(const TBatchSummary& summary) { return summary.Failed == 0 ? 0 : 1; }
