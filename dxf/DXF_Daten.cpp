#include "dxf/DXF_Daten.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"

namespace {

constexpr std::size_t kChunkShift = 20;
constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
// Output is gathered in a buffer of this size and written piecewise, so a save needs no second
// copy of the whole file in memory.
constexpr std::size_t kWriteBufferSize = 4 << 20;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code-line rule: blanks (32 only), an optional sign, then decimal digits in the int32
// range, or "$", "x", "X", "0x", "0X" and hex digits fitting 32 bits; nothing after them.
bool ParseCode(const char* b, const char* e, int32_t& code) {
  while (b < e && *b == ' ') ++b;
  bool negative = false;
  if (b < e && (*b == '+' || *b == '-')) {
    negative = *b == '-';
    ++b;
  }
  if (b == e) return false;
  const char* hex = nullptr;
  if (*b == '$' || *b == 'x' || *b == 'X')
    hex = b + 1;
  else if (*b == '0' && e - b >= 2 && (b[1] == 'x' || b[1] == 'X'))
    hex = b + 2;
  if (hex) {
    if (hex == e) return false;
    uint64_t v = 0;
    for (; hex < e; ++hex) {
      int d = HexValue(*hex);
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
      if (v > 0xFFFFFFFFull) return false;
    }
    // The 32 bits are a signed value; "-" negates it (wrapping for -$80000000).
    uint32_t bits = static_cast<uint32_t>(v);
    code = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  uint64_t v = 0;
  for (; b < e; ++b) {
    unsigned d = static_cast<unsigned char>(*b) - '0';
    if (d > 9) return false;
    v = v * 10 + d;
    if (v > 2147483648ull) return false;
  }
  if (!negative && v > 2147483647ull) return false;
  code = static_cast<int32_t>(negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
  return true;
}

// Gathers output into a fixed buffer and hands it to the writer when full.
class TOutput {
 public:
  explicit TOutput(fw::TAtomicFileWriter& writer)
      : FWriter(writer), FBuf(std::make_unique_for_overwrite<char[]>(kWriteBufferSize)) {}

  // One pair: code, CR LF, text, CR LF.
  void Pair(int32_t code, const char* text, std::size_t length) {
    // 11 bytes for the longest code, 4 for the two line ends
    if (kWriteBufferSize - FUsed < length + 15) {
      Flush();
      if (length + 15 > kWriteBufferSize) {
        char head[16];
        char* p = std::to_chars(head, head + 11, code).ptr;
        *p++ = '\r';
        *p++ = '\n';
        FWriter.Write(head, static_cast<std::size_t>(p - head));
        FWriter.Write(text, length);
        FWriter.Write("\r\n", 2);
        return;
      }
    }
    char* start = FBuf.get() + FUsed;
    char* p = std::to_chars(start, start + 11, code).ptr;
    *p++ = '\r';
    *p++ = '\n';
    std::memcpy(p, text, length);
    p += length;
    *p++ = '\r';
    *p++ = '\n';
    FUsed += static_cast<std::size_t>(p - start);
  }
  void Flush() {
    if (FUsed > 0) FWriter.Write(FBuf.get(), FUsed);
    FUsed = 0;
  }

 private:
  fw::TAtomicFileWriter& FWriter;
  std::unique_ptr<char[]> FBuf;
  std::size_t FUsed = 0;
};

}  // namespace

static_assert(sizeof(TDXFDatenSatz) == 12, "the memory budget counts on 12-byte records");

TDXFDaten::TDXFDaten() = default;
TDXFDaten::~TDXFDaten() = default;

void TDXFDaten::Clear() {
  fw::TList<TDXFDatenSatz>::Clear();
  std::vector<TDXFDatenSatz>().swap(Storage());
  FFile = fw::TFileBuffer();
  FArenaBase = 0;
  FBlocks.clear();
  FSlots.clear();
  FArenaNext = 0;
  FChunkLeft = 0;
  FLongLengths.clear();
}

void TDXFDaten::LoadFromFile(const std::string& path) {
  Clear();
  FileName = path;
  FFile = fw::ReadFileBuffer(path);
  if (FFile.Size() >= TDXFDatenSatz::kNoPosition) {
    FFile = fw::TFileBuffer();
    throw std::length_error("file too large for the pair list");
  }
  FArenaBase = (FFile.Size() + kChunkSize - 1) & ~static_cast<uint64_t>(kChunkSize - 1);
  ParseFile();
}

namespace {

// The first CR or LF at or after p, or end. Eight bytes at a time: a byte equal to CR or LF
// becomes zero after the xor, and the classic zero-byte test finds the lowest one exactly.
inline const char* FindLineEnd(const char* p, const char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (end - p >= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    uint64_t cr = v ^ (kOnes * '\r');
    uint64_t lf = v ^ (kOnes * '\n');
    uint64_t hit = ((cr - kOnes) & ~cr & kHigh) | ((lf - kOnes) & ~lf & kHigh);
    if (hit) return p + (std::countr_zero(hit) >> 3);
    p += 8;
  }
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

// The number of line ends: every LF, and every CR not directly followed by a LF. Sixteen bytes
// at a time where SSE2 is there (always on x86-64); it sizes the record block exactly.
std::size_t CountLineEnds(const char* p, const char* end) {
  std::size_t n = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 17) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr);
    n += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(_mm_movemask_epi8(ends))));
    p += 16;
  }
#endif
  for (; p < end; ++p) n += *p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'));
  return n;
}

// The usual code line, blanks and decimal digits ending at a line end, read in one go; returns
// nullptr for anything else, which then goes through the full rule.
inline const char* QuickCode(const char* p, const char* end, int32_t& code) {
  while (p < end && *p == ' ') ++p;
  const char* digits = p;
  uint32_t v = 0;
  while (p < end && p - digits < 9) {
    unsigned d = static_cast<unsigned char>(*p) - '0';
    if (d > 9) break;
    v = v * 10 + d;
    ++p;
  }
  if (p == digits || (p < end && *p != '\r' && *p != '\n')) return nullptr;
  code = static_cast<int32_t>(v);
  return p;
}

}  // namespace

void TDXFDaten::ParseFile() {
  const char* p = FFile.Data();
  const char* end = p + FFile.Size();
  if (!p) return;
  // At most one line more than line ends, two lines a record.
  Reserve((CountLineEnds(p, end) + 1) / 2);
  std::vector<TDXFDatenSatz>& records = Storage();

  auto skipLineEnd = [end](const char* q) {
    if (q < end && *q++ == '\r' && q < end && *q == '\n') ++q;
    return q;
  };
  while (p < end) {
    // code line
    int32_t code;
    const char* lineEnd = QuickCode(p, end, code);
    if (!lineEnd) {
      lineEnd = FindLineEnd(p, end);
      if (!ParseCode(p, lineEnd, code))
        throw fw::EConvertError::InvalidInteger(
            std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
    }
    p = skipLineEnd(lineEnd);
    if (p == end) break;  // an odd last line: checked, then dropped
    // value line
    lineEnd = FindLineEnd(p, end);
    records.push_back(MakeRecord(code, static_cast<uint64_t>(p - FFile.Data()),
                                 static_cast<std::size_t>(lineEnd - p)));
    p = skipLineEnd(lineEnd);
  }
}

void TDXFDaten::SaveToFile(const std::string& path) {
  const std::string& target = path.empty() ? FileName : path;
  fw::TAtomicFileWriter writer(target);
  {
    TOutput out(writer);
    for (const TDXFDatenSatz& r : Storage()) {
      std::size_t n = Length(r);
      out.Pair(r.Code, n ? Bytes(r) : "", n);
    }
    out.Flush();
  }
  writer.Commit();
}

void TDXFDaten::AddPair(int32_t code, std::string_view text) {
  uint64_t pos = ArenaAlloc(text.size());
  TDXFDatenSatz r = MakeRecord(code, pos, text.size());
  if (!text.empty()) std::memcpy(const_cast<char*>(Bytes(r)), text.data(), text.size());
  Add(r);
}

int32_t TDXFDaten::GetCode(int index) const { return Items(index).Code; }

std::string TDXFDaten::GetText(int index) const { return std::string(TextView(index)); }

std::string_view TDXFDaten::TextView(int index) const { return View(Items(index)); }

void TDXFDaten::SetText(int index, std::string_view text) {
  StoreText(Items(index), index, text);
}

double TDXFDaten::GetCoord(int index) const {
  const TDXFDatenSatz& r = Items(index);
  if (!IsCoordCode(r.Code)) return 0;
  return TextToFloat(View(r));
}

void TDXFDaten::SetCoord(int index, double value) {
  TDXFDatenSatz& r = Items(index);
  if (!IsCoordCode(r.Code)) return;
  char buf[kFloatTextCapacity];
  std::size_t n = FloatToChars(buf, value, 16, 8);
  StoreText(r, index, std::string_view(buf, n));
}

const char* TDXFDaten::ArenaBytes(uint64_t position) const noexcept {
  uint64_t rel = position - FArenaBase;
  return FSlots[rel >> kChunkShift] + (rel & (kChunkSize - 1));
}

TDXFDatenSatz TDXFDaten::MakeLongRecord(int32_t code, uint64_t position, std::size_t length) {
  FLongLengths[position] = length;
  return TDXFDatenSatz(code, position, TDXFDatenSatz::kLongLength);
}

void TDXFDaten::StoreText(TDXFDatenSatz& r, int index, std::string_view text) {
  std::size_t room = InFileBuffer(r) ? RoomInPlace(index) : Length(r);
  if (text.size() <= room && r.Position() != TDXFDatenSatz::kNoPosition) {
    // memmove: the new text may be a piece of the old one.
    if (!text.empty()) std::memmove(const_cast<char*>(Bytes(r)), text.data(), text.size());
    r = MakeRecord(r.Code, r.Position(), text.size());
    return;
  }
  // The old bytes stay valid while they are copied: the arena never moves what it holds.
  uint64_t pos = ArenaAlloc(text.size());
  TDXFDatenSatz moved = MakeRecord(r.Code, pos, text.size());
  if (!text.empty()) std::memcpy(const_cast<char*>(Bytes(moved)), text.data(), text.size());
  r = moved;
}

std::size_t TDXFDaten::RoomInPlace(int index) const {
  const std::vector<TDXFDatenSatz>& records = Storage();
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

uint64_t TDXFDaten::ArenaAlloc(std::size_t size) {
  if (size == 0) return TDXFDatenSatz::kNoPosition;
  if (size <= FChunkLeft) {
    uint64_t pos = FArenaNext;
    FArenaNext += size;
    FChunkLeft -= size;
    return pos;
  }
  bool own = size > kChunkSize / 4;
  // Big texts get a block of their own over as many slots as they need, so the current
  // chunk keeps its free room.
  std::size_t blockSize = own ? size : kChunkSize;
  std::size_t slots = (blockSize + kChunkSize - 1) >> kChunkShift;
  uint64_t pos = FArenaBase + (static_cast<uint64_t>(FSlots.size()) << kChunkShift);
  if (pos + blockSize >= TDXFDatenSatz::kNoPosition)
    throw std::length_error("pair list text space exhausted");
  FBlocks.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
  char* block = FBlocks.back().get();
  for (std::size_t k = 0; k < slots; ++k) FSlots.push_back(block + (k << kChunkShift));
  if (!own) {
    FArenaNext = pos + size;
    FChunkLeft = kChunkSize - size;
  }
  return pos;
}
