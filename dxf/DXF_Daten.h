// DXF_Daten: one DXF file in memory as the ordered list of its group-code/value pairs.
//
// TDXFDaten pairs the lines of a file (a code line, then a value line), gives access by index
// to each record's code and value text, reads and writes coordinate values as numbers and writes
// the whole list back as a pair file. It knows nothing of sections or entities.
//
// The list owns its records. Every operation that takes an index tests 0 <= index < Count()
// first and raises fw::EListError with the index asked for. File errors are fw::EFOpenError,
// fw::EFCreateError and fw::EWriteError; a bad code line is fw::EConvertError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/List.h"

// (declarations below are the contract the rest of the program uses; the record layout and the
// private members are the list's own business)
class TDXFDaten;

// ---- contract (implementation to follow) ----
//
// class TDXFDaten : public fw::TList<TDXFDatenSatz> {
//  public:
//   std::string FileName;                       // path of the last LoadFromFile; "" when new
//   void LoadFromFile(const std::string& path);
//   void SaveToFile(const std::string& path = std::string());   // "" writes to FileName
//   void AddPair(int32_t code, std::string_view text);
//   int32_t GetCode(int index) const;
//   std::string GetText(int index) const;       // a copy of the value text
//   std::string_view TextView(int index) const; // no copy; valid until the list changes
//   void SetText(int index, std::string_view text);
//   double GetCoord(int index) const;           // 0 for non-coordinate codes and non-numbers
//   void SetCoord(int index, double value);     // 8 decimals; no-op for other codes
//   int Count() const;                          // from TList
//   void Clear() override;
// };
