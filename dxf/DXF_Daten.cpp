// The pair list itself: its records by index, their texts and numbers, and records put in.
#include "dxf/DXF_Daten.h"

#include <cstring>
#include <stdexcept>

#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "framework/core/Parallel.h"

static_assert(sizeof(TDXFDatenSatz) == 12, "the memory budget counts on 12-byte records");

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
  Add(ArenaRecord(code, text, FMainCursor));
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
  const int count = Count();
  for (std::size_t k = 0; k < made.size(); ++k) {
    const int at = made[k].Index;
    if (at < 0 || at > count) throw fw::EListError::IndexOutOfBounds(at);
    if (k > 0 && at < made[k - 1].Index) throw std::invalid_argument("InsertPairs: unsorted");
  }
  // One pass from the back: each old record moves up by the number of new ones in front of it.
  // Beyond the room the load kept, the block grows to the exact size (old and new block are
  // held together for the copy; doubling would add half as much again).
  TRecords& records = Storage();
  if (records.size() + made.size() > records.capacity())
    records.reserve(records.size() + made.size());
  records.resize(records.size() + made.size(), made.front().Record);
  std::size_t from = static_cast<std::size_t>(count);  // old records not yet moved: [0, from)
  std::size_t to = records.size();
  for (std::size_t k = made.size(); k-- > 0;) {
    const std::size_t at = static_cast<std::size_t>(made[k].Index);
    while (from > at) records[--to] = records[--from];
    records[--to] = made[k].Record;
  }
}

std::string TDXFDaten::GetText(int index) const { return std::string(TextView(index)); }

void TDXFDaten::SetText(int index, std::string_view text) {
  TDXFDatenSatz& r = Items(index);
  if (IsBinary()) CheckBinaryValue(r.Code, text);
  StoreText(r, index, text);
}

double TDXFDaten::GetCoord(int index) const {
  const TDXFDatenSatz& r = Items(index);
  if (!IsCoordCode(r.Code)) return 0;
  if (IsBinary()) return GetNumber(index);
  return TextToFloat(View(r));
}

void TDXFDaten::SetCoord(int index, double value) {
  if (IsCoordCode(Items(index).Code)) SetNumber(index, value);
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
