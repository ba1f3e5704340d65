// The text space's arena: where texts go that are not in the loaded file, the shared texts of
// records made for putting in, and a replaced text written in place where its line has the room.
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "dxf/DXF_Daten.h"
#include "dxf/PairFormat.h"
#include "dxf/StrUtils.h"
#include "dxf/TextArena.h"

using namespace dxf_pairs;

TDXFDaten::TPlacedRecord TDXFDaten::PlaceRecord(int index, int32_t code, std::string_view text) {
  if (IsBinary()) CheckBinaryValue(code, text);
  // Records put in by a conversion mostly carry one text (minus the reference's Z): sharing the
  // last one saves its bytes for each of millions of them.
  constexpr std::size_t kSharedUpTo = 64;
  if (text.empty() || text.size() > kSharedUpTo)
    return {index, ArenaRecord(CodeField(code), text, FMainCursor)};
  if (FLastShared == TDXFDatenSatz::kNoPosition || FLastSharedLength != text.size() ||
      std::memcmp(ArenaBytes(FLastShared), text.data(), text.size()) != 0) {
    if (text.size() > FSharedLeft) {
      const uint64_t pos = FArenaBase + (static_cast<uint64_t>(FSlots.size()) << kChunkShift);
      if (pos + kChunkSize >= TDXFDatenSatz::kNoPosition)
        throw std::length_error("pair list text space exhausted");
      FBlocks.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
      FSlots.push_back(FBlocks.back().get());
      FSharedSlots.resize(FSlots.size());
      FSharedSlots.back() = true;
      FSharedNext = pos;
      FSharedLeft = kChunkSize;
    }
    std::memcpy(const_cast<char*>(ArenaBytes(FSharedNext)), text.data(), text.size());
    FLastShared = FSharedNext;
    FLastSharedLength = text.size();
    FSharedNext += text.size();
    FSharedLeft -= text.size();
  }
  return {index, MakeRecord(code, FLastShared, text.size())};
}

void TDXFDaten::BeginParallelWrites() {
  // The slot table must not move while other threads read it: room for a chunk per thread
  // beyond what every record's new number text can take.
  const std::size_t texts = static_cast<std::size_t>(Count()) * kFloatTextCapacity;
  FSlots.reserve(FSlots.size() + (texts >> kChunkShift) + 2 + 2 * 256);
  FParallelWrites = true;
}

const char* TDXFDaten::ArenaBytes(uint64_t position) const noexcept {
  uint64_t rel = position - FArenaBase;
  return FSlots[rel >> kChunkShift] + (rel & (kChunkSize - 1));
}

TDXFDatenSatz TDXFDaten::MakeLongRecord(int16_t field, uint64_t position, std::size_t length) {
  FLongLengths[position] = length;
  return TDXFDatenSatz(field, position, TDXFDatenSatz::kLongLength);
}

int16_t TDXFDaten::OddCodeField(int32_t code) {
  auto it = FOddCodeFields.find(code);
  if (it != FOddCodeFields.end()) return it->second;
  constexpr std::size_t kMostOddCodes = TDXFDatenSatz::kLowestPlainCode - INT16_MIN;
  if (FOddCodes.size() >= kMostOddCodes)
    throw std::length_error("pair list: too many distinct group codes");
  const auto field = static_cast<int16_t>(INT16_MIN + static_cast<int>(FOddCodes.size()));
  FOddCodes.push_back(code);
  FOddCodeFields.emplace(code, field);
  return field;
}

bool TDXFDaten::IsShared(const TDXFDatenSatz& r) const noexcept {
  if (InFileBuffer(r) || r.Position() == TDXFDatenSatz::kNoPosition) return false;
  const uint64_t slot = (r.Position() - FArenaBase) >> kChunkShift;
  return slot < FSharedSlots.size() && FSharedSlots[slot];
}

void TDXFDaten::StoreText(TDXFDatenSatz& r, int index, std::string_view text,
                          TArenaCursor& cursor) {
  // A shared text is never written over: the other records that show it keep it.
  std::size_t room = InFileBuffer(r) ? RoomInPlace(index) : IsShared(r) ? 0 : Length(r);
  if (text.size() <= room && r.Position() != TDXFDatenSatz::kNoPosition) {
    // memmove: the new text may be a piece of the old one.
    if (!text.empty()) std::memmove(const_cast<char*>(Bytes(r)), text.data(), text.size());
    r = MakeRecordOfField(r.CodeField(), r.Position(), text.size());
    return;
  }
  // The old bytes stay valid while they are copied: the arena never moves what it holds.
  r = ArenaRecord(r.CodeField(), text, cursor);
}

TDXFDatenSatz TDXFDaten::ArenaRecord(int16_t codeField, std::string_view text,
                                     TArenaCursor& cursor) {
  uint64_t pos = ArenaAlloc(text.size(), cursor);
  TDXFDatenSatz r = MakeRecordOfField(codeField, pos, text.size());
  if (!text.empty()) std::memcpy(const_cast<char*>(Bytes(r)), text.data(), text.size());
  return r;
}

std::size_t TDXFDaten::RoomInPlace(int index) const {
  const TRecords& records = Storage();
  const TDXFDatenSatz& r = records[static_cast<std::size_t>(index)];
  uint64_t limit;
  if (static_cast<std::size_t>(index) + 1 < records.size()) {
    const TDXFDatenSatz& next = records[static_cast<std::size_t>(index) + 1];
    // A successor that left the file buffer no longer tells where its line began.
    if (!InFileBuffer(next) || next.Position() <= r.Position()) return Length(r);
    limit = next.Position();
  } else {
    limit = FFile.Size();
  }
  return static_cast<std::size_t>(limit - r.Position());
}

uint64_t TDXFDaten::ArenaAlloc(std::size_t size, TArenaCursor& cursor) {
  if (size == 0) return TDXFDatenSatz::kNoPosition;
  if (size <= cursor.Left) {
    uint64_t pos = cursor.Next;
    cursor.Next += size;
    cursor.Left -= size;
    return pos;
  }
  std::unique_lock<std::mutex> hold(FArenaLock, std::defer_lock);
  if (FParallelWrites) hold.lock();
  if (&cursor != &FMainCursor && size <= kSliceSize) {
    // A writer thread's cursor gets a slice of a shared chunk, not a chunk of its own: a split
    // shift runs a few ranges a thread, and a chunk each made dozens of nearly empty ones.
    if (FSliceCursor.Left < kSliceSize) {
      FSliceCursor.Next = NewBlock(kChunkSize);
      FSliceCursor.Left = kChunkSize;
    }
    const uint64_t slice = FSliceCursor.Next;
    FSliceCursor.Next += kSliceSize;
    FSliceCursor.Left -= kSliceSize;
    cursor.Next = slice + size;
    cursor.Left = kSliceSize - size;
    return slice;
  }
  // Big texts get a block of their own over as many slots as they need, so the current
  // chunk keeps its free room.
  const bool own = size > kChunkSize / 4;
  const uint64_t pos = NewBlock(own ? size : kChunkSize);
  if (!own) {
    cursor.Next = pos + size;
    cursor.Left = kChunkSize - size;
  }
  return pos;
}

uint64_t TDXFDaten::NewBlock(std::size_t blockSize) {
  const std::size_t slots = (blockSize + kChunkSize - 1) >> kChunkShift;
  const uint64_t pos = FArenaBase + (static_cast<uint64_t>(FSlots.size()) << kChunkShift);
  if (pos + blockSize >= TDXFDatenSatz::kNoPosition)
    throw std::length_error("pair list text space exhausted");
  if (FParallelWrites && FSlots.size() + slots > FSlots.capacity())
    throw std::length_error("pair list: more texts than BeginParallelWrites made room for");
  FBlocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
  char* block = FBlocks.back().get();
  for (std::size_t k = 0; k < slots; ++k) FSlots.push_back(block + (k << kChunkShift));
  return pos;
}
