#include "app/BatchArgs.h"

#include <charconv>
#include <string_view>
#include <thread>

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

namespace {

struct TOptionSpec {
  const char* Long;
  char Short;
  bool TakesValue;
  void (*Apply)(TBatchArgs& args, std::string_view value);
};

const TOptionSpec kOptions[] = {
    {"jobs", 'j', true, [](TBatchArgs& a, std::string_view v) { a.Jobs = ParseJobs(v); }},
    {"dry-run", 'n', false, [](TBatchArgs& a, std::string_view) { a.DryRun = true; }},
    {"quiet", 'q', false, [](TBatchArgs& a, std::string_view) { a.Quiet = true; }},
    {"progress", 0, false, [](TBatchArgs& a, std::string_view) { a.Progress = true; }},
    {"help", 'h', false, [](TBatchArgs& a, std::string_view) { a.Help = true; }},
    {"version", 'V', false, [](TBatchArgs& a, std::string_view) { a.Version = true; }},
};

const TOptionSpec& LongOption(std::string_view name, const std::string& given) {
  const TOptionSpec* found = nullptr;
  std::string candidates;
  for (const TOptionSpec& o : kOptions) {
    const std::string_view full = o.Long;
    if (full == name) return o;
    if (!name.empty() && full.starts_with(name)) {
      candidates += (found ? ", --" : "--") + std::string(full);
      found = found ? &kOptions[0] + std::size(kOptions) : &o;
    }
  }
  if (!found) throw EBatchUsage("unbekannte Option „" + given + "“");
  if (found == &kOptions[0] + std::size(kOptions))
    throw EBatchUsage("mehrdeutige Option „" + given + "“ (möglich: " + candidates + ")");
  return *found;
}

const TOptionSpec* ShortOption(char c) {
  for (const TOptionSpec& o : kOptions)
    if (o.Short != 0 && o.Short == c) return &o;
  return nullptr;
}

}  // namespace

TBatchArgs ParseBatchArgs(const std::vector<std::string>& raw, int defaultJobs) {
  TBatchArgs result;
  result.Jobs = defaultJobs < 1 ? 1 : defaultJobs;
  bool optionsEnded = false;
  // The value of an option that takes the next argument: trimmed as any argument is.
  auto nextValue = [&](std::size_t& i, const std::string& option) -> std::string {
    if (i + 1 >= raw.size()) throw EBatchUsage("nach „" + option + "“ fehlt die Zahl");
    return std::string(TrimControlAndBlanks(raw[++i]));
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::string arg = TakeArg(raw[i]);
    if (optionsEnded || !IsOptionArg(arg)) {
      result.Paths.push_back(std::move(arg));
      continue;
    }
    const std::string_view a = arg;
    if (a == "--") {
      optionsEnded = true;
    } else if (a.starts_with("--")) {
      const std::size_t eq = a.find('=');
      const std::string_view name = a.substr(2, eq == std::string_view::npos ? a.npos : eq - 2);
      const std::string given = "--" + std::string(name);
      const TOptionSpec& o = LongOption(name, given);
      if (eq != std::string_view::npos) {
        if (!o.TakesValue)
          throw EBatchUsage("die Option „--" + std::string(o.Long) + "“ erlaubt keinen Wert");
        o.Apply(result, a.substr(eq + 1));
      } else {
        o.Apply(result, o.TakesValue ? nextValue(i, "--" + std::string(o.Long)) : "");
      }
    } else if (a.starts_with("-") && a.size() > 1) {
      // A bundle of short options; one that takes a value takes the rest of the bundle.
      for (std::size_t k = 1; k < a.size(); ++k) {
        const TOptionSpec* o = ShortOption(a[k]);
        if (!o) throw EBatchUsage("unbekannte Option „-" + std::string(a.substr(k, 1)) + "“");
        if (!o->TakesValue) {
          o->Apply(result, "");
          continue;
        }
        const std::string option{'-', a[k]};
        o->Apply(result, k + 1 < a.size() ? std::string(a.substr(k + 1)) : nextValue(i, option));
        break;
      }
    } else {
      throw EBatchUsage("unbekannte Option „" + arg + "“");
    }
  }
  if (!result.Help && !result.Version && result.Paths.empty())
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

std::string BatchUsageLine() {
  return "Aufruf: pelko-dxf-batch [-j N] [--dry-run] [--quiet] DATEI|ORDNER... "
         "(--help zeigt die Hilfe)";
}

std::string BatchVersionText() {
  return "pelko-dxf-batch (Pelko DXF-Umwandlung) " PELKO_VERSION
         "\n"
         "Copyright (c) 2026-2027 Nimo-Programme\n"
         "Lizenz: MIT\n";
}

std::string BatchHelpText(int defaultJobs) {
  return "Aufruf: pelko-dxf-batch [-j N] [--dry-run] [--quiet] DATEI|ORDNER...\n"
         "\n"
         "Verschiebt in jeder genannten DXF-Zeichnung den Nullpunkt auf ihren Justierpunkt und\n"
         "speichert sie an ihrem Ort, genau wie die DXF-Umwandlung im Fenster, aber ohne Fenster.\n"
         "Eine genannte Datei wird umgewandelt, wie auch immer sie heißt. Ordner werden samt\n"
         "Unterordnern durchsucht; umgewandelt werden darin alle Dateien mit der Endung .dxf,\n"
         "gleich in welcher Schreibweise (.dxf, .DXF, .Dxf). Versteckte Dateien und Ordner (der\n"
         "Name beginnt mit „.“, unter Windows auch mit dem Attribut „versteckt“) werden in\n"
         "Ordnern übergangen; ausdrücklich genannt werden sie umgewandelt. Eine Datei, die\n"
         "mehrfach genannt oder über mehrere Wege erreicht wird, wird nur einmal umgewandelt.\n"
         "DXF-Dateien werden als Text (ASCII) und binär gelesen; eine binäre bleibt binär.\n"
         "\n"
         "Für jede Datei erscheint eine Zeile: ihr Pfad, dann „OK“ oder der Grund, aus dem sie\n"
         "nicht umgewandelt wurde; am Ende eine Zusammenfassung. Eine Datei, die nicht\n"
         "umgewandelt wurde, bleibt, wie sie war. Ist die Fehlerausgabe ein Terminal, zeigt dort\n"
         "eine Zeile den Fortschritt: fertige und nicht umgewandelte Dateien, die vergangene und\n"
         "die geschätzte restliche Zeit.\n"
         "\n"
         "Strg+C (oder ein SIGTERM) beginnt keine weitere Datei mehr: die Dateien in Arbeit werden\n"
         "fertig, ihre Zeilen und die Zusammenfassung („abgebrochen“) erscheinen noch. Ein zweites\n"
         "Strg+C beendet sofort; auch dann bleibt jede Datei ganz, alt oder umgewandelt.\n"
         "\n"
         "Optionen:\n"
         "  -j N, --jobs=N  N Dateien gleichzeitig umwandeln (Vorgabe: die Zahl der\n"
         "                  Prozessorkerne, hier " +
         std::to_string(defaultJobs) +
         "; höchstens so viele,\n"
         "                  wie die Grenze für offene Dateien zulässt)\n"
         "  -n, --dry-run   alles prüfen und umrechnen, aber nichts speichern\n"
         "  -q, --quiet     nur die nicht umgewandelten Dateien und die Zusammenfassung zeigen\n"
         "      --progress  den Fortschritt immer zeigen, auch wenn die Fehlerausgabe kein\n"
         "                  Terminal ist (dann als eine Zeile je Sekunde)\n"
         "  -h, --help      diese Hilfe zeigen\n"
         "  -V, --version   Programm, Version und Lizenz zeigen\n"
         "  --              alles Folgende sind Pfade, auch wenn sie mit „-“ beginnen\n"
         "\n"
         "Kurze Optionen lassen sich zusammenfassen (-nj4), lange abkürzen (--dry).\n"
         "\n"
         "Rückgabewert: 0, wenn jede Datei umgewandelt wurde (mit --dry-run: werden könnte);\n"
         "1, wenn mindestens eine nicht umgewandelt werden konnte oder der Bericht nicht\n"
         "geschrieben werden konnte; 2 bei einem Fehler im Aufruf; 130 nach Strg+C, 143 nach\n"
         "SIGTERM (unter Windows 0xC000013A).\n";
}
