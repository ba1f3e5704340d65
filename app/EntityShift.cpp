// The shift of one entity by the reference point, by its kind (app/EntityTypes.h): which of its
// records are locations, in which coordinate system, and which left-out records must go in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ShiftRun.h"
#include "framework/core/Errors.h"

namespace conversion {

namespace {

// A flag or kind number read from its text; one beyond the integers is no flag at all.
int ToInt(double v) { return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int>(v) : 0; }

// What the records of the entity at row (up to end) say about it before anything of it moves.
TEntityFacts FactsOf(const TDXFDaten& daten, int row, int end) {
  TEntityFacts f;
  bool extrusion = false;
  for (int i = row + 1; i < end; ++i) {
    const int code = daten.GetCode(i);
    if (code == 101) break;  // an embedded object's records are its own
    if (code >= 210 && code <= 230 && code % 10 == 0 && !extrusion) {
      double v;
      if (!daten.TryGetNumber(i, v) && f.BadExtrusion < 0) f.BadExtrusion = i;
      if (code == 210)
        f.Extrusion.X = v;
      else if (code == 220)
        f.Extrusion.Y = v;
      else
        f.Extrusion.Z = v;
      if (code == 230) extrusion = true;  // the first extrusion counts
    } else if (code == 67) {
      f.PaperSpace = daten.GetNumber(i) == 1;
    } else if (code == 70) {
      f.Flags = ToInt(daten.GetNumber(i));
    }
  }
  return f;
}

}  // namespace

// For the scan's check of unmovable types; the shift reads the facts itself.
TEntityFacts TShiftRun::ReadFacts(int row, int end) const { return FactsOf(FDaten, row, end); }

void TShiftRun::ShiftRange(int from, int to, const TVec& ref) {
  for (int i = from; i < to;) {
    const int end = EntityEnd(i, FResult.EndSecRow);
    ShiftEntity(i, end, ref, /*inSpan=*/true);
    i = end;
  }
}

inline void TShiftRun::ShiftEntity(int row, int end, const TVec& ref, bool inSpan) {
  const std::string_view type = FDaten.TextView(row);
  const TEntityRule* rule = FindEntityRule(type);
  if (!rule) return;  // refused before anything moved (in the span); a block keeps it
  if (rule->Kind != TShiftKind::Vertex && rule->Kind != TShiftKind::Leave) FPolyline.Active = false;
  if (rule->Kind == TShiftKind::Leave) {
    if (type == "SEQEND") FPolyline.Active = false;
    return;
  }
  const TEntityFacts facts = FactsOf(FDaten, row, end);
  if (facts.PaperSpace) {
    if (rule->Kind == TShiftKind::Polyline) FPolyline = {true, false, false, true, facts.Extrusion};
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
inline void TShiftRun::ShiftPoints(int row, int end, const TEntityRule& rule, const TVec& world,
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
inline void TShiftRun::ShiftVertex(int row, int end, const TEntityRule& rule,
                                   const TEntityFacts& facts, const TVec& world) {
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
    MoveAxis(i, code, 10, object);
    if (code == rule.StopCode) break;
  }
}

// Every 10/20 is a vertex in object coordinates; their common Z is the elevation 38, which a
// polyline at elevation 0 may leave out: it then goes in where the reference puts it, in front
// of the thickness or the first vertex.
inline void TShiftRun::ShiftLwPolyline(int row, int end, const TVec& object) {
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
inline void TShiftRun::ShiftPolyline(int row, int end, const TEntityFacts& facts,
                                     const TVec& object) {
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
inline void TShiftRun::ShiftHatch(int row, int end, const TVec& object) {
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
inline void TShiftRun::ShiftMultiLeader(int row, int end, const TVec& world) {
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
inline void TShiftRun::ShiftWorldXData(int row, int end, const TVec& world) {
  for (int i = row + 1; i < end; ++i) MoveAxis(i, FDaten.GetCode(i), 1011, world);
}

// A DIMENSION's picture is an anonymous block drawn where it lies in the world; when the
// dimension has no clone insertion point (12), the block is the picture at its place and moves
// with the dimension.
inline void TShiftRun::NoteDimension(int row, int end) {
  std::string_view block;
  for (int i = row + 1; i < end; ++i) {
    const int code = FDaten.GetCode(i);
    if (code == 12) return;
    if (code == 2 && block.empty()) block = FDaten.TextView(i);
  }
  if (!block.empty()) FDimensionBlocks.emplace_back(block);
}

void TShiftRun::ShiftDimensionPictures(const TVec& ref) {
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

inline void TShiftRun::Move(TPointTracker& t, int row, int code, const TVec& shift) {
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

inline void TShiftRun::Close(TPointTracker& t) {
  for (int k = 0; k < 9; ++k) Close(t, k);
}

inline void TShiftRun::Close(TPointTracker& t, int k) {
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

// Moves the record at row by by's X, Y or Z when its code is a point's X (xCode), Y (xCode + 10)
// or Z (xCode + 20); any other record stays.
inline void TShiftRun::MoveAxis(int row, int code, int xCode, const TVec& by) {
  if (code == xCode)
    MoveRecord(row, by.X);
  else if (code == xCode + 10)
    MoveRecord(row, by.Y);
  else if (code == xCode + 20)
    MoveRecord(row, by.Z);
}

// Subtracts the reference coordinate from one record.
inline void TShiftRun::MoveRecord(int row, double by) {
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

}  // namespace conversion
