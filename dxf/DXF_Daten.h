// DXF_Daten: one DXF file in memory as the ordered list of its group-code/value pairs.
//
// TDXFDaten pairs the lines of a file (a code line, then a value line), gives access by index
// to each record's code and value text, reads and writes coordinate values as numbers and writes
// the whole list back as a pair file. It knows nothing of sections or entities.
//
// The list owns its records and the bytes of their texts. A loaded file stays in memory in one
// piece and the records point into it; a replaced text that fits into the room its line had in
// the file is written there, any other text goes to a chunked arena. So loading costs no heap
// allocation per record, and memory stays near the file size plus 16 bytes a record.
//
// Reading a file: a line ends at CR, at LF, or at CR LF (one end); LF CR is two ends. Even lines
// are code lines (blanks, optional sign, decimal digits or "$"/"x"/"X"/"0x"/"0X" and hex digits
// fitting 32 bits), odd lines are value texts taken byte for byte. A NUL byte is an ordinary
// byte of its line. With an odd number of lines the last one must still be a valid code line
// and is dropped.
//
// Writing: for each record its code in plain decimal and its text, every line ended by CR LF;
// an empty list writes 0 bytes. The file is replaced atomically (fw::TAtomicFileWriter), so a
// failed save leaves the old file as it was.
//
// Every operation that takes an index tests 0 <= index < Count() first and raises fw::EListError
// with the index asked for. File errors are fw::EFOpenError, fw::EFCreateError and
// fw::EWriteError; a bad code line is fw::EConvertError; a coordinate text beyond the range of a
// double raises fw::EOverflow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/FileIO.h"
#include "framework/core/List.h"

class TDXFDaten;

// One pair. Code is the group code; the text is reached through the owning list (GetText,
// TextView), since its bytes live in the list's storage.
class TDXFDatenSatz {
 public:
  int32_t Code = 0;

 private:
  friend class TDXFDaten;
  TDXFDatenSatz(int32_t code, const char* text, uint32_t length) noexcept
      : Code(code), FLength(length), FText(text) {}

  uint32_t FLength = 0;
  const char* FText = nullptr;
};

class TDXFDaten : public fw::TList<TDXFDatenSatz> {
 public:
  TDXFDaten();
  ~TDXFDaten() override;

  std::string FileName;  // path of the last LoadFromFile; "" when new; SaveToFile's default

  // Replaces the content by the pairs of the file and sets FileName (also when it fails).
  // A file that cannot be read leaves the list empty; a bad code line stops the load there,
  // keeping the records before it.
  void LoadFromFile(const std::string& path);
  // Writes all pairs to path, or to FileName when path is empty. Content and FileName stay.
  void SaveToFile(const std::string& path = std::string());

  // Appends a record; the text is copied. A text of 4 GiB or more raises std::length_error.
  void AddPair(int32_t code, std::string_view text);

  int32_t GetCode(int index) const;
  std::string GetText(int index) const;  // a copy of the value text
  // The value text without a copy. Valid until the list changes (any SetText, SetCoord,
  // AddPair, LoadFromFile, Clear or destruction).
  std::string_view TextView(int index) const;
  void SetText(int index, std::string_view text);

  // The text as a number for the coordinate codes 10, 11, 20, 21, 30 and 31; 0 for any other
  // code and for a text that is not a number.
  double GetCoord(int index) const;
  // For a coordinate code, replaces the text by the value with 8 decimals; otherwise nothing.
  void SetCoord(int index, double value);

  // Releases all records and their texts.
  void Clear() override;

  static bool IsCoordCode(int32_t code) noexcept {
    return code == 10 || code == 11 || code == 20 || code == 21 || code == 30 || code == 31;
  }

 private:
  // Bytes the text of record index may occupy in place (its line in the file and the line
  // ends and code line behind it, up to the next record's text).
  std::size_t RoomInPlace(int index) const noexcept;
  bool InFileBuffer(const char* p) const noexcept {
    return FFile.Size() > 0 && p >= FFile.Data() && p < FFile.Data() + FFile.Size();
  }
  char* ArenaAlloc(std::size_t size);
  void ParseFile();
  void StoreText(TDXFDatenSatz& record, int index, std::string_view text);

  fw::TFileBuffer FFile;  // the loaded file; texts of loaded records point into it
  std::vector<std::unique_ptr<char[]>> FChunks;  // arena for texts that left the file buffer
  char* FChunkPos = nullptr;
  std::size_t FChunkLeft = 0;
};
