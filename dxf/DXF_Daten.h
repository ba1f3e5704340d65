// DXF_Daten: one DXF file in memory as the ordered list of its group-code/value pairs.
//
// TDXFDaten pairs the lines of a file (a code line, then a value line), gives access by index
// to each record's code and value text, reads and writes coordinate values as numbers and writes
// the whole list back as a pair file. It knows nothing of sections or entities.
//
// The list owns its records and the bytes of their texts. A loaded file stays in memory in one
// piece and the records point into it; a replaced text that fits into the room its line had in
// the file is written there, any other text goes to a chunked arena. So loading costs no heap
// allocation per record, and memory stays near the file size plus 8 bytes a record. The record
// block keeps room for half as many records again, which costs no memory until records are put
// in: then they need no second block. The text space holds 64 GiB; a file or texts beyond that
// raise std::length_error.
//
// Reading a file: a line ends at CR, at LF, or at CR LF (one end); LF CR is two ends. Even lines
// are code lines (blanks, optional sign, decimal digits or "$"/"x"/"X"/"0x"/"0X" and hex digits
// fitting 32 bits, blanks), odd lines are value texts taken byte for byte. A NUL byte is an
// ordinary byte of its line. With an odd number of lines the last one must still be a valid code
// line and is dropped.
//
// Writing: for each record its code in plain decimal and its text, every line ended by CR LF;
// an empty list writes 0 bytes. The file is replaced atomically (fw::TAtomicFileWriter), so a
// failed save leaves the old file as it was.
//
// A file that starts with the binary sentinel (dxf/BinaryCodes.h) is read as binary records
// instead: the same list of codes and values, each value held as its bytes in the file (a text
// without its NUL, a chunk without its length byte, a number's bytes), and written back in the
// same form, byte for byte but for the values changed and the records put in. Numbers are read
// and written as the file's own binary values, never as text. A fault in the records raises
// fw::EConvertError "Fehlerhafte Binärdatei ab Byte N", N the offset (from 0) where the record
// that cannot be read begins.
//
// Every operation that takes an index tests 0 <= index < Count() first and raises fw::EListError
// with the index asked for. File errors are fw::EFOpenError, fw::EFCreateError and
// fw::EWriteError; a bad code line is fw::EConvertError; a coordinate text beyond the range of a
// double raises fw::EOverflow.
//
// Threads: a large file (SetParallel) is read, split into records and written back by several
// threads at once, each on its own piece of the file or of the records; the records and the
// bytes written are the same as with one thread. Otherwise a list is used by one thread at a time, except for
// SetNumber with a cursor of its own per thread (below).
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/FileIO.h"
#include "framework/core/List.h"

class TDXFDaten;

// One pair, 8 bytes. The group code and the text are reached through the owning list (GetCode,
// GetText, TextView), since the text's bytes live in the list's storage: the record holds the
// text's position in the list's text space (36 bits), its length (12 bits; texts of 4095 bytes
// and more keep their length in a side table) and its code (16 bits: the codes from -16384 to
// 32767, which hold every code DXF defines, as they are; any other code as its place in the
// list's table of such codes).
class TDXFDatenSatz {
 private:
  friend class TDXFDaten;
  template <class>
  friend struct fw::TDefaultInitAllocator;
  // Left uninitialised: the load sizes the record block first and then fills it on several
  // threads, each touching its own part first.
  TDXFDatenSatz() = default;
  static constexpr uint32_t kLongLength = (1u << 12) - 1;  // length kept in the side table
  static constexpr uint64_t kNoPosition = (uint64_t{1} << 36) - 1;
  // Code fields below this stand for the odd codes kept in the list's table.
  static constexpr int kLowestPlainCode = -16384;
  static constexpr int kHighestPlainCode = 32767;
  static bool IsPlainCode(int32_t code) noexcept {
    return code >= kLowestPlainCode && code <= kHighestPlainCode;
  }

  TDXFDatenSatz(int16_t codeField, uint64_t position, uint32_t length) noexcept
      : FBits(position | static_cast<uint64_t>(length) << 36 |
              static_cast<uint64_t>(static_cast<uint16_t>(codeField)) << 48) {}

  uint64_t Position() const noexcept { return FBits & kNoPosition; }
  uint32_t ShortLength() const noexcept { return static_cast<uint32_t>(FBits >> 36) & kLongLength; }
  int16_t CodeField() const noexcept { return static_cast<int16_t>(FBits >> 48); }

  uint64_t FBits;
};

class TDXFDaten : public fw::TList<TDXFDatenSatz, fw::TDefaultInitAllocator<TDXFDatenSatz>> {
  using TBase = fw::TList<TDXFDatenSatz, fw::TDefaultInitAllocator<TDXFDatenSatz>>;

 public:
  TDXFDaten();
  ~TDXFDaten() override;

  // A thread for every this many bytes of the file, and one thread for a file too small for
  // fw::kFewestSplitThreads: on generated drawings of 2 and 4 MB a split ran no faster, or
  // slower, on a busy machine; from 8 MB on it paid (BENCHMARKS.md).
  static constexpr std::size_t kBytesPerThread = std::size_t{2} << 20;
  // Up to threads threads (at least 1), one for every bytesPerThread bytes of the file (at least
  // 1). A new list uses one thread.
  void SetParallel(int threads, std::size_t bytesPerThread = kBytesPerThread) noexcept;
  // The threads a job on the loaded file may use.
  int WorkThreads() const noexcept;
  // The pieces the last load was split into: 1 when one thread found the pairs.
  int LoadPieces() const noexcept { return FLoadPieces; }

  std::string FileName;  // path of the last LoadFromFile; "" when new; SaveToFile's default

  // Replaces the content by the pairs of the file and sets FileName (also when it fails).
  // A file that cannot be read leaves the list empty; a bad code line stops the load there,
  // keeping the records before it. A file another program has open for writing is not read
  // (fw::EFileInUseError); the list keeps a claim on the file it read (fw::TFileClaim).
  void LoadFromFile(const std::string& path);
  // Writes all pairs to path, or to FileName when path is empty. Content and FileName stay.
  // Saving over the loaded file refuses with fw::EFileInUseError, leaving it as it is, when
  // another program changed it or opened it for writing since the load.
  void SaveToFile(const std::string& path = std::string());

  // Appends a record; the text is copied.
  void AddPair(int32_t code, std::string_view text);

  // A record to insert with InsertPairs: it goes in front of the record that stood at Index
  // before any of the batch went in (Index == Count() appends). The text is copied.
  struct TNewPair {
    int Index;
    int32_t Code;
    std::string_view Text;
  };
  // Inserts one record in front of index (0 <= index <= Count(), else fw::EListError); every
  // record from index on moves one place up. Moves all later records: for many inserts use
  // InsertPairs.
  void InsertPair(int index, int32_t code, std::string_view text);
  // Inserts a batch in one pass over the records. pairs must be sorted by Index (pairs with the
  // same Index go in in their order); an Index outside 0 to Count() raises fw::EListError before
  // anything changes. The record that stood at i afterwards stands at i plus the number of pairs
  // whose Index is i or less.
  void InsertPairs(const std::vector<TNewPair>& pairs);

  // A record made now and put in later by InsertRecords, in front of the record at Index: its
  // text is copied into the list's storage at once, so a caller that collects millions of them
  // keeps 16 bytes each. Only this list may insert it; one never inserted only costs its text.
  // A short text equal to the one placed last is not copied again: such records share it, and a
  // later SetText of one of them always moves its text elsewhere.
  struct TPlacedRecord {
    int Index;
    TDXFDatenSatz Record;
  };
  TPlacedRecord PlaceRecord(int index, int32_t code, std::string_view text);
  // InsertPairs for records made by PlaceRecord, with the same rules for their Index.
  void InsertRecords(const std::vector<TPlacedRecord>& records);
  // Where InsertRecords(kinds, at) puts a record: a copy of kinds[Kind] in front of Index.
  struct TRecordAt {
    int Index;
    uint32_t Kind;
  };
  // InsertRecords for many records that are copies of a few made by PlaceRecord (whose Index is
  // not used): a conversion puts in millions that share a handful, and each waits in 8 bytes.
  // The pieces of at are taken one after the other, as one list with the rules of InsertPairs
  // for their Index; a Kind beyond kinds raises std::out_of_range before anything changes.
  void InsertRecords(const std::vector<TPlacedRecord>& kinds,
                     const std::vector<std::span<const TRecordAt>>& at);

  // Inline: callers walk every record's code, and a call per record showed in the profile.
  int32_t GetCode(int index) const { return CodeOf(Items(index)); }
  std::string GetText(int index) const;  // a copy of the value text
  // The value text without a copy. Valid until the list changes (any SetText, SetCoord,
  // AddPair, LoadFromFile, Clear or destruction). Inline for the same reason as GetCode.
  std::string_view TextView(int index) const { return View(Items(index)); }
  void SetText(int index, std::string_view text);

  // The text as a number for the coordinate codes 10, 11, 20, 21, 30 and 31; 0 for any other
  // code and for a text that is not a number.
  double GetCoord(int index) const;
  // For a coordinate code, replaces the text by the value with 8 decimals; otherwise nothing.
  void SetCoord(int index, double value);
  // The same for a record of any code: DXF keeps numbers under many codes besides the six
  // coordinate codes (elevation 38, the points 12 to 17, a hatch pattern's base point 43/44).
  double GetNumber(int index) const;
  void SetNumber(int index, double value);
  // GetNumber that tells a text that is no number (false, value 0) from one that spells 0.
  bool TryGetNumber(int index, double& value) const;

  // Where texts that do not fit in place go when several threads write at once: each thread
  // has a cursor of its own, which takes arena chunks one at a time.
  class TArenaCursor {
    friend class TDXFDaten;
    uint64_t Next = 0;
    std::size_t Left = 0;
  };
  // Readies the list for SetNumber calls with cursors from several threads at once, up to one
  // new text for each record. Between it and EndParallelWrites, threads may call SetNumber with
  // their own cursors, as long as no two of them write the same record or two neighbouring
  // records at the same time (a record's room in place ends where the next record's text
  // begins); nothing else may change the list meanwhile.
  void BeginParallelWrites();
  void EndParallelWrites() noexcept { FParallelWrites = false; }
  void SetNumber(int index, double value, TArenaCursor& cursor);

  // Releases all records and their texts.
  void Clear() override;

  // The form of the file loaded: pair lines, or binary records with 16-bit codes or with the
  // one-byte codes of release 12 and older. A new or cleared list is Ascii.
  enum class TForm : uint8_t { Ascii, Binary, BinaryOneByteCodes };
  TForm Form() const noexcept { return FForm; }
  bool IsBinary() const noexcept { return FForm != TForm::Ascii; }
  // The value as a view shows it: the text itself; a binary number in decimal (a double with the
  // shortest text that reads back the same, a boolean as 0 or 1), a chunk in hex digits. The
  // view lies in scratch or in the list, valid as TextView's.
  std::string_view DisplayText(int index, std::string& scratch) const;
  // Where the record at index begins in the loaded file: a binary record's first code byte, a
  // pair's value line. Only for records whose value is still where the load found it.
  uint64_t FileOffset(int index) const;
  // The value a record put in with this number carries, in the list's form, at out (at least
  // kNumberValueCapacity bytes): the text with 8 decimals, or a binary double's 8 bytes.
  static constexpr std::size_t kNumberValueCapacity = 320;
  std::size_t NumberValue(char* out, double value) const;

  static bool IsCoordCode(int32_t code) noexcept {
    return code == 10 || code == 11 || code == 20 || code == 21 || code == 30 || code == 31;
  }

 private:
  // Records come only from AddPair and the load, and are changed only through the list: a copied
  // record would share its text bytes with the original.
  using TBase::Add;
  using TBase::Items;
  using TRecords = std::vector<TDXFDatenSatz, fw::TDefaultInitAllocator<TDXFDatenSatz>>;
  // The line ends in front of a place in the file (those whose first byte lies before End).
  struct TPieceMark {
    std::size_t End;
    std::size_t LineEnds;
  };

  // Bytes the text of record index may occupy in place (its line in the file and the line
  // ends and code line behind it, up to the next record's text).
  std::size_t RoomInPlace(int index) const;
  bool InFileBuffer(const TDXFDatenSatz& r) const noexcept { return r.Position() < FFile.Size(); }
  std::size_t Length(const TDXFDatenSatz& r) const {
    uint32_t n = r.ShortLength();
    return n == TDXFDatenSatz::kLongLength ? FLongLengths.at(r.Position()) : n;
  }
  const char* Bytes(const TDXFDatenSatz& r) const noexcept {
    uint64_t pos = r.Position();
    return pos < FFile.Size() ? FFile.Data() + pos : ArenaBytes(pos);
  }
  const char* ArenaBytes(uint64_t position) const noexcept;
  // Whether 16 bytes can be read from the text's start (the save copies short texts so).
  bool CanReadWide(const TDXFDatenSatz& r) const noexcept;
  std::string_view View(const TDXFDatenSatz& r) const {
    std::size_t n = Length(r);
    return n ? std::string_view(Bytes(r), n) : std::string_view();
  }
  int32_t CodeOf(const TDXFDatenSatz& r) const noexcept {
    const int16_t field = r.CodeField();
    return field >= TDXFDatenSatz::kLowestPlainCode ? field : FOddCodes[field - INT16_MIN];
  }
  // The code field for code; an odd code gets its place in the table (not while several threads
  // make records, see CodeFieldLocked).
  int16_t CodeField(int32_t code) {
    return TDXFDatenSatz::IsPlainCode(code) ? static_cast<int16_t>(code) : OddCodeField(code);
  }
  int16_t OddCodeField(int32_t code);
  TDXFDatenSatz MakeRecord(int32_t code, uint64_t position, std::size_t length) {
    return MakeRecordOfField(CodeField(code), position, length);
  }
  TDXFDatenSatz MakeRecordOfField(int16_t field, uint64_t position, std::size_t length) {
    if (length < TDXFDatenSatz::kLongLength)
      return TDXFDatenSatz(field, position, static_cast<uint32_t>(length));
    return MakeLongRecord(field, position, length);
  }
  TDXFDatenSatz MakeLongRecord(int16_t field, uint64_t position, std::size_t length);
  uint64_t ArenaAlloc(std::size_t size) { return ArenaAlloc(size, FMainCursor); }
  uint64_t ArenaAlloc(std::size_t size, TArenaCursor& cursor);
  uint64_t NewBlock(std::size_t size);  // a fresh arena block of at least size bytes
  // The load's pairing of lines into records (dxf/PairLoad.cpp).
  struct TParsePiece;
  void ParseFile(std::size_t lineEnds);  // lineEnds: counted while reading, sizes the block
  void ParseFileInPieces(int threads);
  std::size_t RecordsOf(std::size_t lineEnds) const noexcept;
  void SizeRecordBlock(std::size_t total);
  template <bool kToEnd>
  void ParsePiece(TParsePiece& piece, std::mutex* longLengths) noexcept;
  void KeepUpTo(const TParsePiece& piece);
  [[gnu::noinline]] TDXFDatenSatz LongRecord(int32_t code, uint64_t position, std::size_t length,
                                             std::mutex* longLengths);
  void CheckFileSize();  // after the read: the text space, and where the arena starts
  void StoreText(TDXFDatenSatz& record, int index, std::string_view text) {
    StoreText(record, index, text, FMainCursor);
  }
  void StoreText(TDXFDatenSatz& record, int index, std::string_view text, TArenaCursor& cursor);
  // A record whose text is copied to a fresh place in the arena.
  TDXFDatenSatz ArenaRecord(int16_t codeField, std::string_view text, TArenaCursor& cursor);
  void SaveInPieces(fw::TAtomicFileWriter& writer, int threads);
  // Empties the file buffer, the record block and the arena's blocks.
  void FreeStorage() noexcept;
  // The binary form (dxf/BinaryLoad.cpp, dxf/BinarySave.cpp, dxf/BinaryValue.cpp).
  void LoadBinary();
  void SaveBinary(fw::TAtomicFileWriter& writer, int threads);
  bool TryBinaryNumber(const TDXFDatenSatz& r, double& value) const;
  void SetBinaryNumber(TDXFDatenSatz& r, int index, double value, TArenaCursor& cursor);
  void CheckBinaryValue(int32_t code, std::string_view bytes) const;
  TForm FForm = TForm::Ascii;
  std::string FBinaryTail;  // bytes after the EOF record, written back as they were

  // The text space: positions below the file size lie in the loaded file, the ones from
  // FArenaBase on in the arena, one slot per chunk (a big text spans several slots).
  fw::TFileBuffer FFile;
  fw::TFileClaim FClaim;  // on the loaded file, while the list holds it
  uint64_t FArenaBase = 0;
  std::vector<std::unique_ptr<char[]>> FBlocks;
  std::vector<char*> FSlots;
  TArenaCursor FMainCursor;   // the current chunk of the calls without a cursor
  TArenaCursor FSliceCursor;  // the chunk the writer threads' cursors take slices of
  std::mutex FArenaLock;      // taking chunks while several threads write
  bool FParallelWrites = false;
  int FThreads = 1;
  std::size_t FBytesPerThread = kBytesPerThread;
  int FLoadPieces = 1;
  // Texts PlaceRecord lets records share lie in chunks of their own, never written in place.
  std::vector<bool> FSharedSlots;  // by slot
  uint64_t FSharedNext = 0;
  std::size_t FSharedLeft = 0;
  uint64_t FLastShared = TDXFDatenSatz::kNoPosition;  // the text placed last, and its length
  std::size_t FLastSharedLength = 0;
  bool IsShared(const TDXFDatenSatz& r) const noexcept;
  std::unordered_map<uint64_t, std::size_t> FLongLengths;  // by position, texts of 4095 bytes on
  std::vector<int32_t> FOddCodes;  // the codes beyond the code field's plain range, by field
  std::unordered_map<int32_t, int16_t> FOddCodeFields;
};
