// What moves in each entity type when the drawing's origin moves: the one table the shift reads.
//
// Group codes are those of the DXF reference. A point is an X code 10 to 18 with its Y (X + 10)
// and Z (X + 20); it is given either in world coordinates or in the entity's object coordinate
// system (the arbitrary axis of its extrusion 210/220/230). Codes that hold vectors (directions,
// axes, tangents, sizes) are in no mask and never move. Types whose records mean different things
// by context (hatch boundaries, polylines and their vertices, light-weight polylines, texts with
// an embedded multi-line text) have a kind of their own, handled by the shift.
#pragma once

#include <cstdint>
#include <string_view>

enum class TShiftKind : uint8_t {
  Points,       // the masked points, each X with its Y and Z
  Text,         // TEXT, ATTRIB, ATTDEF, MTEXT: masked points; after a 101 record an embedded
                // object follows, of which only the EmbeddedPoints move (in world coordinates)
  LwPolyline,   // every 10/20 a vertex in object coordinates; the Z of all of them is 38
  Polyline,     // 2-D: its own 30 is the elevation (10/20 are dummies); 3-D: nothing of its own;
                // its VERTEX entities follow up to SEQEND
  Vertex,       // 10/20/30 in the system of the POLYLINE in front of it
  Hatch,        // elevation 30, boundary paths, pattern base points 43/44, seed points
  MultiLeader,  // points by where they stand in its context data, leaders and leader lines
  Leave,        // no location of its own in the drawing (SEQEND), or not drawing space (VIEWPORT)
  Refuse,       // a location text cannot reach (ACIS bodies): the run refuses the drawing
};

struct TEntityRule {
  std::string_view Type;  // the entity's type, the text of its group-code-0 record
  TShiftKind Kind;
  uint16_t WorldPoints;   // bit k: the point with X code 10 + k is in world coordinates
  uint16_t ObjectPoints;  // bit k: ... in the entity's object coordinate system
  // The six types moved from the start stop at their Z (30, LINE 31) when it comes before the
  // entity's end: records after it stay as they are.
  int16_t StopCode;
  // Kind Text: bit k: after "101 Embedded Object" the point with X code 10 + k is a world point
  // (an ATTRIB's embedded MTEXT: 10 its insertion point, 11 its direction; an MTEXT's column
  // data: 10 its direction, 11 a copy of its insertion point). Nothing else there moves.
  uint16_t EmbeddedPoints = 0;
};

// The rule for a type, or nullptr for a type the table does not know (the run refuses those:
// leaving a located entity in place would displace it silently).
const TEntityRule* FindEntityRule(std::string_view type);

// Every rule, in table order (for tests and for listing).
const TEntityRule* EntityRulesBegin();
const TEntityRule* EntityRulesEnd();
