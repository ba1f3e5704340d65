#include "dxf/DXF_Daten.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <thread>

#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "framework/core/Parallel.h"
#include "framework/core/Prefault.h"
#include "framework/core/ThreadMemory.h"

namespace {

constexpr std::size_t kChunkShift = 20;
constexpr std::size_t kChunkSize = std::size_t{1} << kChunkShift;
// What a writer thread's cursor takes of a shared chunk at a time (a whole number of them fills
// a chunk).
constexpr std::size_t kSliceSize = std::size_t{64} << 10;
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
// range, or "$", "x", "X", "0x", "0X" and hex digits fitting 32 bits; then blanks only. Inkscape's
// R12 export writes a blank after every code ("0 "), and the other readers take it as the code.
bool ParseCode(const char* b, const char* e, int32_t& code) {
  while (b < e && *b == ' ') ++b;
  while (e > b && e[-1] == ' ') --e;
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

// Codes below this get their code line ("10\r\n") from a table: DXF's own codes end at 1071.
constexpr int32_t kTabledCodes = 1072;
// A text this short is copied as one 16-byte block when its source has the bytes to spare.
constexpr std::size_t kWideCopy = 16;

// The code lines of the tabled codes, "10\r\n" and so on, 8 bytes each with their lengths.
struct TCodeLines {
  char Text[kTabledCodes][8];
  uint8_t Length[kTabledCodes];
  TCodeLines() {
    for (int32_t code = 0; code < kTabledCodes; ++code) {
      char* p = std::to_chars(Text[code], Text[code] + 8, code).ptr;
      *p++ = '\r';
      *p++ = '\n';
      Length[code] = static_cast<uint8_t>(p - Text[code]);
    }
  }
};

const TCodeLines& CodeLines() {
  static const TCodeLines lines;
  return lines;
}

// Bytes one pair takes in the file: code line, text, two line ends.
inline std::size_t PairSize(const TCodeLines& lines, int32_t code, std::size_t length) {
  if (static_cast<uint32_t>(code) < static_cast<uint32_t>(kTabledCodes))
    return lines.Length[code] + length + 2;
  char digits[16];
  return static_cast<std::size_t>(std::to_chars(digits, digits + 16, code).ptr - digits) + 2 +
         length + 2;
}

// 11 bytes for the longest code, 4 for the two line ends, the rest for the block copies
constexpr std::size_t kPairSlack = 15 + kWideCopy;

// One pair: code, CR LF, text, CR LF, at p, which must have length + kPairSlack bytes of room.
// wide: kWideCopy bytes may be read from text. Returns the end of what was written.
inline char* FormatPair(const TCodeLines& lines, char* p, int32_t code, const char* text,
                        std::size_t length, bool wide) {
  if (static_cast<uint32_t>(code) < static_cast<uint32_t>(kTabledCodes)) {
    std::memcpy(p, lines.Text[code], 8);
    p += lines.Length[code];
  } else {
    p = std::to_chars(p, p + 11, code).ptr;
    *p++ = '\r';
    *p++ = '\n';
  }
  if (wide && length <= kWideCopy)
    std::memcpy(p, text, kWideCopy);  // one fixed-size move instead of a call
  else
    std::memcpy(p, text, length);
  p += length;
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Gathers output into a fixed buffer and hands it to the writer when full.
class TOutput {
 public:
  explicit TOutput(fw::TAtomicFileWriter& writer)
      : FWriter(writer),
        FBuf(std::make_unique_for_overwrite<char[]>(kWriteBufferSize)),
        FLines(CodeLines()) {}

  void Pair(int32_t code, const char* text, std::size_t length, bool wide) {
    if (kWriteBufferSize - FUsed < length + kPairSlack) {
      Flush();
      if (length + kPairSlack > kWriteBufferSize) return LongPair(code, text, length);
    }
    char* start = FBuf.get() + FUsed;
    FUsed += static_cast<std::size_t>(FormatPair(FLines, start, code, text, length, wide) - start);
  }
  void Flush() {
    if (FUsed > 0) FWriter.Write(FBuf.get(), FUsed);
    FUsed = 0;
  }

 private:
  // A text that does not fit the buffer goes to the writer directly.
  void LongPair(int32_t code, const char* text, std::size_t length) {
    char head[16];
    char* p = std::to_chars(head, head + 11, code).ptr;
    *p++ = '\r';
    *p++ = '\n';
    FWriter.Write(head, static_cast<std::size_t>(p - head));
    FWriter.Write(text, length);
    FWriter.Write("\r\n", 2);
  }

  fw::TAtomicFileWriter& FWriter;
  std::unique_ptr<char[]> FBuf;
  std::size_t FUsed = 0;
  const TCodeLines& FLines;
};

}  // namespace

static_assert(sizeof(TDXFDatenSatz) == 12, "the memory budget counts on 12-byte records");

TDXFDaten::TDXFDaten() = default;
TDXFDaten::~TDXFDaten() { FreeStorage(); }

void TDXFDaten::Clear() {
  FreeStorage();
  FArenaBase = 0;
  FSlots.clear();
  FMainCursor = TArenaCursor();
  FSliceCursor = TArenaCursor();
  FParallelWrites = false;
  FSharedSlots.clear();
  FSharedNext = 0;
  FSharedLeft = 0;
  FLastShared = TDXFDatenSatz::kNoPosition;
  FLastSharedLength = 0;
  FLongLengths.clear();
}

void TDXFDaten::SetParallel(int threads, std::size_t bytesPerThread) noexcept {
  FThreads = threads < 1 ? 1 : threads;
  FBytesPerThread = bytesPerThread < 1 ? 1 : bytesPerThread;
}

int TDXFDaten::WorkThreads() const noexcept {
  return fw::ThreadsForSize(FThreads, FFile.Size(), FBytesPerThread);
}

namespace {

// From this size on, the storage is freed on a helper thread.
constexpr std::size_t kFreeInBackgroundFrom = std::size_t{8} << 20;

// Storage on its way back on a helper thread, of any list. A trivially destructible counter, so
// that a helper still running while the process ends finds it in place.
std::atomic<int> gStorageBeingFreed{0};

// Counts one storage being freed for as long as it lives; declared first in the storage, it
// goes last, after everything else was freed.
struct TBeingFreed {
  TBeingFreed() noexcept { gStorageBeingFreed.fetch_add(1); }
  TBeingFreed(const TBeingFreed&) = delete;
  TBeingFreed& operator=(const TBeingFreed&) = delete;
  ~TBeingFreed() {
    fw::ReturnFreedMemory();
    gStorageBeingFreed.fetch_sub(1);
    gStorageBeingFreed.notify_all();
  }
};

// A new load waits until the storage freed before it is back with the system: under a memory
// limit the next drawing (or the same one read again after a failed split run) must not be taken
// in while the last one is still held.
void AwaitStorageFreed() noexcept {
  for (int n; (n = gStorageBeingFreed.load()) != 0;) gStorageBeingFreed.wait(n);
}

// Under a limit on the address space the helper's stack would count against it, and stay
// mapped for the next thread after the helper ended; the storage is then freed in place.
bool AddressSpaceLimited() noexcept {
#if defined(__linux__)
  struct rlimit limit {};
  return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
#else
  return false;
#endif
}

}  // namespace

// Giving the pages of a large drawing back takes a while (the 36 MB bench drawing's file
// buffer and record block: 7 ms), which a helper thread can spend while the caller goes on.
void TDXFDaten::FreeStorage() noexcept {
  const std::size_t bytes =
      FFile.Size() + Storage().capacity() * sizeof(TDXFDatenSatz) + FBlocks.size() * kChunkSize;
  if (bytes >= kFreeInBackgroundFrom && !AddressSpaceLimited()) {
    try {
      struct TStorage {
        TBeingFreed Mark;
        fw::TFileBuffer File;
        TRecords Records;
        std::vector<std::unique_ptr<char[]>> Blocks;
      };
      auto storage = std::make_unique<TStorage>();
      storage->File = std::move(FFile);
      storage->Records.swap(Storage());
      storage->Blocks.swap(FBlocks);
      std::thread([garbage = std::move(storage)]() mutable { garbage.reset(); }).detach();
    } catch (...) {
      // No thread to be had: what was handed over went with the lambda, the rest goes below.
    }
  }
  const bool large =
      FFile.Size() + Storage().capacity() * sizeof(TDXFDatenSatz) + FBlocks.size() * kChunkSize >=
      kFreeInBackgroundFrom;
  FFile = fw::TFileBuffer();
  TRecords().swap(Storage());
  FBlocks.clear();
  // A small list's memory goes back to the heap for the next one; only a large one's is worth a
  // walk over the heap (a batch of thousands of small drawings would otherwise trim after each).
  if (large) fw::ReturnFreedMemory();
}

namespace {

// The first CR or LF at or after p, or end. Sixteen bytes at a time (SSE2 is the x86-64
// baseline), so the short value lines of a drawing take one compare; the lowest set bit of the
// mask is the first line end. Elsewhere the classic zero-byte test does eight at a time.
inline const char* FindLineEnd(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned hit = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    if (hit) return p + std::countr_zero(hit);
    p += 16;
  }
#else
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
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

// The number of line ends: every LF, and every CR not directly followed by a LF. Sixteen bytes
// at a time where SSE2 is there (always on x86-64); it sizes the record block exactly. The
// compare masks (0 or -1 a byte) are summed into byte counters and folded with a sum of
// absolute differences before they can wrap, so no popcount instruction is needed (the
// baseline lacks one, and the library fallback was a call per block).
std::size_t CountLineEnds(const char* p, const char* end) {
  std::size_t n = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 17) {
    std::size_t blocks = std::min<std::size_t>(static_cast<std::size_t>(end - p - 1) / 16, 255);
    __m128i counters = zero;
    for (std::size_t k = 0; k < blocks; ++k, p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(v, cr));
      counters = _mm_sub_epi8(counters, _mm_or_si128(_mm_cmpeq_epi8(v, lf), loneCr));
    }
    __m128i sums = _mm_sad_epu8(counters, zero);
    n += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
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

void TDXFDaten::LoadFromFile(const std::string& path) {
  Clear();
  AwaitStorageFreed();
  FileName = path;
  FLoadPieces = 1;
  if (FThreads > 1) {
    // Read, counted and split on several threads when the file is large enough.
    FFile = fw::ReadFileBuffer(path, &FClaim, FThreads, FBytesPerThread);
    CheckFileSize();
    if (WorkThreads() > 1) return ParseFileInPieces(WorkThreads());
    return ParseFile(CountLineEnds(FFile.Data(), FFile.Data() + FFile.Size()));
  }
  // Line ends are counted piece by piece as the file comes in, while each piece is still in
  // the cache; a CR that ends one piece and a LF that starts the next are one line end.
  std::size_t lineEnds = 0;
  bool pieceEndedInCr = false;
  FFile = fw::ReadFileBuffer(
      path,
      [&](const char* piece, std::size_t size) {
        lineEnds += CountLineEnds(piece, piece + size);
        if (pieceEndedInCr && piece[0] == '\n') --lineEnds;
        pieceEndedInCr = piece[size - 1] == '\r';
      },
      &FClaim);
  CheckFileSize();
  ParseFile(lineEnds);
}

void TDXFDaten::CheckFileSize() {
  if (FFile.Size() >= TDXFDatenSatz::kNoPosition) {
    FFile = fw::TFileBuffer();
    throw std::length_error("file too large for the pair list");
  }
  FArenaBase = (FFile.Size() + kChunkSize - 1) & ~static_cast<uint64_t>(kChunkSize - 1);
}

void TDXFDaten::ParseFile(std::size_t lineEnds) {
  const char* p = FFile.Data();
  const char* end = p + FFile.Size();
  if (!p) return;
  // At most one line more than line ends, two lines a record; and room for half as many again,
  // for records a conversion puts in (a 2-D drawing below a reference with a Z gets a Z record
  // for most of its points). Pages of that room are not touched until used, so they cost no
  // memory; where the address space is too tight for it, the block is made exact.
  const std::size_t expected = (lineEnds + 1) / 2;
  try {
    Reserve(expected + expected / 2);
  } catch (const std::bad_alloc&) {
    Reserve(expected);
  }
  TRecords& records = Storage();
  fw::PrefaultPages(records.data(), expected * sizeof(TDXFDatenSatz));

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

namespace {

inline const char* SkipLineEnd(const char* q, const char* end) {
  if (q < end && *q++ == '\r' && q < end && *q == '\n') ++q;
  return q;
}

// One piece of a split load: the records whose code line starts in [Begin, Next) go to the
// places from First on.
struct TParsePiece {
  TParsePiece(const char* begin, const char* next, std::size_t first)
      : Begin(begin), Next(next), First(first) {}
  const char* Begin = nullptr;
  const char* Next = nullptr;
  std::size_t First = 0;
  std::size_t Made = 0;  // records made, up to a bad code line
  std::exception_ptr Error;
  bool OutOfStep = false;  // did not end where the next piece starts: a fault of the split
};

}  // namespace

// The file is cut into a few pieces a thread, and the line ends of each piece are counted.
// From the line ends in front of a cut follows the number of the first line that starts at or
// after it, and so whether that line is a code or a value line and which record it belongs to;
// each thread then pairs the lines of its piece as the one-thread loop does, into its own part
// of the record block, which it is the first to touch.
void TDXFDaten::ParseFileInPieces(int threads) {
  const char* data = FFile.Data();
  const char* end = data + FFile.Size();
  const int n = threads * fw::kPartsPerThread;
  const std::size_t parts = static_cast<std::size_t>(n);
  std::vector<TPieceMark> marks(parts);
  fw::ParallelFor(n, threads, [&](int part) {
    const std::size_t k = static_cast<std::size_t>(part);
    const char* b = data + FFile.Size() / parts * k;
    const char* e = k + 1 == parts ? end : data + FFile.Size() / parts * (k + 1);
    std::size_t n = CountLineEnds(b, e);
    // A CR at the end of the piece in front and this LF are one line end, counted there.
    if (b < e && k > 0 && *b == '\n' && b[-1] == '\r') --n;
    marks[k] = {static_cast<std::size_t>(e - data), n};
  });
  for (std::size_t k = 1; k < parts; ++k) marks[k].LineEnds += marks[k - 1].LineEnds;
  const std::size_t lineEnds = marks.back().LineEnds;
  const bool lastLineOpen = FFile.Size() > 0 && end[-1] != '\r' && end[-1] != '\n';
  const std::size_t total = (lineEnds + (lastLineOpen ? 1 : 0)) / 2;

  std::vector<TParsePiece> pieces;
  pieces.push_back(TParsePiece(data, end, 0));
  for (std::size_t k = 0; k + 1 < parts; ++k) {
    const TPieceMark& cut = marks[k];
    if (cut.End == 0) continue;
    if (cut.End >= FFile.Size()) break;
    const char* b = data + cut.End;
    if (b <= pieces.back().Begin) continue;
    // The first line starting at or after the cut, and its number.
    const char* start;
    std::size_t line = cut.LineEnds;
    if (b[-1] == '\n') {
      start = b;
    } else if (b[-1] == '\r') {
      start = *b == '\n' ? b + 1 : b;  // a CR LF across the cut was counted in front of it
    } else {
      const char* e = FindLineEnd(b, end);
      if (e == end) break;  // the last line runs to the end
      start = SkipLineEnd(e, end);
      ++line;
    }
    if (start >= end) break;
    if (line % 2) {  // a value line: its record belongs to the piece in front
      start = SkipLineEnd(FindLineEnd(start, end), end);
      ++line;
      if (start >= end) break;
    }
    if (start <= pieces.back().Begin) continue;
    pieces.back().Next = start;
    pieces.push_back(TParsePiece(start, end, line / 2));
  }

  // Room for records a conversion puts in as well, as ParseFile keeps it.
  TRecords& records = Storage();
  try {
    records.reserve(total + total / 2);
  } catch (const std::bad_alloc&) {
    records.reserve(total);
  }
  records.resize(total);  // not filled: each thread touches its own part first
  TDXFDatenSatz* block = records.data();
  std::mutex longLengths;
  fw::ParallelFor(static_cast<int>(pieces.size()), threads, [&](int k) {
    TParsePiece& piece = pieces[static_cast<std::size_t>(k)];
    const std::size_t last = k + 1 < static_cast<int>(pieces.size())
                                 ? pieces[static_cast<std::size_t>(k) + 1].First
                                 : total;
    if (last > piece.First)
      fw::PrefaultPages(block + piece.First, (last - piece.First) * sizeof(TDXFDatenSatz));
    const char* p = piece.Begin;
    std::size_t r = piece.First;
    try {
      while (p < piece.Next) {
        int32_t code;
        const char* lineEnd = QuickCode(p, end, code);
        if (!lineEnd) {
          lineEnd = FindLineEnd(p, end);
          if (!ParseCode(p, lineEnd, code))
            throw fw::EConvertError::InvalidInteger(
                std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        }
        p = SkipLineEnd(lineEnd, end);
        if (p == end) break;  // an odd last line: checked, then dropped
        lineEnd = FindLineEnd(p, end);
        const std::size_t length = static_cast<std::size_t>(lineEnd - p);
        if (r >= last) {
          piece.OutOfStep = true;
          break;
        }
        const uint64_t pos = static_cast<uint64_t>(p - data);
        if (length < TDXFDatenSatz::kLongLength) {
          block[r++] = TDXFDatenSatz(code, pos, static_cast<uint32_t>(length));
        } else {
          std::lock_guard<std::mutex> hold(longLengths);
          block[r++] = MakeLongRecord(code, pos, length);
        }
        p = SkipLineEnd(lineEnd, end);
      }
      if (r != last) piece.OutOfStep = true;
    } catch (...) {
      piece.Error = std::current_exception();
    }
    piece.Made = r - piece.First;
  });
  for (const TParsePiece& piece : pieces) {
    if (piece.OutOfStep) {  // never seen; one thread then does it all again
      records.clear();
      records.shrink_to_fit();
      return ParseFile(lineEnds);
    }
    if (piece.Error) break;
  }
  FLoadPieces = static_cast<int>(pieces.size());
  // As one thread would have stopped: at the first bad code line, the records before it kept.
  for (const TParsePiece& piece : pieces) {
    if (!piece.Error) continue;
    records.resize(piece.First + piece.Made);
    std::rethrow_exception(piece.Error);
  }
}

namespace {

// The most threads a save uses. The file system takes the writes into one file one at a time
// (ext4 holds the file's lock for each), so more threads only wait for it: on a busy machine the
// 35.6 MB drawing's format and write took 46 ms on 2 and on 4 threads, 72 ms on 1 and 78 ms on
// 15 (medians of 11 alternated runs).
constexpr int kSaveThreads = 4;

}  // namespace

void TDXFDaten::SaveToFile(const std::string& path) {
  const std::string& target = path.empty() ? FileName : path;
  // Saving over the loaded file: only if it is still the file that was loaded.
  fw::TAtomicFileWriter writer(target,
                               FClaim.Holds() && target == FClaim.Path() ? &FClaim : nullptr);
  const int threads = std::min(WorkThreads(), kSaveThreads);
  if (threads > 1) {
    SaveInPieces(writer, threads);
  } else {
    auto out = std::make_unique<TOutput>(writer);
    for (const TDXFDatenSatz& r : Storage()) {
      std::size_t n = Length(r);
      out->Pair(r.Code, n ? Bytes(r) : "", n, n && CanReadWide(r));
    }
    out->Flush();
  }
  writer.Commit();
}

namespace {

// Each thread of a split save gathers its pairs in a buffer of this size.
constexpr std::size_t kPieceBufferSize = std::size_t{64} << 10;

}  // namespace

// The records are cut into a few ranges a thread. First the bytes each range takes in the file
// are added up, which gives every range its place; then each range is formatted through a
// small buffer and written at that place, without waiting for the ranges in front of it (the
// file system may still take the writes one at a time).
void TDXFDaten::SaveInPieces(fw::TAtomicFileWriter& writer, int threads) {
  const TRecords& records = Storage();
  const std::size_t count = records.size();
  const int n = threads * fw::kPartsPerThread;
  const std::size_t parts = static_cast<std::size_t>(n);
  const TCodeLines& lines = CodeLines();
  auto first = [&](std::size_t k) { return count / parts * k + std::min(k, count % parts); };
  std::vector<unsigned long long> offsets(parts + 1, 0);
  fw::ParallelFor(n, threads, [&](int part) {
    const std::size_t k = static_cast<std::size_t>(part);
    unsigned long long size = 0;
    for (std::size_t i = first(k), last = first(k + 1); i < last; ++i)
      size += PairSize(lines, records[i].Code, Length(records[i]));
    offsets[k + 1] = size;
  });
  for (std::size_t k = 1; k <= parts; ++k) offsets[k] += offsets[k - 1];
  // One buffer a thread, taken here rather than by each thread, whose heap would keep the freed
  // buffer; a range borrows one while it runs.
  std::vector<std::unique_ptr<char[]>> spare;
  for (int t = 0; t < threads; ++t)
    spare.push_back(std::make_unique_for_overwrite<char[]>(kPieceBufferSize));
  std::mutex spareLock;
  fw::ParallelFor(n, threads, [&](int part) {
    const std::size_t k = static_cast<std::size_t>(part);
    std::unique_ptr<char[]> buffer;
    {
      std::lock_guard<std::mutex> hold(spareLock);
      buffer = std::move(spare.back());
      spare.pop_back();
    }
    struct TGiveBack {
      std::unique_ptr<char[]>& Buffer;
      std::vector<std::unique_ptr<char[]>>& Spare;
      std::mutex& Lock;
      ~TGiveBack() {
        std::lock_guard<std::mutex> hold(Lock);
        Spare.push_back(std::move(Buffer));
      }
    } giveBack{buffer, spare, spareLock};
    unsigned long long at = offsets[k];
    std::size_t used = 0;
    auto flush = [&] {
      if (used == 0) return;
      writer.WriteAt(static_cast<long long>(at), buffer.get(), used);
      at += used;
      used = 0;
    };
    for (std::size_t i = first(k), last = first(k + 1); i < last; ++i) {
      const TDXFDatenSatz& r = records[i];
      const std::size_t n = Length(r);
      const char* text = n ? Bytes(r) : "";
      if (kPieceBufferSize - used < n + kPairSlack) {
        flush();
        if (n + kPairSlack > kPieceBufferSize) {
          // A text that does not fit the buffer goes to the file directly.
          char head[16];
          char* p = std::to_chars(head, head + 11, r.Code).ptr;
          *p++ = '\r';
          *p++ = '\n';
          const std::size_t headSize = static_cast<std::size_t>(p - head);
          writer.WriteAt(static_cast<long long>(at), head, headSize);
          writer.WriteAt(static_cast<long long>(at + headSize), text, n);
          writer.WriteAt(static_cast<long long>(at + headSize + n), "\r\n", 2);
          at += headSize + n + 2;
          continue;
        }
      }
      char* start = buffer.get() + used;
      used += static_cast<std::size_t>(
          FormatPair(lines, start, r.Code, text, n, n && CanReadWide(r)) - start);
    }
    flush();
    if (at != offsets[k + 1]) throw std::logic_error("pair list: save out of step");
  });
}

void TDXFDaten::AddPair(int32_t code, std::string_view text) {
  uint64_t pos = ArenaAlloc(text.size());
  TDXFDatenSatz r = MakeRecord(code, pos, text.size());
  if (!text.empty()) std::memcpy(const_cast<char*>(Bytes(r)), text.data(), text.size());
  Add(r);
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

TDXFDaten::TPlacedRecord TDXFDaten::PlaceRecord(int index, int32_t code, std::string_view text) {
  // Records put in by a conversion mostly carry one text (minus the reference's Z): sharing the
  // last one saves its bytes for each of millions of them.
  constexpr std::size_t kSharedUpTo = 64;
  if (text.empty() || text.size() > kSharedUpTo) {
    uint64_t pos = ArenaAlloc(text.size());
    TDXFDatenSatz r = MakeRecord(code, pos, text.size());
    if (!text.empty()) std::memcpy(const_cast<char*>(Bytes(r)), text.data(), text.size());
    return {index, r};
  }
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

void TDXFDaten::SetText(int index, std::string_view text) { StoreText(Items(index), index, text); }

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

double TDXFDaten::GetNumber(int index) const { return TextToFloat(View(Items(index))); }

bool TDXFDaten::TryGetNumber(int index, double& value) const {
  return TryTextToFloat(View(Items(index)), value);
}

void TDXFDaten::SetNumber(int index, double value) {
  TDXFDatenSatz& r = Items(index);
  char buf[kFloatTextCapacity];
  std::size_t n = FloatToChars(buf, value, 16, 8);
  StoreText(r, index, std::string_view(buf, n));
}

void TDXFDaten::BeginParallelWrites() {
  // The slot table must not move while other threads read it: room for a chunk per thread
  // beyond what every record's new number text can take.
  const std::size_t texts = static_cast<std::size_t>(Count()) * kFloatTextCapacity;
  FSlots.reserve(FSlots.size() + (texts >> kChunkShift) + 2 + 2 * 256);
  FParallelWrites = true;
}

void TDXFDaten::SetNumber(int index, double value, TArenaCursor& cursor) {
  TDXFDatenSatz& r = Items(index);
  char buf[kFloatTextCapacity];
  std::size_t n = FloatToChars(buf, value, 16, 8);
  StoreText(r, index, std::string_view(buf, n), cursor);
}

const char* TDXFDaten::ArenaBytes(uint64_t position) const noexcept {
  uint64_t rel = position - FArenaBase;
  return FSlots[rel >> kChunkShift] + (rel & (kChunkSize - 1));
}

bool TDXFDaten::CanReadWide(const TDXFDatenSatz& r) const noexcept {
  uint64_t pos = r.Position();
  if (pos < FFile.Size()) return FFile.Size() - pos >= kWideCopy;
  // Short texts lie in whole arena chunks; only big texts get blocks of their own size.
  return ((pos - FArenaBase) & (kChunkSize - 1)) + kWideCopy <= kChunkSize;
}

TDXFDatenSatz TDXFDaten::MakeLongRecord(int32_t code, uint64_t position, std::size_t length) {
  FLongLengths[position] = length;
  return TDXFDatenSatz(code, position, TDXFDatenSatz::kLongLength);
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
    r = MakeRecord(r.Code, r.Position(), text.size());
    return;
  }
  // The old bytes stay valid while they are copied: the arena never moves what it holds.
  uint64_t pos = ArenaAlloc(text.size(), cursor);
  TDXFDatenSatz moved = MakeRecord(r.Code, pos, text.size());
  if (!text.empty()) std::memcpy(const_cast<char*>(Bytes(moved)), text.data(), text.size());
  r = moved;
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
