// Loading a binary DXF file: the records after the sentinel, each value held where it lies in
// the file.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "dxf/BinaryCodes.h"
#include "dxf/DXF_Daten.h"
#include "framework/core/Errors.h"
#include "framework/core/Parallel.h"
#include "framework/core/Prefault.h"

using namespace dxf_binary;

namespace {

[[noreturn]] void ThrowBadBinary(uint64_t offset) {
  throw fw::EConvertError("Fehlerhafte Binärdatei ab Byte " + std::to_string(offset));
}

// The walk over the records of a binary file. A fault is named by the offset where its record
// begins (its first code byte), not where the bytes ran out or turned wrong: that is the place a
// reader of the file (a hex view, a program that writes it) can find the record by, and it is
// the same for every way of cutting a record short. Records must end with (0, "EOF"); a file
// that ends before it, also one that ends between two records, was cut short where the next
// record would begin.
struct TBinaryWalk {
  const unsigned char* Data;
  std::size_t Size;
  bool OneByteCodes;
  std::size_t Records = 0;
  std::size_t End = 0;       // after the EOF record
  uint64_t Bad = 0;          // where the fault lies, when Walk returned false
  std::string_view Version;  // $ACADVER's value, when the header gives it
  // With PieceBytes set, the first record from every PieceBytes bytes on, as (its number, where
  // it begins): where a split fill's pieces start.
  std::size_t PieceBytes = 0;
  std::vector<std::pair<std::size_t, std::size_t>> Marks;

  // Calls emit(code, value position, value length) for each record, from the record at from on,
  // and at most limit records.
  template <class TEmit>
  bool Walk(TEmit emit, std::size_t from = kSentinel.size(),
            std::size_t limit = static_cast<std::size_t>(-1)) {
    std::size_t p = from;
    bool versionNext = false;
    std::size_t nextMark = 0;
    Records = 0;
    Marks.clear();
    for (; Records < limit;) {
      const std::size_t start = p;
      if (PieceBytes && start >= nextMark) {
        Marks.emplace_back(Records, start);
        nextMark = start + PieceBytes;
      }
      if (p >= Size) return Fail(start);
      int32_t code;
      if (OneByteCodes && Data[p] != kWideCode) {
        code = Data[p];
        p += 1;
      } else {
        if (OneByteCodes) ++p;
        if (Size - p < 2) return Fail(start);
        code = Data[p] | (Data[p + 1] << 8);
        p += 2;
        // A one-byte code spelled wide would come back one byte long: no writer does that.
        if (OneByteCodes && code < kWideCode) return Fail(start);
      }
      const TValueType type = ValueType(code);
      std::size_t value = p, length;
      if (type == TValueType::Unknown) return Fail(start);
      if (type == TValueType::Text) {
        const void* nul = std::memchr(Data + p, 0, Size - p);
        if (!nul) return Fail(start);
        length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - (Data + p));
        p += length + 1;
      } else if (type == TValueType::Chunk) {
        if (p >= Size || Size - p - 1 < Data[p]) return Fail(start);
        length = Data[p];
        value = p + 1;
        p += length + 1;
      } else {
        length = FixedSize(type);
        if (Size - p < length) return Fail(start);
        p += length;
      }
      emit(code, value, length);
      ++Records;
      const std::string_view text(reinterpret_cast<const char*>(Data) + value, length);
      if (versionNext && code == 1) Version = text;
      versionNext = code == 9 && text == "$ACADVER";
      if (code == 0 && text == "EOF") {
        End = p;
        return true;
      }
    }
    return true;
  }

  bool Fail(std::size_t at) {
    Bad = at;
    return false;
  }
};

// Release 12 (AC1009) and older write one-byte codes.
bool WantsOneByteCodes(std::string_view version) {
  return version.size() == 6 && version.substr(0, 2) == "AC" && version <= "AC1009";
}

}  // namespace

// The code width is taken from the first record: code 0 in 16 bits starts with two zero bytes,
// in one byte it is followed by its text ("SECTION"). When $ACADVER says otherwise and the
// records read the other way too, with a version there that agrees, that reading counts.
void TDXFDaten::LoadBinary() {
  const auto* data = reinterpret_cast<const unsigned char*>(FFile.Data());
  const std::size_t size = FFile.Size();
  if (size < kSentinel.size() || std::string_view(FFile.Data(), kSentinel.size()) != kSentinel) {
    FFile = fw::TFileBuffer();
    ThrowBadBinary(0);
  }
  const bool guess = !(size >= kSentinel.size() + 2 && data[kSentinel.size()] == 0 &&
                       data[kSentinel.size() + 1] == 0);
  auto count = [](int32_t, std::size_t, std::size_t) {};
  // The first walk checks the records and counts them; the second fills the record block, on
  // several threads for a large file, each from a record the first walk marked.
  const int threads = WorkThreads();
  const std::size_t pieceBytes =
      threads > 1 ? std::max<std::size_t>(size / (static_cast<std::size_t>(threads) *
                                                  static_cast<std::size_t>(fw::kPartsPerThread)),
                                          1)
                  : 0;
  TBinaryWalk walk{data, size, guess};
  walk.PieceBytes = pieceBytes;
  bool ok = walk.Walk(count);
  if (!ok || (!walk.Version.empty() && WantsOneByteCodes(walk.Version) != guess)) {
    // The other reading wins where the first fails, or where its own version confirms it.
    TBinaryWalk other{data, size, !guess};
    other.PieceBytes = pieceBytes;
    if (other.Walk(count) &&
        (!ok || (!other.Version.empty() && WantsOneByteCodes(other.Version) == !guess))) {
      walk = other;
      ok = true;
    }
  }
  if (!ok) {
    FFile = fw::TFileBuffer();
    ThrowBadBinary(walk.Bad);
  }
  FForm = walk.OneByteCodes ? TForm::BinaryOneByteCodes : TForm::Binary;
  SizeRecordBlock(walk.Records);
  TDXFDatenSatz* block = Storage().data();
  if (walk.Marks.size() < 2) walk.Marks.assign(1, {0, kSentinel.size()});
  const std::size_t pieces = walk.Marks.size();
  std::mutex longLengths;
  fw::ParallelFor(static_cast<int>(pieces), threads, [&](int k) {
    const auto [first, from] = walk.Marks[static_cast<std::size_t>(k)];
    const std::size_t last = static_cast<std::size_t>(k) + 1 < pieces
                                 ? walk.Marks[static_cast<std::size_t>(k) + 1].first
                                 : walk.Records;
    std::size_t r = first;
    if (last > first) fw::PrefaultPages(block + first, (last - first) * sizeof(TDXFDatenSatz));
    TBinaryWalk fill{data, size, walk.OneByteCodes};
    fill.Walk(
        [&](int32_t code, std::size_t value, std::size_t length) {
          block[r++] =
              length < TDXFDatenSatz::kLongLength && TDXFDatenSatz::IsPlainCode(code)
                  ? TDXFDatenSatz(static_cast<int16_t>(code), value, static_cast<uint32_t>(length))
                  : LongRecord(code, value, length, &longLengths);
        },
        from, last - first);
  });
  FLoadPieces = static_cast<int>(pieces);
  FBinaryTail.assign(FFile.Data() + walk.End, size - walk.End);
}
