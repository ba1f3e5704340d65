#include "app/ConversionRun.h"

#include <cmath>
#include <exception>
#include <string_view>

#include "app/DxfPath.h"
#include "framework/core/Errors.h"

namespace {

constexpr std::string_view kEntities = "ENTITIES";
constexpr std::string_view kEndSec = "ENDSEC";
constexpr std::string_view kPoint = "POINT";
constexpr std::string_view kLine = "LINE";

// Entities whose shift ends at their Z (code 30); LINE ends at its second Z (31) instead.
bool IsShiftedAtZ(std::string_view text) {
  return text == "POINT" || text == "VERTEX" || text == "ARC" || text == "CIRCLE" ||
         text == "INSERT";
}

// One run's walk over the records. RecIndex only grows: every record is visited once by the
// shift, which goes on after the record where one entity's shift stopped.
class TShiftRun {
 public:
  TShiftRun(TDXFDaten& daten, TConversionResult& result) : FDaten(daten), FResult(result) {}

  // Finds the last ENTITIES span and its last POINT, marking what a view colours.
  void ScanSections() {
    bool inEntities = false;
    const int count = FDaten.Count();
    for (int i = 0; i < count; ++i) {
      const std::string_view text = FDaten.TextView(i);
      if (!inEntities && text == kEntities) {
        inEntities = true;
        FResult.EntitiesRow = i;
        FResult.SpanRows.push_back(i);
      } else if (inEntities && text == kEndSec) {
        inEntities = false;
        FResult.EndSecRow = i;
        FResult.SpanRows.push_back(i);
      } else if (inEntities && text == kPoint) {
        FResult.PointRows.push_back(i);
        FResult.RefRow = i;
      }
    }
  }

  // Reads up to the next code 30 after the reference POINT, whatever comes first; raises
  // fw::EListError with Count when there is none before the end.
  void ReadReferencePoint() {
    FRecIndex = FResult.RefRow;
    for (;;) {
      ++FRecIndex;
      const int code = FDaten.GetCode(FRecIndex);
      if (code == 10) FResult.RefX = FDaten.GetCoord(FRecIndex);
      else if (code == 20) FResult.RefY = FDaten.GetCoord(FRecIndex);
      else if (code == 30) {
        FResult.RefZ = FDaten.GetCoord(FRecIndex);
        break;
      }
    }
  }

  void ShiftEntities() {
    FRecIndex = FResult.EntitiesRow;
    do {
      ++FRecIndex;
      std::string_view text = FDaten.TextView(FRecIndex);
      if (IsShiftedAtZ(text)) {
        ShiftCoords(30);
        text = FDaten.TextView(FRecIndex);  // the shift moved on and rewrote texts
      }
      if (text == kLine) ShiftCoords(31);
    } while (FRecIndex < FResult.EndSecRow);
  }

 private:
  // Shifts the coordinate records after RecIndex up to and including the first one whose code is
  // StopCode; leaves RecIndex on that record.
  void ShiftCoords(int StopCode) {
    int code;
    do {
      ++FRecIndex;
      code = FDaten.GetCode(FRecIndex);
      if (!TDXFDaten::IsCoordCode(code)) continue;
      const double ref = code == 10 || code == 11   ? FResult.RefX
                         : code == 20 || code == 21 ? FResult.RefY
                                                    : FResult.RefZ;
      const double value = FDaten.GetCoord(FRecIndex) - ref;
      // 1e308 - (-1e308) is infinite: no CAD program reads "+Inf" back, so it is the overflow
      // error, and the file stays as it was.
      if (!std::isfinite(value)) throw fw::EOverflow();
      FDaten.SetCoord(FRecIndex, value);
      FResult.ChangedRows.push_back(FRecIndex);
    } while (code != StopCode);
  }

  TDXFDaten& FDaten;
  TConversionResult& FResult;
  int FRecIndex = 0;
};

bool Fail(TConversionResult& result, const char* status) {
  result.Outcome = TRunOutcome::CheckFailed;
  result.Status = status;
  return false;
}

}  // namespace

bool RunConversion(const std::string& path, TDXFDaten& daten, TConversionResult& result,
                   const TConversionOptions& options) {
  result = TConversionResult();
  if (!IsExistingFile(path) || !HasDxfExtension(path)) return Fail(result, "Datei nicht gefunden");
  result.Status = path;
  daten.LoadFromFile(path);
  if (daten.Count() == 0) return Fail(result, "Fehlerhafte Datei");
  result.Loaded = true;

  TShiftRun run(daten, result);
  run.ScanSections();
  if (result.RefRow <= 0) return Fail(result, "Justierpunkt nicht gefunden");
  run.ReadReferencePoint();
  if (result.EntitiesRow <= 0 || result.EndSecRow <= result.EntitiesRow)
    return Fail(result, "ENTITIES nicht gefunden");
  run.ShiftEntities();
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
