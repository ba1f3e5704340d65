// The records a run puts in: queued during the walk with their texts already placed, put in
// after it in one pass, and the rows the result names moved up by them.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/ShiftRun.h"
#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"

namespace conversion {

// A record to put in after the walk; its text goes to the pair list's storage now, so that
// each waits in 16 bytes (a 2-D drawing below a reference with a Z gets millions).
void TShiftRun::QueueInsert(int before, int code, double value) {
  if (!std::isfinite(value)) throw fw::EOverflow();
  char buf[TDXFDaten::kNumberValueCapacity];
  const std::size_t n = FDaten.NumberValue(buf, value);
  if (FCursor) {
    // A worker's: the pair list's storage for placed texts is not shared out between threads.
    FPending.push_back({before, code, FPendingText.size(), n});
    FPendingText.append(buf, n);
    return;
  }
  ReserveInserts();
  FInserts.push_back(FDaten.PlaceRecord(before, code, std::string_view(buf, n)));
}

// Puts the collected records in and renumbers the rows the result names.
void TShiftRun::ApplyInserts() {
  if (FInserts.empty()) return;
  // The walk queues in row order, but for a dimension's picture block, which lies in front of
  // the span and is walked after it; only then is a sort needed (stable: records put in at the
  // same place keep their order).
  auto byIndex = [](const TDXFDaten::TPlacedRecord& a, const TDXFDaten::TPlacedRecord& b) {
    return a.Index < b.Index;
  };
  if (!std::is_sorted(FInserts.begin(), FInserts.end(), byIndex))
    std::stable_sort(FInserts.begin(), FInserts.end(), byIndex);
  FDaten.InsertRecords(FInserts);

  // A row r moves up by the number of records put in at r or in front of it.
  auto moved = [&](int r) {
    if (r < 0) return r;
    auto it =
        std::upper_bound(FInserts.begin(), FInserts.end(), r,
                         [](int v, const TDXFDaten::TPlacedRecord& in) { return v < in.Index; });
    return r + static_cast<int>(it - FInserts.begin());
  };
  for (int& r : FResult.NameRows) r = moved(r);
  for (int& r : FResult.SpanRows) r = moved(r);
  for (int& r : FResult.PointRows) r = moved(r);
  for (int& r : FResult.ChangedRows) r = moved(r);
  FResult.EntitiesRow = moved(FResult.EntitiesRow);
  FResult.EndSecRow = moved(FResult.EndSecRow);
  FResult.RefRow = moved(FResult.RefRow);
  // The k-th record put in (in order) lands at its place plus the k put in before it. The
  // queue goes before the changed rows grow: both at once were the run's peak.
  std::vector<int> added(FNoteRows ? FInserts.size() : 0);
  for (std::size_t k = 0; k < added.size(); ++k) added[k] = FInserts[k].Index + static_cast<int>(k);
  std::vector<TDXFDaten::TPlacedRecord>().swap(FInserts);
  FResult.ChangedRows.reserve(FResult.ChangedRows.size() + added.size());  // exact, not doubled
  FResult.ChangedRows.insert(FResult.ChangedRows.end(), added.begin(), added.end());
  std::sort(FResult.ChangedRows.begin(), FResult.ChangedRows.end());
}

// Room for one record per two of the span, taken at the first: pages are only touched as records
// come, and the list needs no second copy while it grows.
void TShiftRun::ReserveInserts() {
  if (FInserts.capacity() == 0)
    FInserts.reserve(static_cast<std::size_t>(FResult.EndSecRow - FResult.EntitiesRow) / 2 + 16);
}

// The records a worker's range puts in get their texts only now, on this thread and in the
// walk's order, as one walk would have placed them.
void TShiftRun::TakeOverInserts(TShiftRun& run) {
  if (!run.FPending.empty()) ReserveInserts();
  for (const TPendingInsert& in : run.FPending)
    FInserts.push_back(FDaten.PlaceRecord(
        in.Before, in.Code, std::string_view(run.FPendingText).substr(in.Offset, in.Length)));
  std::vector<TPendingInsert>().swap(run.FPending);
  std::string().swap(run.FPendingText);
}

}  // namespace conversion
