// The scan for the ENTITIES span and its reference point, and the checks on what the span holds.
#include <string_view>
#include <vector>

#include "app/ShiftRun.h"
#include "dxf/StrUtils.h"
#include "framework/core/Parallel.h"

namespace conversion {

namespace {

constexpr std::string_view kSection = "SECTION";
constexpr std::string_view kEntities = "ENTITIES";
constexpr std::string_view kEndSec = "ENDSEC";
constexpr std::string_view kPoint = "POINT";

}  // namespace

// The scan for the span and the reference (ScanRecord) over every record; threads > 1 shares
// out the reading of the records.
void TShiftRun::ScanSections(int threads) {
  const int count = FDaten.Count();
  if (threads <= 1) {
    for (int i = 0; i < count; ++i) ScanRecord(i);
    EndScanPoint();
    return;
  }
  // Split: each thread picks out the records of its range that may matter to the scan, and
  // the scan then meets only those, in order. The records left out would have changed nothing:
  // names, section markers, POINTs and the record after each, 67s inside a POINT and
  // unmovable entities are kept.
  const int parts = threads * fw::kPartsPerThread;
  std::vector<std::vector<int>> picked(static_cast<std::size_t>(parts));
  fw::ParallelFor(parts, threads, [&](int part) {
    const long long n = count;
    const int first = static_cast<int>(n * part / parts);
    const int last = static_cast<int>(n * (part + 1) / parts);
    std::vector<int>& rows = picked[static_cast<std::size_t>(part)];
    // Whether the records passed belong to a POINT entity, or may (in front of the range's
    // first entity, whose type lies in the range before).
    bool inPoint = true;
    for (int i = first; i < last; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 0) {
        const std::string_view text = FDaten.TextView(i);
        // The record that ends a POINT decides whether it is the reference.
        if (inPoint || MarksTheScan(text)) rows.push_back(i);
        inPoint = text == kPoint;
      } else if (code == 2 || (code == 67 && inPoint)) {
        rows.push_back(i);
      }
    }
  });
  for (const std::vector<int>& rows : picked)
    for (const int i : rows) ScanRecord(i);
  EndScanPoint();
}

// Finds the ENTITIES section and its last POINT entity, marking what a view colours. A
// section is a group-code-0 "SECTION" followed by its name under code 2 (comments, 999, may
// stand between) and ends at a group-code-0 "ENDSEC"; entity types are the texts of group-code-0
// records. The same words under other codes (a text's string, a layer, a dictionary key) mark
// nothing. An ENTITIES section that the next section opens before its ENDSEC is not closed. The
// same walk notes the span's entities whose type cannot be moved, for UnmovableType.
//
// The reference is the last POINT of the span in model space (67 absent or 0): one on a sheet
// never moves, so taking it would shift the model again at every run.
//
// Called for the records in order, EndScanPoint after the last; the split scan leaves out
// records that change nothing here (see MarksTheScan).
void TShiftRun::ScanRecord(int i) {
  const int count = FDaten.Count();
  const int code = FDaten.GetCode(i);
  if (code == 2) FResult.NameRows.push_back(i);
  if (code != 0) {
    if (code == 67 && FScanPoint >= 0) {
      double space;
      FScanPointOnSheet = !FDaten.TryGetNumber(i, space) || space != 0;
    }
    return;
  }
  EndScanPoint();
  const std::string_view text = FDaten.TextView(i);
  if (text == kSection) {
    FInEntities = false;
    int name = i + 1;
    while (name < count && FDaten.GetCode(name) == 999) ++name;
    if (name < count && FDaten.GetCode(name) == 2 && FDaten.TextView(name) == kEntities) {
      ++FEntitySections;
      FInEntities = true;
      FResult.EntitiesRow = name;
      FResult.SpanRows.push_back(name);
      FUnmovable.clear();  // only the last span counts
    }
  } else if (FInEntities && text == kEndSec) {
    FInEntities = false;
    FResult.EndSecRow = i;
    FResult.SpanRows.push_back(i);
  } else if (FInEntities) {
    if (text == kPoint) {
      FResult.PointRows.push_back(i);
      FScanPoint = i;
      FScanPointOnSheet = false;
    } else if (const TEntityRule* rule = FindEntityRule(text);
               !rule || rule->Kind == TShiftKind::Refuse) {
      FUnmovable.push_back(i);
    }
  }
}

// The POINT whose records the scan has passed is the reference, unless it is on a sheet.
void TShiftRun::EndScanPoint() {
  if (FScanPoint >= 0 && !FScanPointOnSheet) FResult.RefRow = FScanPoint;
  FScanPoint = -1;
}

// Whether a group-code-0 record of this text does something in ScanRecord whatever came
// before it: a section marker, a POINT, an entity that cannot be moved. Any other one only
// ends a POINT in front of it; a 67 matters only inside a POINT, a name always. The split scan
// leaves out the rest.
bool TShiftRun::MarksTheScan(std::string_view text) {
  if (text == kSection || text == kEndSec || text == kPoint) return true;
  const TEntityRule* rule = FindEntityRule(text);
  return !rule || rule->Kind == TShiftKind::Refuse;
}

// Reads the reference POINT up to its code 30 or to its last record, whichever comes first;
// what it leaves out is 0.
void TShiftRun::ReadReferencePoint() {
  const int end = EntityEnd(FResult.RefRow, FDaten.Count());
  for (int i = FResult.RefRow + 1; i < end; ++i) {
    const int code = FDaten.GetCode(i);
    if (code == 10)
      FResult.RefX = Number(i);
    else if (code == 20)
      FResult.RefY = Number(i);
    else if (code == 30) {
      FResult.RefZ = Number(i);
      break;
    }
  }
}

// The first entity of the span whose type cannot be moved, or "" when all can; entities in
// paper space are not moved, so they are not asked. Only after ScanSections found a closed
// span: the scan noted its candidates.
std::string_view TShiftRun::UnmovableType() const {
  for (const int i : FUnmovable) {
    if (ReadFacts(i, EntityEnd(i, FResult.EndSecRow)).PaperSpace) continue;
    return FDaten.TextView(i);
  }
  return {};
}

}  // namespace conversion
