// The span's entities moved on several threads: cut into ranges that start where nothing in front
// decides how they move, each moved by a worker run of its own, what the workers noted taken over
// in order.
#include <algorithm>
#include <memory>
#include <vector>

#include "app/ShiftRun.h"
#include "framework/core/Parallel.h"

namespace conversion {

// threads > 1 splits the span's entities into ranges, a few a thread.
void TShiftRun::ShiftEntities(int threads) {
  const TVec ref{FResult.RefX, FResult.RefY, FResult.RefZ};
  int i = FResult.EntitiesRow + 1;
  while (i < FResult.EndSecRow && FDaten.GetCode(i) != 0) ++i;
  if (threads > 1)
    ShiftRanges(i, threads, ref);
  else
    ShiftRange(i, FResult.EndSecRow, ref);
  ShiftDimensionPictures(ref);
  ApplyInserts();
}

// Whether a range may start at row: an entity that sets the polyline context afresh (any
// known type but a VERTEX or one that is left alone, like SEQEND), so that nothing in front of
// it decides how its range moves.
bool TShiftRun::StartsRange(int row) const {
  if (FDaten.GetCode(row) != 0) return false;
  const TEntityRule* rule = FindEntityRule(FDaten.TextView(row));
  return rule && rule->Kind != TShiftKind::Vertex && rule->Kind != TShiftKind::Leave;
}

// The span from first on, cut into a few ranges a thread of about equal record counts, each
// moved by a worker run of its own; what the runs note is then taken over in the ranges'
// order, which is the order one walk would have noted it in.
void TShiftRun::ShiftRanges(int first, int threads, const TVec& ref) {
  const int limit = FResult.EndSecRow;
  std::vector<int> cuts{first};
  const long long span = limit - first;
  const int wanted = threads * fw::kPartsPerThread;
  for (int k = 1; k < wanted; ++k) {
    int c = std::max(first + static_cast<int>(span * k / wanted), cuts.back() + 1);
    while (c < limit && !StartsRange(c)) ++c;
    if (c >= limit) break;
    cuts.push_back(c);
  }
  cuts.push_back(limit);
  const int ranges = static_cast<int>(cuts.size()) - 1;

  struct TPart {
    TConversionResult Result;
    TDXFDaten::TArenaCursor Cursor;
    std::unique_ptr<TShiftRun> Run;
  };
  std::vector<TPart> parts(static_cast<std::size_t>(ranges));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    TPart& part = parts[k];
    part.Result.EntitiesRow = FResult.EntitiesRow;
    part.Result.EndSecRow = FResult.EndSecRow;
    // Room for every record of the range, taken here: a worker's own growing would leave
    // its freed blocks in its thread's heap, resident until the process ends. Only the part
    // that is used is ever touched.
    if (FNoteRows) part.Result.ChangedRows.reserve(static_cast<std::size_t>(cuts[k + 1] - cuts[k]));
    part.Run.reset(new TShiftRun(FDaten, part.Result, FNoteRows, part.Cursor));
  }
  FDaten.BeginParallelWrites();
  try {
    fw::ParallelFor(ranges, threads, [&](int k) {
      parts[static_cast<std::size_t>(k)].Run->ShiftRange(
          cuts[static_cast<std::size_t>(k)], cuts[static_cast<std::size_t>(k) + 1], ref);
    });
  } catch (...) {
    FDaten.EndParallelWrites();
    throw;
  }
  FDaten.EndParallelWrites();
  FRangeInserts.reserve(parts.size());
  std::size_t changed = FResult.ChangedRows.size();
  for (const TPart& part : parts) changed += part.Result.ChangedRows.size();
  // With room for the rows of the records put in, which join them after the walk: growing then
  // would hold the old and the new block at once, at the run's peak.
  for (const TPart& part : parts) changed += part.Run->FInserts.Size();
  if (FNoteRows) FResult.ChangedRows.reserve(changed);
  for (TPart& part : parts) {
    TShiftRun& run = *part.Run;
    FResult.ChangedRows.insert(FResult.ChangedRows.end(), part.Result.ChangedRows.begin(),
                               part.Result.ChangedRows.end());
    std::vector<int>().swap(part.Result.ChangedRows);
    FRangeInserts.push_back(std::move(run.FInserts));
    FMoved = FMoved || run.FMoved;
    FDimensionBlocks.insert(FDimensionBlocks.end(), run.FDimensionBlocks.begin(),
                            run.FDimensionBlocks.end());
    FPolyline = run.FPolyline;
  }
}

}  // namespace conversion
