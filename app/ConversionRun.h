// The conversion of one drawing, without any window: path checks, load, the ENTITIES section and
// its reference point, the move of every entity by that point, and the save in place. A drawing
// with more than one ENTITIES section is refused.
//
// An entity is a group-code-0 record whose text is its type, with the records up to the next
// group-code-0 record; app/EntityTypes.h says what moves in each type. Every record of the ENTITIES
// span that moves is rewritten with 8 decimals (in a binary drawing: as the double itself, not
// rounded); a point that leaves out a Z (or Y) that must move gets one right after its Y (X), so
// records can be put in: the rows the result names are those of the list after the run. A span
// holding an entity that cannot be moved (an ACIS body, a type the table does not know) fails its
// check before anything moves (a type longer than 100 bytes is named by its start and "…"). A
// coordinate the move reads (the reference's, an extrusion, one that moves) whose text is no number
// fails the check too, naming its line in the file (in a binary file the byte its record begins
// at); the pairs are then loaded again, so that no record stands half moved. Paper-space entities
// (67 = 1) stay on their sheet, and entities inside blocks stay where their block puts them, except
// a dimension's picture block, which is drawn where it lies and moves with it.
//
// A run on a pair list walks these steps and stops at the first that fails. A failed check ends the
// run with a German status text (the same texts the window shows in its status line) and a false
// result; the file is not touched. Errors of the pair list (reading, saving, an index past the last
// record, a coordinate overflow) are exceptions: RunConversion lets them pass, with the result
// filled as far as the run got, so that a window can still show what was loaded and changed;
// ConvertDxfFile catches them into the result. The save is always the last step, so no failure
// writes the file.
//
// The result names the rows that carry a mark, so that a view can colour them; it holds no copy of
// any text: the records themselves are in the pair list.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "dxf/DXF_Daten.h"

enum class TRunOutcome { Converted, CheckFailed, Error };

struct TConversionResult {
  TRunOutcome Outcome = TRunOutcome::CheckFailed;
  // What the status line shows: the path once the checks passed, or a failed check's text.
  std::string Status;
  std::string ErrorText;  // the error's message, when Outcome is Error
  bool Loaded = false;    // the file gave records (a view shows them)
  int EntitiesRow = -1;   // the name record ("2 ENTITIES") of the ENTITIES section
  int EndSecRow = -1;     // the "0 ENDSEC" that closed it
  int RefRow = -1;        // the reference: the section's last POINT entity in model space
  double RefX = 0, RefY = 0, RefZ = 0;
  std::vector<int> NameRows;   // every record with group code 2 (section, table, block names)
  std::vector<int> SpanRows;   // the "ENTITIES" that opened the span and the "ENDSEC" closing it
  std::vector<int> PointRows;  // every POINT entity's type record inside a span
  // Every record the shift rewrote or put in, in ascending order (rows before the records were
  // put in, when an error ended the run first).
  std::vector<int> ChangedRows;
};

// Large drawings are read, scanned, moved and saved on several threads; the result is the same,
// byte for byte, as on one. A move that fails in a split run is done again on one thread from the
// file (still as it was), so that the rows, the list and the error are those of one thread too.
struct TConversionOptions {
  bool DryRun = false;  // everything but the save
  // Whether the result lists the changed rows (a view colours them; a caller without one saves
  // 4 bytes a changed record).
  bool ChangedRows = true;
  int Threads = 0;  // threads for a large drawing; 0: every processor the process may use
  // One thread more for every this many bytes of the file.
  std::size_t BytesPerThread = TDXFDaten::kBytesPerThread;
  // The file was loaded into daten before the run (app/EarlyLoad.h): its path passed the checks
  // then, and daten.LoadFromFile(path) ran (on as many threads as the loader chose; the pairs are
  // the same on any number). LoadError is what that load raised, raised by the run where its own
  // load would have raised it.
  bool LoadedAhead = false;
  std::exception_ptr LoadError;
};

// Gives daten the threads the options ask for: what a run sets before its load.
void SetRunThreads(TDXFDaten& daten, const TConversionOptions& options) noexcept;

// Runs the conversion of the file at path on daten, which must be empty. True when the drawing was
// converted (and, unless options.DryRun, written back). Raises the pair list's errors; result then
// holds what the run had found and changed until then.
bool RunConversion(const std::string& path, TDXFDaten& daten, TConversionResult& result,
                   const TConversionOptions& options = {});

// The same on a pair list of its own; never raises: an error ends the run with Outcome Error and
// its message in ErrorText.
TConversionResult ConvertDxfFile(const std::string& path, const TConversionOptions& options = {});
