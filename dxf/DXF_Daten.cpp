// The pair list itself: its records by index, their texts and numbers, and records put in.
#include "dxf/DXF_Daten.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "framework/core/Parallel.h"

static_assert(sizeof(TDXFDatenSatz) == 8, "the memory budget counts on 8-byte records");
static_assert(std::is_trivially_copyable_v<TDXFDatenSatz>, "records put in are moved as bytes");

TDXFDaten::TDXFDaten() = default;
TDXFDaten::~TDXFDaten() { FreeStorage(); }

void TDXFDaten::SetParallel(int threads, std::size_t bytesPerThread) noexcept {
  FThreads = threads < 1 ? 1 : threads;
  FBytesPerThread = bytesPerThread < 1 ? 1 : bytesPerThread;
}

int TDXFDaten::WorkThreads() const noexcept {
  return fw::ThreadsForSize(FThreads, FFile.Size(), FBytesPerThread);
}

void TDXFDaten::AddPair(int32_t code, std::string_view text) {
  if (IsBinary()) CheckBinaryValue(code, text);
  Add(ArenaRecord(CodeField(code), text, FMainCursor));
}

void TDXFDaten::InsertPair(int index, int32_t code, std::string_view text) {
  InsertPairs({TNewPair{index, code, text}});
}

void TDXFDaten::InsertPairs(const std::vector<TNewPair>& pairs) {
  // The new records' texts go to the arena first, so a failing allocation changes nothing.
  std::vector<TPlacedRecord> made;
  made.reserve(pairs.size());
  for (const TNewPair& p : pairs) made.push_back(PlaceRecord(p.Index, p.Code, p.Text));
  InsertRecords(made);
}

void TDXFDaten::InsertRecords(const std::vector<TPlacedRecord>& made) {
  if (made.empty()) return;
  std::vector<TRecordAt> at(made.size());
  for (std::size_t k = 0; k < made.size(); ++k) at[k] = {made[k].Index, static_cast<uint32_t>(k)};
  InsertRecords(made, {std::span<const TRecordAt>(at)});
}

void TDXFDaten::InsertRecords(const std::vector<TPlacedRecord>& kinds,
                              const std::vector<std::span<const TRecordAt>>& at) {
  const int count = Count();
  std::size_t added = 0;
  int last = 0;
  for (const std::span<const TRecordAt>& piece : at) {
    for (const TRecordAt& in : piece) {
      if (in.Index < 0 || in.Index > count) throw fw::EListError::IndexOutOfBounds(in.Index);
      if (in.Index < last) throw std::invalid_argument("InsertPairs: unsorted");
      if (in.Kind >= kinds.size()) throw std::out_of_range("InsertRecords: no such record");
      last = in.Index;
    }
    added += piece.size();
  }
  if (added == 0) return;
  // One pass from the back: each old record moves up by the number of new ones in front of it.
  // Beyond the room the load kept, the block grows to the exact size (old and new block are
  // held together for the copy; doubling would add half as much again).
  TRecords& records = Storage();
  if (records.size() + added > records.capacity()) records.reserve(records.size() + added);
  records.resize(records.size() + added, kinds.front().Record);
  TDXFDatenSatz* block = records.data();
  std::size_t from = static_cast<std::size_t>(count);  // old records not yet moved: [0, from)
  std::size_t to = records.size();
  for (std::size_t p = at.size(); p-- > 0;) {
    const std::span<const TRecordAt>& piece = at[p];
    for (std::size_t k = piece.size(); k-- > 0;) {
      const std::size_t place = static_cast<std::size_t>(piece[k].Index);
      if (from > place) {
        // The old records behind this place move up as one block.
        const std::size_t n = from - place;
        std::memmove(static_cast<void*>(block + to - n), block + place, n * sizeof(TDXFDatenSatz));
        to -= n;
        from = place;
      }
      block[--to] = kinds[piece[k].Kind].Record;
    }
  }
}

std::string TDXFDaten::GetText(int index) const { return std::string(TextView(index)); }

void TDXFDaten::SetText(int index, std::string_view text) {
  TDXFDatenSatz& r = Items(index);
  if (IsBinary()) CheckBinaryValue(CodeOf(r), text);
  StoreText(r, index, text);
}

double TDXFDaten::GetCoord(int index) const {
  const TDXFDatenSatz& r = Items(index);
  if (!IsCoordCode(CodeOf(r))) return 0;
  if (IsBinary()) return GetNumber(index);
  return TextToFloat(View(r));
}

void TDXFDaten::SetCoord(int index, double value) {
  if (IsCoordCode(GetCode(index))) SetNumber(index, value);
}

double TDXFDaten::GetNumber(int index) const {
  double value;
  if (IsBinary()) return TryBinaryNumber(Items(index), value) ? value : 0;
  return TextToFloat(View(Items(index)));
}

bool TDXFDaten::TryGetNumber(int index, double& value) const {
  if (IsBinary()) return TryBinaryNumber(Items(index), value);
  return TryTextToFloat(View(Items(index)), value);
}

void TDXFDaten::SetNumber(int index, double value) { SetNumber(index, value, FMainCursor); }

void TDXFDaten::SetNumber(int index, double value, TArenaCursor& cursor) {
  TDXFDatenSatz& r = Items(index);
  if (IsBinary()) return SetBinaryNumber(r, index, value, cursor);
  char buf[kFloatTextCapacity];
  std::size_t n = FloatToChars(buf, value, 16, 8);
  StoreText(r, index, std::string_view(buf, n), cursor);
}
