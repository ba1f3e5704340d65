#include "app/BatchArgs.h"

#include <charconv>
#include <string_view>
#include <thread>

#ifndef _WIN32
#include <dirent.h>
#include <sys/resource.h>
#endif

#include "app/ArgRules.h"

namespace {

int ParseJobs(std::string_view text) {
  int jobs = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, jobs);
  if (text.empty() || ec != std::errc() || ptr != end || jobs < 1 || jobs > kMaxBatchJobs)
    throw EBatchUsage("ungültige Zahl gleichzeitiger Umwandlungen „" + std::string(text) +
                      "“ (erlaubt: 1 bis " + std::to_string(kMaxBatchJobs) + ")");
  return jobs;
}

}  // namespace

TBatchArgs ParseBatchArgs(const std::vector<std::string>& raw, int defaultJobs) {
  TBatchArgs result;
  result.Jobs = defaultJobs < 1 ? 1 : defaultJobs;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::string arg = TakeArg(raw[i]);
    if (optionsEnded || !IsOptionArg(arg)) {
      result.Paths.push_back(std::move(arg));
      continue;
    }
    const std::string_view a = arg;
    if (a == "--") {
      optionsEnded = true;
    } else if (a == "-h" || a == "--help") {
      result.Help = true;
    } else if (a == "-n" || a == "--dry-run") {
      result.DryRun = true;
    } else if (a == "-j" || a == "--jobs") {
      if (i + 1 >= raw.size()) throw EBatchUsage("nach „" + arg + "“ fehlt die Zahl");
      result.Jobs = ParseJobs(TrimControlAndBlanks(raw[++i]));
    } else if (a.starts_with("--jobs=")) {
      result.Jobs = ParseJobs(a.substr(7));
    } else if (a.starts_with("-j")) {
      result.Jobs = ParseJobs(a.substr(2));
    } else {
      throw EBatchUsage("unbekannte Option „" + arg + "“");
    }
  }
  if (!result.Help && result.Paths.empty())
    throw EBatchUsage("keine Datei und kein Ordner angegeben");
  return result;
}

int DefaultBatchJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 1) return 1;
  return cores > static_cast<unsigned>(kMaxBatchJobs) ? kMaxBatchJobs : static_cast<int>(cores);
}

int JobsWithinFileLimit(int jobs, long limit, long open) {
  if (limit < 0) return jobs;
  const long room = (limit - open - kFilesKeptByTheProcess) / kFilesPerBatchJob;
  return room < 1 ? 1 : room < jobs ? static_cast<int>(room) : jobs;
}

TOpenFiles OwnOpenFiles() {
  TOpenFiles files;
#ifndef _WIN32
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return files;
  files.Limit = static_cast<long>(limit.rlim_cur);
  files.Open = 3;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    files.Open = -1;  // the listing's own descriptor
    while (const dirent* e = ::readdir(fds))
      if (e->d_name[0] != '.') ++files.Open;
    ::closedir(fds);
  }
#endif
  return files;
}

std::string BatchUsageLine() {
  return "Aufruf: pelko-dxf-batch [-j N] [--dry-run] DATEI|ORDNER... (--help zeigt die Hilfe)";
}

std::string BatchHelpText(int defaultJobs) {
  return "Aufruf: pelko-dxf-batch [-j N] [--dry-run] DATEI|ORDNER...\n"
         "\n"
         "Verschiebt in jeder genannten DXF-Zeichnung den Nullpunkt auf ihren Justierpunkt und\n"
         "speichert sie an ihrem Ort, genau wie die DXF-Umwandlung im Fenster, aber ohne Fenster.\n"
         "Ordner werden samt Unterordnern durchsucht; umgewandelt werden darin alle Dateien mit\n"
         "der Endung .dxf, gleich in welcher Schreibweise. Eine Datei, die mehrfach genannt oder\n"
         "über mehrere Wege erreicht wird, wird nur einmal umgewandelt.\n"
         "\n"
         "Für jede Datei erscheint eine Zeile: ihr Pfad, dann „OK“ oder der Grund, aus dem sie\n"
         "nicht umgewandelt wurde; am Ende eine Zusammenfassung. Eine Datei, die nicht\n"
         "umgewandelt wurde, bleibt, wie sie war. Auf einem Terminal zeigt eine Zeile den\n"
         "Fortschritt.\n"
         "\n"
         "Optionen:\n"
         "  -j N, --jobs=N  N Dateien gleichzeitig umwandeln (Vorgabe: die Zahl der\n"
         "                  Prozessorkerne, hier " + std::to_string(defaultJobs) +
         "; höchstens so viele,\n"
         "                  wie die Grenze für offene Dateien zulässt)\n"
         "  -n, --dry-run   alles prüfen und umrechnen, aber nichts speichern\n"
         "  -h, --help      diese Hilfe zeigen\n"
         "  --              alles Folgende sind Pfade, auch wenn sie mit „-“ beginnen\n"
         "\n"
         "Rückgabewert: 0, wenn jede Datei umgewandelt wurde (mit --dry-run: werden könnte);\n"
         "1, wenn mindestens eine nicht umgewandelt werden konnte; 2 bei einem Fehler im Aufruf.\n";
}
