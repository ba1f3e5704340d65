// The records a run puts in: queued during the walk as a place and one of a few distinct
// records, put in after it in one pass, and the rows the result names moved up by them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/ShiftRun.h"
#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"

namespace conversion {

uint32_t TInsertQueue::KindOf(const TDXFDaten& daten, int32_t code, double value) {
  // A 2-D drawing below a reference with a Z mostly puts in a Z under two or three codes, all
  // with the same number: the kinds used last are asked first, before the number is written.
  // (Compared as bytes: -0 and 0 are written apart.)
  for (const TRecent& r : FRecent)
    if (r.Kind != UINT32_MAX && r.Code == code && std::memcmp(&r.Value, &value, sizeof value) == 0)
      return r.Kind;
  // The value as the list keeps it: the text with 8 decimals, or a binary drawing's 8 bytes.
  char buf[TDXFDaten::kNumberValueCapacity];
  const std::string_view text(buf, daten.NumberValue(buf, value));
  std::string key(text);
  key.append(reinterpret_cast<const char*>(&code), sizeof code);
  auto [it, fresh] = FKindIndex.try_emplace(std::move(key), static_cast<uint32_t>(FKinds.size()));
  if (fresh) FKinds.push_back({code, std::string(text)});
  FRecent[1] = FRecent[0];
  FRecent[0] = {code, value, it->second};
  return it->second;
}

void TInsertQueue::Push(const TDXFDaten& daten, int before, int32_t code, double value) {
  const uint32_t kind = KindOf(daten, code, value);
  const std::size_t at = FSize % kBlock;
  if (at == 0) FBlocks.push_back(std::make_unique_for_overwrite<TDXFDaten::TRecordAt[]>(kBlock));
  FBlocks.back()[at] = {before, kind};
  ++FSize;
}

void TInsertQueue::Pieces(std::vector<std::span<const TDXFDaten::TRecordAt>>& out) const {
  for (std::size_t b = 0; b < FBlocks.size(); ++b)
    out.emplace_back(FBlocks[b].get(), std::min(kBlock, FSize - b * kBlock));
}

void TInsertQueue::RenameKinds(const std::vector<uint32_t>& map) noexcept {
  for (std::size_t i = 0; i < FSize; ++i) {
    TDXFDaten::TRecordAt& in = FBlocks[i / kBlock][i % kBlock];
    in.Kind = map[in.Kind];
  }
}

void TInsertQueue::SortByPlace() {
  auto at = [&](std::size_t i) -> TDXFDaten::TRecordAt& { return FBlocks[i / kBlock][i % kBlock]; };
  bool sorted = true;
  for (std::size_t i = 1; i < FSize && sorted; ++i) sorted = at(i - 1).Index <= at(i).Index;
  if (sorted) return;
  std::vector<TDXFDaten::TRecordAt> all(FSize);
  for (std::size_t i = 0; i < FSize; ++i) all[i] = at(i);
  std::stable_sort(all.begin(), all.end(),
                   [](const TDXFDaten::TRecordAt& a, const TDXFDaten::TRecordAt& b) {
                     return a.Index < b.Index;
                   });
  for (std::size_t i = 0; i < FSize; ++i) at(i) = all[i];
}

void TInsertQueue::Clear() noexcept {
  FBlocks.clear();
  FBlocks.shrink_to_fit();
  FSize = 0;
}

// A record to put in after the walk, queued in 8 bytes (a 2-D drawing below a reference with a
// Z gets millions).
void TShiftRun::QueueInsert(int before, int code, double value) {
  if (!std::isfinite(value)) throw fw::EOverflow();
  FInserts.Push(FDaten, before, code, value);
}

// Puts the collected records in and renumbers the rows the result names: first this run's own
// (all of a one-thread walk, or a split walk's dimension pictures, which lie in front of the
// span), then the split walk's ranges in order.
void TShiftRun::ApplyInserts() {
  std::vector<TInsertQueue*> queues{&FInserts};
  for (TInsertQueue& q : FRangeInserts) queues.push_back(&q);
  std::size_t total = 0;
  for (const TInsertQueue* q : queues) total += q->Size();
  if (total == 0) {
    FRangeInserts.clear();
    return;
  }
  // The walk queues mostly in row order: not a dimension's picture block, walked after the span,
  // nor the points of one entity, closed by their codes. Each queue is sorted on its own: the
  // ranges' places follow each other, this run's own lie in front of them.
  for (TInsertQueue* q : queues) q->SortByPlace();
  // Each distinct record gets its text in the list once, in the walk's order, shared by all its
  // copies.
  std::vector<TDXFDaten::TPlacedRecord> kinds;
  std::unordered_map<std::string, uint32_t> byKey;
  for (TInsertQueue* q : queues) {
    std::vector<uint32_t> map;
    for (const TInsertQueue::TKind& kind : q->Kinds()) {
      std::string key(kind.Text);
      key.append(reinterpret_cast<const char*>(&kind.Code), sizeof kind.Code);
      auto [it, fresh] = byKey.try_emplace(std::move(key), static_cast<uint32_t>(kinds.size()));
      if (fresh) kinds.push_back(FDaten.PlaceRecord(0, kind.Code, kind.Text));
      map.push_back(it->second);
    }
    q->RenameKinds(map);
  }
  std::vector<std::span<const TDXFDaten::TRecordAt>> pieces;
  for (const TInsertQueue* q : queues) q->Pieces(pieces);
  FDaten.InsertRecords(kinds, pieces);

  // A row r moves up by the number of records put in at r or in front of it.
  std::vector<std::size_t> before(pieces.size() + 1, 0);  // records in the pieces in front
  for (std::size_t p = 0; p < pieces.size(); ++p) before[p + 1] = before[p] + pieces[p].size();
  auto moved = [&](int r) {
    if (r < 0) return r;
    // The first piece whose last place lies beyond r; all in front count whole.
    std::size_t lo = 0, hi = pieces.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (pieces[mid].back().Index <= r)
        lo = mid + 1;
      else
        hi = mid;
    }
    std::size_t n = before[lo];
    if (lo < pieces.size()) {
      const std::span<const TDXFDaten::TRecordAt>& piece = pieces[lo];
      n += static_cast<std::size_t>(
          std::upper_bound(piece.begin(), piece.end(), r,
                           [](int v, const TDXFDaten::TRecordAt& in) { return v < in.Index; }) -
          piece.begin());
    }
    return r + static_cast<int>(n);
  };
  for (int& r : FResult.NameRows) r = moved(r);
  for (int& r : FResult.SpanRows) r = moved(r);
  for (int& r : FResult.PointRows) r = moved(r);
  FResult.EntitiesRow = moved(FResult.EntitiesRow);
  FResult.EndSecRow = moved(FResult.EndSecRow);
  FResult.RefRow = moved(FResult.RefRow);

  std::vector<int>& changed = FResult.ChangedRows;
  if (FNoteRows) {
    // The changed rows in order, moved up in one walk beside the records put in; then the rows
    // the records put in landed on (the k-th at its place plus the k in front of it) merged in
    // from the back, into room taken once.
    if (!std::is_sorted(changed.begin(), changed.end())) std::sort(changed.begin(), changed.end());
    std::size_t p = 0, k = 0, n = 0;
    for (int& r : changed) {
      while (p < pieces.size()) {
        if (k == pieces[p].size()) {
          ++p;
          k = 0;
        } else if (pieces[p][k].Index <= r) {
          ++k;
          ++n;
        } else {
          break;
        }
      }
      r += static_cast<int>(n);
    }
    std::size_t old = changed.size();
    changed.reserve(old + total);  // exact, not doubled
    changed.resize(old + total);
    std::size_t out = changed.size(), m = total;
    for (std::size_t q = pieces.size(); q-- > 0;) {
      for (std::size_t j = pieces[q].size(); j-- > 0;) {
        const int row = pieces[q][j].Index + static_cast<int>(--m);
        while (old > 0 && changed[old - 1] > row) changed[--out] = changed[--old];
        changed[--out] = row;
      }
    }
  }
  for (TInsertQueue* q : queues) q->Clear();
  FRangeInserts.clear();
}

}  // namespace conversion
