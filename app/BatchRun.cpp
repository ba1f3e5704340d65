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
      text = converted                              ? "OK"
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

// m:ss, or h:mm:ss from an hour on.
std::string Duration(double seconds) {
  const long total = seconds < 0 ? 0 : static_cast<long>(seconds + 0.5);
  const long h = total / 3600, m = total / 60 % 60, sec = total % 60;
  auto two = [](long v) {
    std::string text = std::to_string(v);
    if (v < 10) text.insert(text.begin(), '0');
    return text;
  };
  return h > 0 ? std::to_string(h) + ":" + two(m) + ":" + two(sec)
               : std::to_string(m) + ":" + two(sec);
}

// The progress display on its own stream. On a terminal it is one line written over in place
// ("\r") and wiped with blanks before report lines come; blanks and "\r" rather than an escape
// sequence, which not every console understands.
class TProgress {
 public:
  TProgress(const TBatchRunOptions& options, std::ostream& out, std::size_t count)
      : FOn(options.Progress && count > 0),
        FLines(options.ProgressLines),
        FOut(options.ProgressOut ? *options.ProgressOut : out),
        FCount(count),
        FStart(std::chrono::steady_clock::now()) {}

  // Before report lines: the line kept in place goes.
  void Wipe() {
    if (!FOn || FLines || FShown == 0) return;
    FOut << '\r' << std::string(FShown, ' ') << '\r';
    FShown = 0;
    FOut.flush();
  }

  void Show(std::size_t done, int failed, bool force) {
    if (!FOn) return;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - FStart).count();
    const bool due =
        now - FLast >= (FLines ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(100));
    if (!force && !due) return;
    FLast = now;
    const std::string text = ProgressText(done, FCount, failed, elapsed);
    if (FLines) {
      FOut << text << '\n';
    } else {
      FOut << '\r' << text;
      if (text.size() < FShown) FOut << std::string(FShown - text.size(), ' ') << '\r' << text;
      FShown = text.size();
    }
    FOut.flush();
  }

 private:
  bool FOn, FLines;
  std::ostream& FOut;
  std::size_t FCount;
  std::size_t FShown = 0;  // the width of the line kept in place, 0 when none is shown
  std::chrono::steady_clock::time_point FStart, FLast{};
};

}  // namespace

std::string ProgressText(std::size_t done, std::size_t count, int failed, double elapsed) {
  std::string text = "Fortschritt: " + std::to_string(done) + " von " +
                     Files(static_cast<int>(count)) + " (" +
                     std::to_string(count ? done * 100 / count : 100) + " %)";
  if (failed > 0) text += ", " + std::to_string(failed) + " Fehler";
  if (elapsed >= 2) {
    text += ", " + Duration(elapsed) + " vergangen";
    if (done > 0 && done < count)
      text += ", noch " +
              Duration(elapsed / static_cast<double>(done) * static_cast<double>(count - done));
  }
  return text;
}

std::string LineSafe(std::string_view text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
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

  std::size_t running = 0;  // workers still taking files
  auto work = [&] {
    for (std::size_t i; !(options.Stop && options.Stop()) && (i = next.fetch_add(1)) < count;) {
      bool converted;
      std::string line = ReportLine(list.Files[i], conversion, converted);
      std::lock_guard<std::mutex> hold(lock);
      finished[i].Line = std::move(line);
      finished[i].Converted = converted;
      finished[i].Done = true;
      ++done;
      changed.notify_one();
    }
    std::lock_guard<std::mutex> hold(lock);
    --running;
    changed.notify_one();
  };
  std::vector<std::jthread> workers;
  workers.reserve(jobs);
  for (std::size_t j = 0; j < jobs; ++j) {
    try {
      {
        std::lock_guard<std::mutex> hold(lock);
        ++running;
      }
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      // The system gives no more threads: the ones running take all files between them.
      std::lock_guard<std::mutex> hold(lock);
      --running;
      if (workers.empty()) throw;
      break;
    }
  }

  TBatchSummary summary;
  summary.Duplicates = list.Duplicates;
  TProgress progress(options, out, count);
  progress.Show(0, 0, true);
  std::size_t printed = 0;
  // Files are handed out in the list's order, so once every worker has stopped, the files done
  // are the first ones of the list: the loop ends when all of those are printed.
  bool allStopped = false;
  while (printed < count && !(allStopped && printed == done)) {
    std::string text;
    std::size_t doneNow;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait_for(hold, std::chrono::milliseconds(200),
                       [&] { return finished[printed].Done || running == 0; });
      for (; printed < count && finished[printed].Done; ++printed) {
        if (!options.Quiet || !finished[printed].Converted) text += finished[printed].Line;
        (finished[printed].Converted ? summary.Converted : summary.Failed)++;
        finished[printed].Line = std::string();
      }
      doneNow = done;
      allStopped = running == 0;
    }
    if (!text.empty()) {
      progress.Wipe();
      out << text;
      out.flush();
    }
    if (printed < count) progress.Show(doneNow, summary.Failed, !text.empty());
  }
  workers.clear();
  summary.Interrupted = options.Stop && options.Stop();
  summary.NotStarted = static_cast<int>(count - printed);
  if (options.ProgressLines) progress.Show(printed, summary.Failed, true);  // a log's last word
  progress.Wipe();
  out << SummaryLine(summary, options.DryRun) << "\n";
  out.flush();
  return summary;
}

std::string SummaryLine(const TBatchSummary& summary, bool dryRun) {
  std::string line =
      Files(summary.Converted + summary.Failed) + ": " + std::to_string(summary.Converted) +
      (dryRun ? " umwandelbar, " : " umgewandelt, ") + std::to_string(summary.Failed) +
      (dryRun ? " nicht umwandelbar" : " nicht umgewandelt");
  if (summary.Duplicates > 0)
    line += "; " + Files(summary.Duplicates) + " mehrfach erreicht und nur einmal " +
            (dryRun ? "geprüft" : "umgewandelt");
  if (dryRun) line += "; Probelauf, nichts gespeichert";
  if (summary.Interrupted) {
    line += "; abgebrochen";
    if (summary.NotStarted > 0) line += ", " + Files(summary.NotStarted) + " nicht begonnen";
  }
  return line;
}

int BatchExitCode(const TBatchSummary& summary) { return summary.Failed == 0 ? 0 : 1; }
