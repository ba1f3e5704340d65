#include "app/EntityTypes.h"

#include <iterator>

namespace {

// Bit for the point whose X code is c (10 to 18).
constexpr uint16_t P(int c) { return static_cast<uint16_t>(1u << (c - 10)); }

using K = TShiftKind;

// clang-format off
constexpr TEntityRule kRules[] = {
  // type                     kind           world points                      object points                 stop
  // The six moved from the start: every coordinate record up to the stop code, as always.
  {"POINT",                   K::Points,     P(10) | P(11),                    0,                            30},
  {"VERTEX",                  K::Vertex,     P(10) | P(11),                    0,                            30},
  {"ARC",                     K::Points,     0,                                P(10) | P(11),                30},
  {"CIRCLE",                  K::Points,     0,                                P(10) | P(11),                30},
  {"INSERT",                  K::Points,     0,                                P(10) | P(11),                30},
  {"LINE",                    K::Points,     P(10) | P(11),                    0,                            31},
  // Insertion and alignment point; 11 of an embedded MTEXT is its direction.
  {"TEXT",                    K::Text,       0,                                P(10) | P(11),                0},
  {"ATTRIB",                  K::Text,       0,                                P(10) | P(11),                0},
  {"ATTDEF",                  K::Text,       0,                                P(10) | P(11),                0},
  {"MTEXT",                   K::Points,     P(10),                            0,                            0},  // 11 direction
  {"ELLIPSE",                 K::Points,     P(10),                            0,                            0},  // 11 major axis
  {"SPLINE",                  K::Points,     P(10) | P(11),                    0,                            0},  // 12, 13 tangents
  {"HELIX",                   K::Points,     P(10) | P(11),                    0,                            0},  // 12 axis
  {"SOLID",                   K::Points,     0,                                P(10) | P(11) | P(12) | P(13), 0},
  {"TRACE",                   K::Points,     0,                                P(10) | P(11) | P(12) | P(13), 0},
  {"3DFACE",                  K::Points,     P(10) | P(11) | P(12) | P(13),    0,                            0},
  // 10, 13, 14, 15 definition points in world coordinates; 11 text middle, 12 clone insertion
  // and 16 arc point in the dimension's object system.
  {"DIMENSION",               K::Points,     P(10) | P(13) | P(14) | P(15),    P(11) | P(12) | P(16),        0},
  {"ARC_DIMENSION",           K::Points,     P(10) | P(13) | P(14) | P(15) | P(16) | P(17),
                                                                               P(11) | P(12),                0},
  {"LARGE_RADIAL_DIMENSION",  K::Points,     P(10) | P(13) | P(14) | P(15),    P(11) | P(12),                0},
  {"LEADER",                  K::Points,     P(10),                            0,                            0},  // 211-213 vectors
  {"MLINE",                   K::Points,     P(10) | P(11),                    0,                            0},  // 12, 13 directions
  {"RAY",                     K::Points,     P(10),                            0,                            0},  // 11 direction
  {"XLINE",                   K::Points,     P(10),                            0,                            0},  // 11 direction
  {"IMAGE",                   K::Points,     P(10),                            0,                            0},  // 11, 12 pixel vectors,
  {"WIPEOUT",                 K::Points,     P(10),                            0,                            0},  // 13 size, 14 clip in pixels
  {"PDFUNDERLAY",             K::Points,     P(10),                            0,                            0},  // 11 clip, relative
  {"DWFUNDERLAY",             K::Points,     P(10),                            0,                            0},
  {"DGNUNDERLAY",             K::Points,     P(10),                            0,                            0},
  {"TOLERANCE",               K::Points,     P(10),                            0,                            0},  // 11 direction
  {"SHAPE",                   K::Points,     P(10),                            0,                            0},
  {"OLE2FRAME",               K::Points,     P(10) | P(11),                    0,                            0},  // two corners
  {"MESH",                    K::Points,     P(10),                            0,                            0},
  {"LIGHT",                   K::Points,     P(10) | P(11),                    0,                            0},  // position, target
  {"LWPOLYLINE",              K::LwPolyline, 0,                                P(10),                        0},
  {"POLYLINE",                K::Polyline,   0,                                0,                            0},
  {"HATCH",                   K::Hatch,      0,                                0,                            0},
  {"MPOLYGON",                K::Hatch,      0,                                0,                            0},
  {"MULTILEADER",             K::MultiLeader, 0,                               0,                            0},
  {"MLEADER",                 K::MultiLeader, 0,                               0,                            0},
  // A table is a block reference: its insertion point in object coordinates, 11 its direction.
  {"ACAD_TABLE",              K::Points,     0,                                P(10),                        0},
  {"SEQEND",                  K::Leave,      0,                                0,                            0},
  {"VIEWPORT",                K::Leave,      0,                                0,                            0},
  // Their geometry is ACIS data (or a binary body): no group code of it can be moved by text.
  {"REGION",                  K::Refuse,     0,                                0,                            0},
  {"3DSOLID",                 K::Refuse,     0,                                0,                            0},
  {"BODY",                    K::Refuse,     0,                                0,                            0},
  {"SURFACE",                 K::Refuse,     0,                                0,                            0},
  {"EXTRUDEDSURFACE",         K::Refuse,     0,                                0,                            0},
  {"LOFTEDSURFACE",           K::Refuse,     0,                                0,                            0},
  {"NURBSURFACE",             K::Refuse,     0,                                0,                            0},
  {"PLANESURFACE",            K::Refuse,     0,                                0,                            0},
  {"REVOLVEDSURFACE",         K::Refuse,     0,                                0,                            0},
  {"SWEPTSURFACE",            K::Refuse,     0,                                0,                            0},
};
// clang-format on

}  // namespace

const TEntityRule* FindEntityRule(std::string_view type) {
  for (const TEntityRule& r : kRules)
    if (r.Type == type) return &r;
  return nullptr;
}

const TEntityRule* EntityRulesBegin() { return std::begin(kRules); }
const TEntityRule* EntityRulesEnd() { return std::end(kRules); }
