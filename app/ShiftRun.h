// The walk of one conversion run over the pair list: the scan for the span and its reference
// (app/SectionScan.cpp), the cut of the span into ranges for threads (app/RunRanges.cpp), the
// shift of each entity by its kind (app/EntityShift.cpp) and the records put in after the walk
// (app/InsertQueue.cpp). app/ConversionRun.cpp runs the steps.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/ConversionRun.h"
#include "app/EntityTypes.h"
#include "app/Ocs.h"
#include "dxf/DXF_Daten.h"

namespace conversion {

// A coordinate the move reads whose text is no number: its value would be lost, so the run refuses
// the drawing. Row is the record's index in the drawing as loaded.
struct TNotANumber {
  int Row;
};

// The POLYLINE whose VERTEX entities are being walked.
struct TPolylineContext {
  bool Active = false;
  bool ThreeD = false;  // 3-D polyline, polygon mesh or polyface mesh: world vertices
  bool PolyfaceMesh = false;
  bool PaperSpace = false;
  TVec Extrusion{0, 0, 1};
};

// What one entity's records say about it before anything moves: the extrusion comes after the
// coordinates in the file, so it is read first.
struct TEntityFacts {
  TVec Extrusion{0, 0, 1};
  bool PaperSpace = false;
  int Flags = 0;          // code 70
  int BadExtrusion = -1;  // an extrusion record that is no number: the entity cannot be moved
};

// The records a run puts in, in the walk's order: for each, where it goes and which of the
// run's few distinct records (code and text) it is, 8 bytes, in blocks that never move, so that
// the queue is not copied as it grows and no more than a block is ever left unused.
class TInsertQueue {
 public:
  struct TKind {
    int32_t Code;
    std::string Text;
  };
  void Push(const TDXFDaten& daten, int before, int32_t code, double value);
  std::size_t Size() const noexcept { return FSize; }
  bool Empty() const noexcept { return FSize == 0; }
  const std::vector<TKind>& Kinds() const noexcept { return FKinds; }
  // The queue's pieces, in order.
  void Pieces(std::vector<std::span<const TDXFDaten::TRecordAt>>& out) const;
  // Gives every entry the kind map[old kind].
  void RenameKinds(const std::vector<uint32_t>& map) noexcept;
  // Sorts by place, stable, when the walk queued out of order (a dimension's picture block is
  // walked after the span it lies in front of).
  void SortByPlace();
  void Clear() noexcept;

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 15;  // entries: 256 KiB a block
  uint32_t KindOf(const TDXFDaten& daten, int32_t code, double value);
  std::vector<TKind> FKinds;
  std::unordered_map<std::string, uint32_t> FKindIndex;  // by code and text, once kinds are many
  struct TRecent {
    int32_t Code;
    double Value;
    uint32_t Kind = UINT32_MAX;
  };
  TRecent FRecent[2];  // the kinds used last, by code and number
  std::vector<std::unique_ptr<TDXFDaten::TRecordAt[]>> FBlocks;
  std::size_t FSize = 0;
};

// One run's walk over the records. Every coordinate record is rewritten at most once; records
// that must be added (a Z a 2-D entity left out) are collected and go in after the walk, in one
// pass, so that the walk's row numbers hold throughout.
class TShiftRun {
 public:
  TShiftRun(TDXFDaten& daten, TConversionResult& result, bool noteRows)
      : FDaten(daten), FResult(result), FNoteRows(noteRows) {}

  // The section scan (app/SectionScan.cpp).
  void ScanSections(int threads);
  // DXF has one ENTITIES section; with several, which one the reference belongs to is a guess.
  bool SeveralEntitySections() const { return FEntitySections > 1; }
  void ReadReferencePoint();
  std::string_view UnmovableType() const;

  // The shift of the span's entities, on threads threads (app/RunRanges.cpp).
  void ShiftEntities(int threads);

  // Whether a record changed in the pair list (records are put in only after the walk).
  bool MovedAny() const { return FMoved; }

 private:
  // A worker's run over one range of the span: its own polyline context, records to put in and
  // dimension pictures, and its own arena cursor for the texts that do not fit in place.
  TShiftRun(TDXFDaten& daten, TConversionResult& result, bool noteRows,
            TDXFDaten::TArenaCursor& cursor)
      : FDaten(daten), FResult(result), FCursor(&cursor), FNoteRows(noteRows) {}

  // app/SectionScan.cpp
  void ScanRecord(int i);
  void EndScanPoint();
  static bool MarksTheScan(std::string_view text);

  // app/RunRanges.cpp
  bool StartsRange(int row) const;
  void ShiftRanges(int first, int threads, const TVec& ref);

  // The record after an entity's last one: the next group-code-0 record after row, or limit.
  int EntityEnd(int row, int limit) const {
    int i = row + 1;
    while (i < limit && FDaten.GetCode(i) != 0) ++i;
    return i;
  }
  // The number of a record the move reads.
  double Number(int row) const {
    double value;
    if (!FDaten.TryGetNumber(row, value)) throw TNotANumber{row};
    return value;
  }

  // app/EntityShift.cpp (ShiftRange and ShiftDimensionPictures the entry points; the rest is
  // defined inline there, for the shift's loops)
  void ShiftRange(int from, int to, const TVec& ref);
  TEntityFacts ReadFacts(int row, int end) const;
  void ShiftEntity(int row, int end, const TVec& ref, bool inSpan);
  void ShiftPoints(int row, int end, const TEntityRule& rule, const TVec& world,
                   const TVec& object);
  void ShiftVertex(int row, int end, const TEntityRule& rule, const TEntityFacts& facts,
                   const TVec& world);
  void ShiftLwPolyline(int row, int end, const TVec& object);
  void ShiftPolyline(int row, int end, const TEntityFacts& facts, const TVec& object);
  void ShiftHatch(int row, int end, const TVec& object);
  void ShiftMultiLeader(int row, int end, const TVec& world);
  void ShiftWorldXData(int row, int end, const TVec& world);
  void NoteDimension(int row, int end);
  void ShiftDimensionPictures(const TVec& ref);
  // Per point (X code 10 + k): the rows of its X and Y and whether a Z came, for the records a
  // point left out.
  struct TPointTracker {
    int X[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int Y[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool Z[9] = {};
    TVec Shift[9];
  };
  void Move(TPointTracker& t, int row, int code, const TVec& shift);
  void Close(TPointTracker& t);
  void Close(TPointTracker& t, int k);
  void MoveAxis(int row, int code, int xCode, const TVec& by);
  void MoveRecord(int row, double by);

  // app/InsertQueue.cpp
  void QueueInsert(int before, int code, double value);
  void ApplyInserts();

  TDXFDaten& FDaten;
  TConversionResult& FResult;
  TDXFDaten::TArenaCursor* FCursor = nullptr;  // a worker's, while the span is split
  TPolylineContext FPolyline;
  bool FInEntities = false;  // the scan is inside an ENTITIES span
  int FScanPoint = -1;       // the POINT the scan is passing, while it may be the reference
  bool FScanPointOnSheet = false;
  std::vector<std::string> FDimensionBlocks;
  TInsertQueue FInserts;
  std::vector<TInsertQueue> FRangeInserts;  // the split walk's, by range, behind FInserts
  std::vector<int> FUnmovable;  // the last span's entities of a type that cannot be moved
  int FEntitySections = 0;
  bool FNoteRows;
  bool FMoved = false;
};

}  // namespace conversion
