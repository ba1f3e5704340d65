#include "app/ConversionRun.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "app/DxfPath.h"
#include "app/ShiftRun.h"
#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/Parallel.h"
#include "framework/core/ThreadMemory.h"
#include "framework/core/Utf8Cut.h"

using conversion::TNotANumber;
using conversion::TShiftRun;

namespace {

// How much of an entity type a status text names.
constexpr std::size_t kNamedTypeBytes = 100;

bool Fail(TConversionResult& result, std::string status) {
  result.Outcome = TRunOutcome::CheckFailed;
  result.Status = std::move(status);
  return false;
}

}  // namespace

void SetRunThreads(TDXFDaten& daten, const TConversionOptions& options) noexcept {
  daten.SetParallel(options.Threads > 0 ? options.Threads : fw::UsableProcessors(),
                    options.BytesPerThread);
}

bool RunConversion(const std::string& path, TDXFDaten& daten, TConversionResult& result,
                   const TConversionOptions& options) {
  result = TConversionResult();
  fw::KeepThreadMemorySmall();  // before any helper thread of the run starts
  SetRunThreads(daten, options);
  if (options.LoadedAhead) {
    // The checks and the load were made before; the run goes on where they left it.
    result.Status = path;
    if (options.LoadError) std::rethrow_exception(options.LoadError);
  } else {
    if (!IsExistingFile(path) || !HasDxfExtension(path)) {
      // A save cut short (a kill, a power cut) may have left the drawing only beside its name. It
      // is put back and shown, not converted on: the user sees what happened before anything more.
      if (HasDxfExtension(path) && fw::RestoreInterruptedSave(path))
        return Fail(result, fw::kRestoredText);
      return Fail(result, "Datei nicht gefunden");
    }
    result.Status = path;
    daten.LoadFromFile(path);
  }
  if (daten.Count() == 0) return Fail(result, "Fehlerhafte Datei");
  result.Loaded = true;

  TShiftRun run(daten, result, options.ChangedRows);
  const int threads = daten.WorkThreads();
  run.ScanSections(threads);
  if (run.SeveralEntitySections()) return Fail(result, "ENTITIES mehrfach vorhanden");
  if (result.RefRow <= 0) return Fail(result, "Justierpunkt nicht gefunden");
  try {
    run.ReadReferencePoint();
    if (result.EntitiesRow <= 0 || result.EndSecRow <= result.EntitiesRow)
      return Fail(result, "ENTITIES nicht gefunden");
    // Refused before anything moves: leaving such an entity where it was would displace it
    // against the rest of the drawing without a word.
    // A type is a word; one of megabytes (a broken file) is named by its start, so that a
    // status line and a report line stay readable and the window does not lay out megabytes.
    if (const std::string_view type = run.UnmovableType(); !type.empty())
      return Fail(result, "Objekttyp " + fw::Utf8Shortened(type, kNamedTypeBytes) +
                              " kann nicht verschoben werden");
    if (threads > 1) {
      try {
        run.ShiftEntities(threads);
      } catch (...) {
        // The workers behind the failing entity have moved what follows it, where one thread
        // stops right there. The run is done again on one thread from the file, which is
        // still as it was, so that the list, the rows and the refusal or error are those of a
        // one-thread run.
        TConversionOptions again = options;
        again.Threads = 1;
        again.LoadedAhead = false;
        return RunConversion(path, daten, result, again);
      }
    } else {
      run.ShiftEntities(1);
    }
  } catch (const TNotANumber& bad) {
    // Found while moving: what moved before it is in memory only. The pairs are loaded again,
    // so that a view shows the drawing as the file still holds it. Records are put in only
    // after the whole walk, so the rows the result names are still those of the file.
    if (run.MovedAny()) {
      result.ChangedRows.clear();
      try {
        daten.LoadFromFile(path);
      } catch (...) {
        result.Loaded = false;  // whatever the list holds now, the rows named are not its rows
        throw;
      }
    }
    // A binary record by the byte it begins at, counted from 0.
    if (daten.IsBinary())
      return Fail(result, "Koordinate ab Byte " + std::to_string(daten.FileOffset(bad.Row)) +
                              " ist keine Zahl");
    // The record's value line in the file, counted from 1.
    return Fail(result, "Koordinate in Zeile " + std::to_string(2 * int64_t{bad.Row} + 2) +
                            " ist keine Zahl");
  }
  // Last step: every failure above leaves the file as it was.
  if (!options.DryRun) daten.SaveToFile("");
  result.Outcome = TRunOutcome::Converted;
  return true;
}

TConversionResult ConvertDxfFile(const std::string& path, const TConversionOptions& options) {
  TConversionResult result;
  TDXFDaten daten;
  try {
    RunConversion(path, daten, result, options);
  } catch (const std::exception& e) {
    result.Outcome = TRunOutcome::Error;
    result.ErrorText = fw::ErrorMessage(e);
  }
  return result;
}
