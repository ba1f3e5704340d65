// Loading a pair file: the read, and the pairing of its lines into records by one loop, which
// runs once over the whole file or, for a large file, once on each of a few pieces a thread.
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include "dxf/BinaryCodes.h"
#include "dxf/CodeLine.h"
#include "dxf/DXF_Daten.h"
#include "dxf/LineScan.h"
#include "dxf/StorageRelease.h"
#include "dxf/TextArena.h"
#include "framework/core/Errors.h"
#include "framework/core/Parallel.h"
#include "framework/core/Prefault.h"

using namespace dxf_pairs;

// One piece of the load: the records whose code line starts in [Begin, Next) go to the places
// from First on, up to Last.
struct TDXFDaten::TParsePiece {
  const char* Begin = nullptr;
  const char* Next = nullptr;
  std::size_t First = 0;
  std::size_t Last = 0;
  std::size_t Made = 0;  // records made, up to a bad code line
  std::exception_ptr Error;
  bool OutOfStep = false;  // did not end where the next piece starts: a fault of the count
};

namespace {

[[noreturn, gnu::noinline]] void ThrowBadCodeLine(const char* line, const char* lineEnd) {
  throw fw::EConvertError::InvalidInteger(
      std::string_view(line, static_cast<std::size_t>(lineEnd - line)));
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
    if (dxf_binary::LooksBinary(FFile.Data(), FFile.Size())) return LoadBinary();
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
  if (dxf_binary::LooksBinary(FFile.Data(), FFile.Size())) return LoadBinary();
  ParseFile(lineEnds);
}

void TDXFDaten::CheckFileSize() {
  if (FFile.Size() >= TDXFDatenSatz::kNoPosition) {
    FFile = fw::TFileBuffer();
    throw std::length_error("file too large for the pair list");
  }
  FArenaBase = (FFile.Size() + kChunkSize - 1) & ~static_cast<uint64_t>(kChunkSize - 1);
}

// Two lines a record; a last line without its line end is a line too, and an odd last line
// makes no record.
std::size_t TDXFDaten::RecordsOf(std::size_t lineEnds) const noexcept {
  const char* end = FFile.Data() + FFile.Size();
  const bool lastLineOpen = FFile.Size() > 0 && end[-1] != '\r' && end[-1] != '\n';
  return (lineEnds + (lastLineOpen ? 1 : 0)) / 2;
}

// The record block for total records, not filled: each piece's thread touches its own part
// first. It keeps room for half as many again, for records a conversion puts in (a 2-D drawing
// below a reference with a Z gets a Z record for most of its points). Pages of that room are not
// touched until used, so they cost no memory; where the address space is too tight for it, the
// block is made exact.
void TDXFDaten::SizeRecordBlock(std::size_t total) {
  TRecords& records = Storage();
  try {
    records.reserve(total + total / 2);
  } catch (const std::bad_alloc&) {
    records.reserve(total);
  }
  records.resize(total);
}

void TDXFDaten::ParseFile(std::size_t lineEnds) {
  if (!FFile.Data()) return;
  const std::size_t total = RecordsOf(lineEnds);
  SizeRecordBlock(total);
  TParsePiece whole;
  whole.Begin = FFile.Data();
  whole.Next = FFile.Data() + FFile.Size();
  whole.Last = total;
  ParsePiece<true>(whole, nullptr);
  if (whole.OutOfStep) {  // the line ends counted are those the loop meets: never seen
    Storage().resize(whole.Made);
    throw std::logic_error("pair list: load out of step");
  }
  KeepUpTo(whole);
}

// The file is cut into a few pieces a thread, and the line ends of each piece are counted.
// From the line ends in front of a cut follows the number of the first line that starts at or
// after it, and so whether that line is a code or a value line and which record it belongs to;
// each thread then pairs the lines of its piece with the loop of a one-piece load, into its own
// part of the record block, which it is the first to touch.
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
  const std::size_t total = RecordsOf(lineEnds);

  std::vector<TParsePiece> pieces(1);
  pieces.back().Begin = data;
  pieces.back().Next = end;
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
    pieces.back().Last = line / 2;
    TParsePiece next;
    next.Begin = start;
    next.Next = end;
    next.First = line / 2;
    pieces.push_back(next);
  }
  pieces.back().Last = total;

  SizeRecordBlock(total);
  std::mutex longLengths;
  fw::ParallelFor(static_cast<int>(pieces.size()), threads, [&](int k) {
    ParsePiece<false>(pieces[static_cast<std::size_t>(k)], &longLengths);
  });
  for (const TParsePiece& piece : pieces) {
    if (piece.OutOfStep) {  // never seen; one thread then does it all again
      TRecords().swap(Storage());
      return ParseFile(lineEnds);
    }
    if (piece.Error) break;
  }
  FLoadPieces = static_cast<int>(pieces.size());
  for (const TParsePiece& piece : pieces) KeepUpTo(piece);
}

// The one record loop: pairs the lines from piece.Begin on into the records piece.First to
// piece.Last, until the code line that starts at or after piece.Next. A bad code line ends it
// with its error kept in the piece; so does a count that does not match the lines. longLengths
// guards the side tables of long texts and odd codes when pieces run at the same time.
//
// kToEnd: the piece runs to the end of the file (a one-piece load), which spares the loop a test
// per record.
template <bool kToEnd>
void TDXFDaten::ParsePiece(TParsePiece& piece, std::mutex* longLengths) noexcept {
  const char* data = FFile.Data();
  const char* end = data + FFile.Size();
  TDXFDatenSatz* block = Storage().data();
  const char* const next = kToEnd ? end : piece.Next;
  const std::size_t last = piece.Last;
  if (last > piece.First)
    fw::PrefaultPages(block + piece.First, (last - piece.First) * sizeof(TDXFDatenSatz));
  const char* p = piece.Begin;
  std::size_t r = piece.First;
  try {
    while (p < next) {
      // code line
      int32_t code;
      const char* lineEnd = QuickCode(p, end, code);
      if (!lineEnd) {
        lineEnd = FindLineEnd(p, end);
        if (!ParseCode(p, lineEnd, code)) ThrowBadCodeLine(p, lineEnd);
      }
      p = SkipLineEnd(lineEnd, end);
      if (p == end) break;  // an odd last line: checked, then dropped
      // value line
      lineEnd = FindLineEnd(p, end);
      const std::size_t length = static_cast<std::size_t>(lineEnd - p);
      if (r >= last) {
        piece.OutOfStep = true;
        break;
      }
      const uint64_t pos = static_cast<uint64_t>(p - data);
      if (length < TDXFDatenSatz::kLongLength && TDXFDatenSatz::IsPlainCode(code)) {
        block[r++] = TDXFDatenSatz(static_cast<int16_t>(code), pos, static_cast<uint32_t>(length));
      } else {
        block[r++] = LongRecord(code, pos, length, longLengths);
      }
      p = SkipLineEnd(lineEnd, end);
    }
    if (r != last) piece.OutOfStep = true;
  } catch (...) {
    piece.Error = std::current_exception();
  }
  piece.Made = r - piece.First;
}

// A record of a text of 4095 bytes or more, or of an odd code (rare: out of the loop's way).
TDXFDatenSatz TDXFDaten::LongRecord(int32_t code, uint64_t position, std::size_t length,
                                    std::mutex* longLengths) {
  std::unique_lock<std::mutex> hold;
  if (longLengths) hold = std::unique_lock<std::mutex>(*longLengths);
  return MakeRecord(code, position, length);
}

// As one loop over the whole file would have stopped: at the first bad code line, the records
// before it kept. Called for the pieces in order.
void TDXFDaten::KeepUpTo(const TParsePiece& piece) {
  if (!piece.Error) return;
  Storage().resize(piece.First + piece.Made);
  std::rethrow_exception(piece.Error);
}
