#include "app/ConversionRun.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/DxfPath.h"
#include "app/EntityTypes.h"
#include "dxf/StrUtils.h"
#include "framework/core/Errors.h"
#include "framework/core/FileIO.h"
#include "framework/core/Parallel.h"
#include "framework/core/ThreadMemory.h"
#include "framework/core/Utf8Cut.h"

namespace {

constexpr std::string_view kSection = "SECTION";
constexpr std::string_view kEntities = "ENTITIES";
constexpr std::string_view kEndSec = "ENDSEC";
constexpr std::string_view kPoint = "POINT";
// How much of an entity type a status text names.
constexpr std::size_t kNamedTypeBytes = 100;

struct TVec {
  double X = 0, Y = 0, Z = 0;
};

TVec Cross(const TVec& a, const TVec& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Dot(const TVec& a, const TVec& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
TVec Unit(const TVec& v) {
  const double n = std::sqrt(Dot(v, v));
  return {v.X / n, v.Y / n, v.Z / n};
}

// The direction of n as a unit vector; false for the zero vector. A length whose square over- or
// underflows (1e200, 1e-200) is measured on n divided by its largest component first; other
// lengths as they are, so that their unit vectors keep their exact bits.
bool Direction(const TVec& n, TVec& unit) {
  TVec d = n;
  double len = std::sqrt(Dot(d, d));
  if (!(len >= 1e-100 && len <= 1e100)) {
    const double m = std::max({std::fabs(n.X), std::fabs(n.Y), std::fabs(n.Z)});
    if (!(m > 0) || !std::isfinite(m)) return false;
    d = {n.X / m, n.Y / m, n.Z / m};
    len = std::sqrt(Dot(d, d));
  }
  unit = {d.X / len, d.Y / len, d.Z / len};
  return true;
}

// A world vector expressed in the object coordinate system of the extrusion n (the arbitrary-axis
// algorithm of DXF). An extrusion along +Z, and one that is no direction at all, leave it as it
// is: bit for bit, so drawings without extrusions keep their exact numbers.
TVec ToObject(const TVec& n, const TVec& v) {
  if (n.X == 0 && n.Y == 0 && n.Z == 1) return v;  // nearly every entity: no work
  TVec az;
  if (!Direction(n, az)) return v;
  if (az.X == 0 && az.Y == 0 && az.Z > 0) return v;
  constexpr double kLimit = 1.0 / 64;
  const TVec ax = std::fabs(az.X) < kLimit && std::fabs(az.Y) < kLimit ? Unit(Cross({0, 1, 0}, az))
                                                                       : Unit(Cross({0, 0, 1}, az));
  const TVec ay = Unit(Cross(az, ax));
  return {Dot(v, ax), Dot(v, ay), Dot(v, az)};
}

// A coordinate the move reads whose text is no number: its value would be lost, so the run refuses
// the drawing. Row is the record's index in the drawing as loaded.
struct TNotANumber {
  int Row;
};

// A flag or kind number read from its text; one beyond the integers is no flag at all.
int ToInt(double v) { return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int>(v) : 0; }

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

// One run's walk over the records. Every coordinate record is rewritten at most once; records
// that must be added (a Z a 2-D entity left out) are collected and go in after the walk, in one
// pass, so that the walk's row numbers hold throughout.
class TShiftRun {
 public:
  TShiftRun(TDXFDaten& daten, TConversionResult& result, bool noteRows)
      : FDaten(daten), FResult(result), FNoteRows(noteRows) {}

  // The scan for the span and the reference (ScanRecord) over every record; threads > 1 shares
  // out the reading of the records.
  void ScanSections(int threads) {
    const int count = FDaten.Count();
    if (threads <= 1) {
      for (int i = 0; i < count; ++i) ScanRecord(i);
      EndScanPoint();
      return;
    }
    // Split: each thread picks out the records of its range that may matter to the scan, and
    // the scan then meets only those, in order. The records left out would have changed nothing:
    // names, section markers, POINTs and the record after each, 67s inside a POINT and
    // unmovable entities are kept.
    const int parts = threads * fw::kPartsPerThread;
    std::vector<std::vector<int>> picked(static_cast<std::size_t>(parts));
    fw::ParallelFor(parts, threads, [&](int part) {
      const long long n = count;
      const int first = static_cast<int>(n * part / parts);
      const int last = static_cast<int>(n * (part + 1) / parts);
      std::vector<int>& rows = picked[static_cast<std::size_t>(part)];
      // Whether the records passed belong to a POINT entity, or may (in front of the range's
      // first entity, whose type lies in the range before).
      bool inPoint = true;
      for (int i = first; i < last; ++i) {
        const int code = FDaten.GetCode(i);
        if (code == 0) {
          const std::string_view text = FDaten.TextView(i);
          // The record that ends a POINT decides whether it is the reference.
          if (inPoint || MarksTheScan(text)) rows.push_back(i);
          inPoint = text == kPoint;
        } else if (code == 2 || (code == 67 && inPoint)) {
          rows.push_back(i);
        }
      }
    });
    for (const std::vector<int>& rows : picked)
      for (const int i : rows) ScanRecord(i);
    EndScanPoint();
  }

  // Finds the ENTITIES section and its last POINT entity, marking what a view colours. A
  // section is a group-code-0 "SECTION" followed by its name under code 2 (comments, 999, may
  // stand between) and ends at a group-code-0 "ENDSEC"; entity types are the texts of group-code-0
  // records. The same words under other codes (a text's string, a layer, a dictionary key) mark
  // nothing. An ENTITIES section that the next section opens before its ENDSEC is not closed. The
  // same walk notes the span's entities whose type cannot be moved, for UnmovableType.
  //
  // The reference is the last POINT of the span in model space (67 absent or 0): one on a sheet
  // never moves, so taking it would shift the model again at every run.
  //
  // Called for the records in order, EndScanPoint after the last; the split scan leaves out
  // records that change nothing here (see MarksTheScan).
  void ScanRecord(int i) {
    const int count = FDaten.Count();
    const int code = FDaten.GetCode(i);
    if (code == 2) FResult.NameRows.push_back(i);
    if (code != 0) {
      if (code == 67 && FScanPoint >= 0) {
        double space;
        FScanPointOnSheet = !TryTextToFloat(FDaten.TextView(i), space) || space != 0;
      }
      return;
    }
    EndScanPoint();
    const std::string_view text = FDaten.TextView(i);
    if (text == kSection) {
      FInEntities = false;
      int name = i + 1;
      while (name < count && FDaten.GetCode(name) == 999) ++name;
      if (name < count && FDaten.GetCode(name) == 2 && FDaten.TextView(name) == kEntities) {
        ++FEntitySections;
        FInEntities = true;
        FResult.EntitiesRow = name;
        FResult.SpanRows.push_back(name);
        FUnmovable.clear();  // only the last span counts
      }
    } else if (FInEntities && text == kEndSec) {
      FInEntities = false;
      FResult.EndSecRow = i;
      FResult.SpanRows.push_back(i);
    } else if (FInEntities) {
      if (text == kPoint) {
        FResult.PointRows.push_back(i);
        FScanPoint = i;
        FScanPointOnSheet = false;
      } else if (const TEntityRule* rule = FindEntityRule(text);
                 !rule || rule->Kind == TShiftKind::Refuse) {
        FUnmovable.push_back(i);
      }
    }
  }

  // The POINT whose records the scan has passed is the reference, unless it is on a sheet.
  void EndScanPoint() {
    if (FScanPoint >= 0 && !FScanPointOnSheet) FResult.RefRow = FScanPoint;
    FScanPoint = -1;
  }

  // Whether a group-code-0 record of this text does something in ScanRecord whatever came
  // before it: a section marker, a POINT, an entity that cannot be moved. Any other one only
  // ends a POINT in front of it; a 67 matters only inside a POINT, a name always. The split scan
  // leaves out the rest.
  static bool MarksTheScan(std::string_view text) {
    if (text == kSection || text == kEndSec || text == kPoint) return true;
    const TEntityRule* rule = FindEntityRule(text);
    return !rule || rule->Kind == TShiftKind::Refuse;
  }

  // DXF has one ENTITIES section; with several, which one the reference belongs to is a guess.
  bool SeveralEntitySections() const { return FEntitySections > 1; }

  // Whether a record changed in the pair list (records are put in only after the walk).
  bool MovedAny() const { return FMoved; }

  // Reads the reference POINT up to its code 30 or to its last record, whichever comes first;
  // what it leaves out is 0.
  void ReadReferencePoint() {
    const int end = EntityEnd(FResult.RefRow, FDaten.Count());
    for (int i = FResult.RefRow + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 10)
        FResult.RefX = Number(i);
      else if (code == 20)
        FResult.RefY = Number(i);
      else if (code == 30) {
        FResult.RefZ = Number(i);
        break;
      }
    }
  }

  // The first entity of the span whose type cannot be moved, or "" when all can; entities in
  // paper space are not moved, so they are not asked. Only after ScanSections found a closed
  // span: the scan noted its candidates.
  std::string_view UnmovableType() const {
    for (const int i : FUnmovable) {
      if (ReadFacts(i, EntityEnd(i, FResult.EndSecRow)).PaperSpace) continue;
      return FDaten.TextView(i);
    }
    return {};
  }

  // threads > 1 splits the span's entities into ranges, a few a thread.
  void ShiftEntities(int threads) {
    const TVec ref{FResult.RefX, FResult.RefY, FResult.RefZ};
    int i = FResult.EntitiesRow + 1;
    while (i < FResult.EndSecRow && FDaten.GetCode(i) != 0) ++i;
    if (threads > 1)
      ShiftRanges(i, threads, ref);
    else
      ShiftRange(i, FResult.EndSecRow, ref);
    ShiftDimensionPictures(ref);
    ApplyInserts();
  }

 private:
  // A worker's run over one range of the span: its own polyline context, records to put in and
  // dimension pictures, and its own arena cursor for the texts that do not fit in place.
  TShiftRun(TDXFDaten& daten, TConversionResult& result, bool noteRows,
            TDXFDaten::TArenaCursor& cursor)
      : FDaten(daten), FResult(result), FCursor(&cursor), FNoteRows(noteRows) {}

  void ShiftRange(int from, int to, const TVec& ref) {
    for (int i = from; i < to;) {
      const int end = EntityEnd(i, FResult.EndSecRow);
      ShiftEntity(i, end, ref, /*inSpan=*/true);
      i = end;
    }
  }

  // Whether a range may start at row: an entity that sets the polyline context afresh (any
  // known type but a VERTEX or one that is left alone, like SEQEND), so that nothing in front of
  // it decides how its range moves.
  bool StartsRange(int row) const {
    if (FDaten.GetCode(row) != 0) return false;
    const TEntityRule* rule = FindEntityRule(FDaten.TextView(row));
    return rule && rule->Kind != TShiftKind::Vertex && rule->Kind != TShiftKind::Leave;
  }

  // The span from first on, cut into a few ranges a thread of about equal record counts, each
  // moved by a worker run of its own; what the runs note is then taken over in the ranges'
  // order, which is the order one walk would have noted it in.
  void ShiftRanges(int first, int threads, const TVec& ref) {
    const int limit = FResult.EndSecRow;
    std::vector<int> cuts{first};
    const long long span = limit - first;
    const int wanted = threads * fw::kPartsPerThread;
    for (int k = 1; k < wanted; ++k) {
      int c = std::max(first + static_cast<int>(span * k / wanted), cuts.back() + 1);
      while (c < limit && !StartsRange(c)) ++c;
      if (c >= limit) break;
      cuts.push_back(c);
    }
    cuts.push_back(limit);
    const int ranges = static_cast<int>(cuts.size()) - 1;

    struct TPart {
      TConversionResult Result;
      TDXFDaten::TArenaCursor Cursor;
      std::unique_ptr<TShiftRun> Run;
    };
    std::vector<TPart> parts(static_cast<std::size_t>(ranges));
    for (std::size_t k = 0; k < parts.size(); ++k) {
      TPart& part = parts[k];
      part.Result.EntitiesRow = FResult.EntitiesRow;
      part.Result.EndSecRow = FResult.EndSecRow;
      // Room for every record of the range, taken here: a worker's own growing would leave
      // its freed blocks in its thread's heap, resident until the process ends. Only the part
      // that is used is ever touched.
      if (FNoteRows)
        part.Result.ChangedRows.reserve(static_cast<std::size_t>(cuts[k + 1] - cuts[k]));
      part.Run.reset(new TShiftRun(FDaten, part.Result, FNoteRows, part.Cursor));
    }
    FDaten.BeginParallelWrites();
    try {
      fw::ParallelFor(ranges, threads, [&](int k) {
        parts[static_cast<std::size_t>(k)].Run->ShiftRange(
            cuts[static_cast<std::size_t>(k)], cuts[static_cast<std::size_t>(k) + 1], ref);
      });
    } catch (...) {
      FDaten.EndParallelWrites();
      throw;
    }
    FDaten.EndParallelWrites();
    std::size_t changed = FResult.ChangedRows.size();
    for (const TPart& part : parts) changed += part.Result.ChangedRows.size();
    FResult.ChangedRows.reserve(changed);
    for (TPart& part : parts) {
      TShiftRun& run = *part.Run;
      FResult.ChangedRows.insert(FResult.ChangedRows.end(), part.Result.ChangedRows.begin(),
                                 part.Result.ChangedRows.end());
      std::vector<int>().swap(part.Result.ChangedRows);
      // The records a range puts in get their texts only now, on this thread and in the walk's
      // order, as one walk would have placed them.
      if (!run.FPending.empty() && FInserts.capacity() == 0)
        FInserts.reserve(static_cast<std::size_t>(FResult.EndSecRow - FResult.EntitiesRow) / 2 +
                         16);
      for (const TPendingInsert& in : run.FPending)
        FInserts.push_back(FDaten.PlaceRecord(
            in.Before, in.Code, std::string_view(run.FPendingText).substr(in.Offset, in.Length)));
      std::vector<TPendingInsert>().swap(run.FPending);
      std::string().swap(run.FPendingText);
      FMoved = FMoved || run.FMoved;
      FDimensionBlocks.insert(FDimensionBlocks.end(), run.FDimensionBlocks.begin(),
                              run.FDimensionBlocks.end());
      FPolyline = run.FPolyline;
    }
  }

  // The record after an entity's last one: the next group-code-0 record after row, or limit.
  int EntityEnd(int row, int limit) const {
    int i = row + 1;
    while (i < limit && FDaten.GetCode(i) != 0) ++i;
    return i;
  }

  TEntityFacts ReadFacts(int row, int end) const {
    TEntityFacts f;
    bool extrusion = false;
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 101) break;  // an embedded object's records are its own
      if (code >= 210 && code <= 230 && code % 10 == 0 && !extrusion) {
        double v;
        if (!FDaten.TryGetNumber(i, v) && f.BadExtrusion < 0) f.BadExtrusion = i;
        if (code == 210)
          f.Extrusion.X = v;
        else if (code == 220)
          f.Extrusion.Y = v;
        else
          f.Extrusion.Z = v;
        if (code == 230) extrusion = true;  // the first extrusion counts
      } else if (code == 67) {
        f.PaperSpace = FDaten.GetNumber(i) == 1;
      } else if (code == 70) {
        f.Flags = ToInt(FDaten.GetNumber(i));
      }
    }
    return f;
  }

  void ShiftEntity(int row, int end, const TVec& ref, bool inSpan) {
    const std::string_view type = FDaten.TextView(row);
    const TEntityRule* rule = FindEntityRule(type);
    if (!rule) return;  // refused before anything moved (in the span); a block keeps it
    if (rule->Kind != TShiftKind::Vertex && rule->Kind != TShiftKind::Leave)
      FPolyline.Active = false;
    if (rule->Kind == TShiftKind::Leave) {
      if (type == "SEQEND") FPolyline.Active = false;
      return;
    }
    const TEntityFacts facts = ReadFacts(row, end);
    if (facts.PaperSpace) {
      if (rule->Kind == TShiftKind::Polyline)
        FPolyline = {true, false, false, true, facts.Extrusion};
      return;
    }
    if (facts.BadExtrusion >= 0) throw TNotANumber{facts.BadExtrusion};
    const TVec object = ToObject(facts.Extrusion, ref);
    switch (rule->Kind) {
      case TShiftKind::Points:
      case TShiftKind::Text:
        ShiftPoints(row, end, *rule, ref, object);
        break;
      case TShiftKind::Vertex:
        ShiftVertex(row, end, *rule, facts, ref);
        break;
      case TShiftKind::LwPolyline:
        ShiftLwPolyline(row, end, object);
        break;
      case TShiftKind::Polyline:
        ShiftPolyline(row, end, facts, object);
        break;
      case TShiftKind::Hatch:
        ShiftHatch(row, end, object);
        break;
      case TShiftKind::MultiLeader:
        ShiftMultiLeader(row, end, ref);
        break;
      case TShiftKind::Leave:
      case TShiftKind::Refuse:
        break;
    }
    ShiftWorldXData(row, end, ref);
    if (inSpan &&
        (type == "DIMENSION" || type == "ARC_DIMENSION" || type == "LARGE_RADIAL_DIMENSION"))
      NoteDimension(row, end);
  }

  // The point records of one entity: X, Y and Z of each masked point, up to the stop code or
  // the entity's end. A point given with X and Y but without Z (2-D programs leave a zero Z
  // out) gets one after its Y when its Z must move; one without Y gets a Y after its X.
  void ShiftPoints(int row, int end, const TEntityRule& rule, const TVec& world,
                   const TVec& object) {
    TPointTracker points;
    bool embedded = false;  // after a 101: an embedded object, whose own points mean other things
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 101 && rule.Kind == TShiftKind::Text) {
        Close(points);
        embedded = true;
        continue;
      }
      if (code >= 10 && code <= 38) {
        const int k = code % 10;
        const uint16_t bit = static_cast<uint16_t>(1u << k);
        const bool inWorld = ((embedded ? rule.EmbeddedPoints : rule.WorldPoints) & bit) != 0;
        const bool inObject = !embedded && (rule.ObjectPoints & bit) != 0;
        if (inWorld || inObject) Move(points, i, code, inWorld ? world : object);
      }
      if (code == rule.StopCode) break;
    }
    Close(points);
  }

  // A VERTEX is in the system of its POLYLINE: object coordinates for a 2-D polyline (whose
  // vertices' Z follows the polyline's elevation and needs no record of its own), world ones for
  // 3-D polylines and meshes, and for a VERTEX without a POLYLINE in front of it. A polyface
  // mesh's face records (flag 128 without 64) hold vertex numbers, no location.
  void ShiftVertex(int row, int end, const TEntityRule& rule, const TEntityFacts& facts,
                   const TVec& world) {
    if (FPolyline.Active && FPolyline.PaperSpace) return;
    if (FPolyline.Active && FPolyline.PolyfaceMesh && (facts.Flags & (128 | 64)) == 128) return;
    if (!FPolyline.Active || FPolyline.ThreeD) {
      TEntityRule r = rule;
      r.WorldPoints = static_cast<uint16_t>(r.WorldPoints | r.ObjectPoints);
      r.ObjectPoints = 0;
      ShiftPoints(row, end, r, world, world);
      return;
    }
    const TVec object = ToObject(FPolyline.Extrusion, world);
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 10)
        MoveRecord(i, object.X);
      else if (code == 20)
        MoveRecord(i, object.Y);
      else if (code == 30)
        MoveRecord(i, object.Z);
      if (code == rule.StopCode) break;
    }
  }

  // Every 10/20 is a vertex in object coordinates; their common Z is the elevation 38, which a
  // polyline at elevation 0 may leave out: it then goes in where the reference puts it, in front
  // of the thickness or the first vertex.
  void ShiftLwPolyline(int row, int end, const TVec& object) {
    int elevation = -1, anchor = -1;
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 10)
        MoveRecord(i, object.X);
      else if (code == 20)
        MoveRecord(i, object.Y);
      else if (code == 38 && elevation < 0) {
        elevation = i;
        MoveRecord(i, object.Z);
      }
      if (anchor < 0 && (code == 39 || code == 10 || code == 210 || code >= 1000)) anchor = i;
    }
    if (elevation < 0 && object.Z != 0) QueueInsert(anchor < 0 ? end : anchor, 38, -object.Z);
  }

  // A 2-D POLYLINE keeps its elevation in its own 30 (its 10 and 20 are always 0); a 3-D one has
  // nothing of its own to move. Its vertices follow.
  void ShiftPolyline(int row, int end, const TEntityFacts& facts, const TVec& object) {
    const bool threeD = (facts.Flags & (8 | 16 | 64)) != 0;
    FPolyline = {true, threeD, (facts.Flags & 64) != 0, false, facts.Extrusion};
    if (threeD) return;
    int x = -1, y = -1, z = -1, anchor = -1;
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 10 && x < 0)
        x = i;
      else if (code == 20 && y < 0)
        y = i;
      else if (code == 30 && z < 0) {
        z = i;
        MoveRecord(i, object.Z);
      }
      if (anchor < 0 && (code == 70 || code == 40 || code == 210 || code >= 1000)) anchor = i;
    }
    if (z < 0 && object.Z != 0) {
      const int after = y >= 0 ? y : x;
      QueueInsert(after >= 0 ? after + 1 : (anchor < 0 ? end : anchor), 30, -object.Z);
    }
  }

  // HATCH: its records mean different things by where they stand. In front of the boundary
  // (code 91) 10/20/30 are the elevation point, whose X and Y are always 0: only its Z moves. In
  // a boundary path every 10/20 is a point (polyline vertex, line end, arc or ellipse centre,
  // spline control point), 11/21 a point too (line end, spline fit point) except in an ellipse
  // edge, where it is the major axis; 12/13 are spline tangents. After the boundary the pattern
  // lines' base points 43/44 move with the hatch, so the pattern stays where it lay on it, and
  // after a 98 the 10/20 are seed points. Everything is in the hatch's object system.
  void ShiftHatch(int row, int end, const TVec& object) {
    enum { Head, Boundary, Pattern, Seeds } part = Head;
    bool polylinePath = false;
    int edgeType = 0, headY = -1, headZ = -1;
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      switch (part) {
        case Head:
          if (code == 20 && headY < 0)
            headY = i;
          else if (code == 30 && headZ < 0) {
            headZ = i;
            MoveRecord(i, object.Z);
          } else if (code == 91) {
            part = Boundary;
          } else if (code == 98) {
            part = Seeds;  // a hatch without boundary data
          }
          break;
        case Boundary:
          if (code == 92) {
            polylinePath = (ToInt(FDaten.GetNumber(i)) & 2) != 0;
            edgeType = 0;
          } else if (code == 72 && !polylinePath) {
            edgeType = ToInt(FDaten.GetNumber(i));
          } else if (code == 10 || (code == 11 && edgeType != 3)) {
            MoveRecord(i, object.X);
          } else if (code == 20 || (code == 21 && edgeType != 3)) {
            MoveRecord(i, object.Y);
          } else if (code == 75 || code == 76) {
            part = Pattern;
          } else if (code == 98) {
            part = Seeds;
          }
          break;
        case Pattern:
          if (code == 43)
            MoveRecord(i, object.X);
          else if (code == 44)
            MoveRecord(i, object.Y);
          else if (code == 98)
            part = Seeds;
          break;
        case Seeds:
          if (code == 10)
            MoveRecord(i, object.X);
          else if (code == 20)
            MoveRecord(i, object.Y);
          break;
      }
    }
    if (headZ < 0 && headY >= 0 && object.Z != 0) QueueInsert(headY + 1, 30, -object.Z);
  }

  // MULTILEADER: everything is in world coordinates, and what a code means depends on the part
  // it stands in. Outside the context data (300 "CONTEXT_DATA{" to 301) nothing is a location
  // (10 there is the block content's scale). In the context data 10 is the content base point,
  // 12 the text location, 15 the block position and 110 the plane origin, while 11, 13, 14, 16,
  // 111 and 112 are directions and scales; the block's matrix (sixteen 47s, stored by rows)
  // moves by its translation column. In a leader (302 "LEADER{" to 303) 10 is its last point and
  // 12/13 the ends of a break, 11 the dogleg direction; in a leader line (304 "LEADER_LINE{" to
  // 305) 10 is a vertex and 11/12 the ends of a break.
  void ShiftMultiLeader(int row, int end, const TVec& world) {
    enum { Outside, Context, Leader, LeaderLine } part = Outside;
    int matrix = 0;
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      const int k = code % 10, axis = code / 10 % 10 - 1;  // 10..32 and 110..132 alike
      const double by = axis == 0 ? world.X : axis == 1 ? world.Y : world.Z;
      bool point = false;
      switch (part) {
        case Outside:
          if (code == 300) part = Context;
          break;
        case Context:
          if (code == 301)
            part = Outside;
          else if (code == 302)
            part = Leader;
          else if (code == 47 && matrix++ % 4 == 3 && matrix <= 12)
            MoveRecord(i, matrix == 4 ? world.X : matrix == 8 ? world.Y : world.Z);
          else
            point = (code >= 10 && code <= 35 && (k == 0 || k == 2 || k == 5)) ||
                    (code >= 110 && code <= 130 && k == 0);
          break;
        case Leader:
          if (code == 303)
            part = Context;
          else if (code == 304)
            part = LeaderLine;
          else
            point = code >= 10 && code <= 33 && (k == 0 || k == 2 || k == 3);
          break;
        case LeaderLine:
          if (code == 305)
            part = Leader;
          else
            point = code >= 10 && code <= 32 && k <= 2;
          break;
      }
      if (!point) continue;
      MoveRecord(i, by);
      // Points are written X, Y, Z in a row; a Y not followed by its Z left out a zero Z.
      if (axis == 1 && world.Z != 0 && (i + 1 >= end || FDaten.GetCode(i + 1) != code + 10))
        QueueInsert(i + 1, code + 10, -world.Z);
    }
  }

  // Extended data keeps world points of its own: 1011 is the one kind that moves with its entity
  // (1010 is a plain point, 1012 a displacement, 1013 a direction).
  void ShiftWorldXData(int row, int end, const TVec& world) {
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 1011)
        MoveRecord(i, world.X);
      else if (code == 1021)
        MoveRecord(i, world.Y);
      else if (code == 1031)
        MoveRecord(i, world.Z);
    }
  }

  // A DIMENSION's picture is an anonymous block drawn where it lies in the world; when the
  // dimension has no clone insertion point (12), the block is the picture at its place and moves
  // with the dimension.
  void NoteDimension(int row, int end) {
    std::string_view block;
    for (int i = row + 1; i < end; ++i) {
      const int code = FDaten.GetCode(i);
      if (code == 12) return;
      if (code == 2 && block.empty()) block = FDaten.TextView(i);
    }
    if (!block.empty()) FDimensionBlocks.emplace_back(block);
  }

  void ShiftDimensionPictures(const TVec& ref) {
    if (FDimensionBlocks.empty()) return;
    std::sort(FDimensionBlocks.begin(), FDimensionBlocks.end());
    FDimensionBlocks.erase(std::unique(FDimensionBlocks.begin(), FDimensionBlocks.end()),
                           FDimensionBlocks.end());
    const int limit = FResult.EntitiesRow;
    for (int i = 0; i < limit; ++i) {
      if (FDaten.GetCode(i) != 0 || FDaten.TextView(i) != "BLOCK") continue;
      const int blockEnd = EntityEnd(i, limit);
      std::string_view name;
      for (int k = i + 1; k < blockEnd; ++k)
        if (FDaten.GetCode(k) == 2) {
          name = FDaten.TextView(k);
          break;
        }
      auto it = std::lower_bound(FDimensionBlocks.begin(), FDimensionBlocks.end(), name);
      if (name.empty() || it == FDimensionBlocks.end() || *it != name) continue;
      FDimensionBlocks.erase(it);  // each picture moves once
      FPolyline.Active = false;
      int e = blockEnd;
      while (e < limit && !(FDaten.GetCode(e) == 0 && FDaten.TextView(e) == "ENDBLK")) {
        const int next = EntityEnd(e, limit);
        ShiftEntity(e, next, ref, /*inSpan=*/false);
        e = next;
      }
      i = e;
    }
  }

  // Per point (X code 10 + k): the rows of its X and Y and whether a Z came, for the records a
  // point left out.
  struct TPointTracker {
    int X[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int Y[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool Z[9] = {};
    TVec Shift[9];
  };

  void Move(TPointTracker& t, int row, int code, const TVec& shift) {
    const int k = code % 10;
    const int axis = code / 10 - 1;  // 0 X, 1 Y, 2 Z
    if (axis == 0) {
      Close(t, k);  // a repeated X starts the next point (vertices, control points)
      t.X[k] = row;
      t.Shift[k] = shift;
    } else if (axis == 1) {
      if (t.Y[k] >= 0 || t.Z[k]) Close(t, k);
      t.Y[k] = row;
      t.Shift[k] = shift;
    } else {
      t.Z[k] = true;
      t.Shift[k] = shift;
    }
    MoveRecord(row, axis == 0 ? shift.X : axis == 1 ? shift.Y : shift.Z);
  }

  void Close(TPointTracker& t) {
    for (int k = 0; k < 9; ++k) Close(t, k);
  }

  void Close(TPointTracker& t, int k) {
    if (t.X[k] >= 0 || t.Y[k] >= 0) {
      // A point that left out its Y gets one where its Y must move; its Z, where that must
      // move, comes after its Y, or after its X when it has no Y.
      int after = t.Y[k];
      if (after < 0) {
        if (t.Shift[k].Y != 0) QueueInsert(t.X[k] + 1, 20 + k, -t.Shift[k].Y);
        after = t.X[k];
      }
      if (!t.Z[k] && after >= 0 && t.Shift[k].Z != 0) QueueInsert(after + 1, 30 + k, -t.Shift[k].Z);
    }
    t.X[k] = t.Y[k] = -1;
    t.Z[k] = false;
  }

  // The number of a record the move reads.
  double Number(int row) const {
    double value;
    if (!FDaten.TryGetNumber(row, value)) throw TNotANumber{row};
    return value;
  }

  // Subtracts the reference coordinate from one record.
  void MoveRecord(int row, double by) {
    const double value = Number(row) - by;
    // 1e308 - (-1e308) is infinite: no CAD program reads "+Inf" back, so it is the overflow
    // error, and the file stays as it was.
    if (!std::isfinite(value)) throw fw::EOverflow();
    if (FCursor)
      FDaten.SetNumber(row, value, *FCursor);
    else
      FDaten.SetNumber(row, value);
    FMoved = true;
    if (FNoteRows) FResult.ChangedRows.push_back(row);
  }

  // A record to put in after the walk; its text goes to the pair list's storage now, so that
  // each waits in 16 bytes (a 2-D drawing below a reference with a Z gets millions).
  void QueueInsert(int before, int code, double value) {
    if (!std::isfinite(value)) throw fw::EOverflow();
    char buf[kFloatTextCapacity];
    const std::size_t n = FloatToChars(buf, value, 16, 8);
    if (FCursor) {
      // A worker's: the pair list's storage for placed texts is not shared out between threads.
      FPending.push_back({before, code, FPendingText.size(), n});
      FPendingText.append(buf, n);
      return;
    }
    // Room for one record per two of the span, taken at the first: pages are only touched as
    // records come, and the list needs no second copy while it grows.
    if (FInserts.capacity() == 0)
      FInserts.reserve(static_cast<std::size_t>(FResult.EndSecRow - FResult.EntitiesRow) / 2 + 16);
    FInserts.push_back(FDaten.PlaceRecord(before, code, std::string_view(buf, n)));
  }

  // Puts the collected records in and renumbers the rows the result names.
  void ApplyInserts() {
    if (FInserts.empty()) return;
    // The walk queues in row order, but for a dimension's picture block, which lies in front of
    // the span and is walked after it; only then is a sort needed (stable: records put in at the
    // same place keep their order).
    auto byIndex = [](const TDXFDaten::TPlacedRecord& a, const TDXFDaten::TPlacedRecord& b) {
      return a.Index < b.Index;
    };
    if (!std::is_sorted(FInserts.begin(), FInserts.end(), byIndex))
      std::stable_sort(FInserts.begin(), FInserts.end(), byIndex);
    FDaten.InsertRecords(FInserts);

    // A row r moves up by the number of records put in at r or in front of it.
    auto moved = [&](int r) {
      if (r < 0) return r;
      auto it =
          std::upper_bound(FInserts.begin(), FInserts.end(), r,
                           [](int v, const TDXFDaten::TPlacedRecord& in) { return v < in.Index; });
      return r + static_cast<int>(it - FInserts.begin());
    };
    for (int& r : FResult.NameRows) r = moved(r);
    for (int& r : FResult.SpanRows) r = moved(r);
    for (int& r : FResult.PointRows) r = moved(r);
    for (int& r : FResult.ChangedRows) r = moved(r);
    FResult.EntitiesRow = moved(FResult.EntitiesRow);
    FResult.EndSecRow = moved(FResult.EndSecRow);
    FResult.RefRow = moved(FResult.RefRow);
    // The k-th record put in (in order) lands at its place plus the k put in before it. The
    // queue goes before the changed rows grow: both at once were the run's peak.
    std::vector<int> added(FNoteRows ? FInserts.size() : 0);
    for (std::size_t k = 0; k < added.size(); ++k)
      added[k] = FInserts[k].Index + static_cast<int>(k);
    std::vector<TDXFDaten::TPlacedRecord>().swap(FInserts);
    FResult.ChangedRows.reserve(FResult.ChangedRows.size() + added.size());  // exact, not doubled
    FResult.ChangedRows.insert(FResult.ChangedRows.end(), added.begin(), added.end());
    std::sort(FResult.ChangedRows.begin(), FResult.ChangedRows.end());
  }

  TDXFDaten& FDaten;
  TConversionResult& FResult;
  TDXFDaten::TArenaCursor* FCursor = nullptr;  // a worker's, while the span is split
  TPolylineContext FPolyline;
  bool FInEntities = false;  // the scan is inside an ENTITIES span
  int FScanPoint = -1;       // the POINT the scan is passing, while it may be the reference
  bool FScanPointOnSheet = false;
  std::vector<std::string> FDimensionBlocks;
  std::vector<TDXFDaten::TPlacedRecord> FInserts;
  // A worker's records to put in, with their texts one after another, until the ranges are
  // taken over.
  struct TPendingInsert {
    int Before;
    int Code;
    std::size_t Offset, Length;
  };
  std::vector<TPendingInsert> FPending;
  std::string FPendingText;
  std::vector<int> FUnmovable;  // the last span's entities of a type that cannot be moved
  int FEntitySections = 0;
  bool FNoteRows;
  bool FMoved = false;
};

bool Fail(TConversionResult& result, std::string status) {
  result.Outcome = TRunOutcome::CheckFailed;
  result.Status = std::move(status);
  return false;
}

}  // namespace

bool RunConversion(const std::string& path, TDXFDaten& daten, TConversionResult& result,
                   const TConversionOptions& options) {
  result = TConversionResult();
  fw::KeepThreadMemorySmall();  // before any helper thread of the run starts
  daten.SetParallel(options.Threads > 0 ? options.Threads : fw::UsableProcessors(),
                    options.BytesPerThread);
  if (!IsExistingFile(path) || !HasDxfExtension(path)) {
    // A save cut short (a kill, a power cut) may have left the drawing only beside its name. It
    // is put back and shown, not converted on: the user sees what happened before anything more.
    if (HasDxfExtension(path) && fw::RestoreInterruptedSave(path))
      return Fail(result, fw::kRestoredText);
    return Fail(result, "Datei nicht gefunden");
  }
  result.Status = path;
  daten.LoadFromFile(path);
  if (daten.Count() == 0) return Fail(result, "Fehlerhafte Datei");
  result.Loaded = true;

  TShiftRun run(daten, result, options.ChangedRows);
  const int threads = daten.WorkThreads();
  run.ScanSections(threads);
  if (run.SeveralEntitySections()) return Fail(result, "ENTITIES mehrfach vorhanden");
  if (result.RefRow <= 0) return Fail(result, "Justierpunkt nicht gefunden");
  try {
    run.ReadReferencePoint();
    if (result.EntitiesRow <= 0 || result.EndSecRow <= result.EntitiesRow)
      return Fail(result, "ENTITIES nicht gefunden");
    // Refused before anything moves: leaving such an entity where it was would displace it
    // against the rest of the drawing without a word.
    // A type is a word; one of megabytes (a broken file) is named by its start, so that a
    // status line and a report line stay readable and the window does not lay out megabytes.
    if (const std::string_view type = run.UnmovableType(); !type.empty())
      return Fail(result, "Objekttyp " + fw::Utf8Shortened(type, kNamedTypeBytes) +
                              " kann nicht verschoben werden");
    if (threads > 1) {
      try {
        run.ShiftEntities(threads);
      } catch (...) {
        // The workers behind the failing entity have moved what follows it, where one thread
        // stops right there. The run is done again on one thread from the file, which is
        // still as it was, so that the list, the rows and the refusal or error are those of a
        // one-thread run.
        TConversionOptions again = options;
        again.Threads = 1;
        return RunConversion(path, daten, result, again);
      }
    } else {
      run.ShiftEntities(1);
    }
  } catch (const TNotANumber& bad) {
    // Found while moving: what moved before it is in memory only. The pairs are loaded again,
    // so that a view shows the drawing as the file still holds it. Records are put in only
    // after the whole walk, so the rows the result names are still those of the file.
    if (run.MovedAny()) {
      result.ChangedRows.clear();
      try {
        daten.LoadFromFile(path);
      } catch (...) {
        result.Loaded = false;  // whatever the list holds now, the rows named are not its rows
        throw;
      }
    }
    // The record's value line in the file, counted from 1.
    return Fail(result, "Koordinate in Zeile " + std::to_string(2 * int64_t{bad.Row} + 2) +
                            " ist keine Zahl");
  }
  // Last step: every failure above leaves the file as it was.
  if (!options.DryRun) daten.SaveToFile("");
  result.Outcome = TRunOutcome::Converted;
  return true;
}

TConversionResult ConvertDxfFile(const std::string& path, const TConversionOptions& options) {
  TConversionResult result;
  TDXFDaten daten;
  try {
    RunConversion(path, daten, result, options);
  } catch (const std::exception& e) {
    result.Outcome = TRunOutcome::Error;
    result.ErrorText = fw::ErrorMessage(e);
  }
  return result;
}
