#include "app/EntityTypes.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

// Bits for the points whose X codes are given (10 to 18).
constexpr uint16_t P(std::initializer_list<int> xCodes) {
  uint16_t bits = 0;
  for (int c : xCodes) bits = static_cast<uint16_t>(bits | (1u << (c - 10)));
  return bits;
}

using K = TShiftKind;

// clang-format off
constexpr TEntityRule kRules[] = {
  // type                    kind            world points          object points      stop code,
  //                                                                                     embedded
  // The six moved from the start: every coordinate record up to the stop code, as always.
  {"POINT",                  K::Points,      P({10, 11}),          0,                 30},
  {"VERTEX",                 K::Vertex,      P({10, 11}),          0,                 30},
  {"ARC",                    K::Points,      0,                    P({10, 11}),       30},
  {"CIRCLE",                 K::Points,      0,                    P({10, 11}),       30},
  {"INSERT",                 K::Points,      0,                    P({10, 11}),       30},
  {"LINE",                   K::Points,      P({10, 11}),          0,                 31},
  // Insertion and alignment point; in an embedded MTEXT 10 is the insertion point, 11 the
  // direction.
  {"TEXT",                   K::Text,        0,                    P({10, 11}),       0, P({10})},
  {"ATTRIB",                 K::Text,        0,                    P({10, 11}),       0, P({10})},
  {"ATTDEF",                 K::Text,        0,                    P({10, 11}),       0, P({10})},
  // 11 the direction; in the column data (R2018) 10 is the direction and 11 the insertion point.
  {"MTEXT",                  K::Text,        P({10}),              0,                 0, P({11})},
  {"ELLIPSE",                K::Points,      P({10}),              0,                 0}, // 11 axis
  // Control and fit points; 12, 13 tangents (HELIX: 10 axis base, 11 start, 12 axis).
  {"SPLINE",                 K::Points,      P({10, 11}),          0,                 0},
  {"HELIX",                  K::Points,      P({10, 11}),          0,                 0},
  {"SOLID",                  K::Points,      0,                    P({10, 11, 12, 13}), 0},
  {"TRACE",                  K::Points,      0,                    P({10, 11, 12, 13}), 0},
  {"3DFACE",                 K::Points,      P({10, 11, 12, 13}),  0,                 0},
  // 10, 13, 14, 15 definition points in world coordinates; 11 text middle, 12 clone insertion
  // and 16 arc point in the dimension's object system; an arc dimension's 16, 17 leader points.
  {"DIMENSION",              K::Points,      P({10, 13, 14, 15}),  P({11, 12, 16}),   0},
  {"ARC_DIMENSION",          K::Points,      P({10, 13, 14, 15, 16, 17}), P({11, 12}), 0},
  {"LARGE_RADIAL_DIMENSION", K::Points,      P({10, 13, 14, 15}),  P({11, 12}),       0},
  // Vertices; 211, 212, 213 are directions and offsets.
  {"LEADER",                 K::Points,      P({10}),              0,                 0},
  // Start point and vertices; 12, 13 segment and miter directions.
  {"MLINE",                  K::Points,      P({10, 11}),          0,                 0},
  // Base point; 11 the direction.
  {"RAY",                    K::Points,      P({10}),              0,                 0},
  {"XLINE",                  K::Points,      P({10}),              0,                 0},
  // Insertion point; 11, 12 pixel vectors, 13 size in pixels, 14 clip boundary in pixels.
  {"IMAGE",                  K::Points,      P({10}),              0,                 0},
  {"WIPEOUT",                K::Points,      P({10}),              0,                 0},
  // Insertion point; the clip boundary 11 lies in the underlay's own coordinates.
  {"PDFUNDERLAY",            K::Points,      P({10}),              0,                 0},
  {"DWFUNDERLAY",            K::Points,      P({10}),              0,                 0},
  {"DGNUNDERLAY",            K::Points,      P({10}),              0,                 0},
  {"TOLERANCE",              K::Points,      P({10}),              0,                 0}, // 11 dir.
  {"SHAPE",                  K::Points,      P({10}),              0,                 0},
  {"OLE2FRAME",              K::Points,      P({10, 11}),          0,                 0}, // corners
  {"MESH",                   K::Points,      P({10}),              0,                 0},
  {"LIGHT",                  K::Points,      P({10, 11}),          0,                 0},  // target
  // A table is a block reference: its insertion point in object coordinates; 11 the direction.
  {"ACAD_TABLE",             K::Points,      0,                    P({10}),           0},
  {"LWPOLYLINE",             K::LwPolyline,  0,                    P({10}),           0},
  {"POLYLINE",               K::Polyline,    0,                    0,                 0},
  {"HATCH",                  K::Hatch,       0,                    0,                 0},
  {"MPOLYGON",               K::Hatch,       0,                    0,                 0},
  {"MULTILEADER",            K::MultiLeader, 0,                    0,                 0},
  {"MLEADER",                K::MultiLeader, 0,                    0,                 0},
  {"SEQEND",                 K::Leave,       0,                    0,                 0},
  {"VIEWPORT",               K::Leave,       0,                    0,                 0},
  // Their geometry is ACIS data (or a binary body): no group code of it can be moved by text.
  {"REGION",                 K::Refuse,      0,                    0,                 0},
  {"3DSOLID",                K::Refuse,      0,                    0,                 0},
  {"BODY",                   K::Refuse,      0,                    0,                 0},
  {"SURFACE",                K::Refuse,      0,                    0,                 0},
  {"EXTRUDEDSURFACE",        K::Refuse,      0,                    0,                 0},
  {"LOFTEDSURFACE",          K::Refuse,      0,                    0,                 0},
  {"NURBSURFACE",            K::Refuse,      0,                    0,                 0},
  {"PLANESURFACE",           K::Refuse,      0,                    0,                 0},
  {"REVOLVEDSURFACE",        K::Refuse,      0,                    0,                 0},
  {"SWEPTSURFACE",           K::Refuse,      0,                    0,                 0},
};
// clang-format on

// The shift asks for the rule of every entity, twice: an open-addressed table of the rules by a
// hash of their type, made at compile time, finds it with one comparison of texts (a walk over
// the table compared a tenth of the run's time away on a large drawing).
constexpr std::size_t kSlots = 256;
static_assert(std::size(kRules) < kSlots / 2, "the type index must stay sparse");

constexpr std::size_t Slot(std::string_view type) {
  uint32_t h = 2166136261u;
  for (char c : type) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return (h ^ (h >> 16)) & (kSlots - 1);
}

constexpr std::array<uint8_t, kSlots> kIndex = [] {
  std::array<uint8_t, kSlots> index{};
  for (std::size_t r = 0; r < std::size(kRules); ++r) {
    std::size_t s = Slot(kRules[r].Type);
    while (index[s] != 0) s = (s + 1) & (kSlots - 1);
    index[s] = static_cast<uint8_t>(r + 1);
  }
  return index;
}();

}  // namespace

const TEntityRule* FindEntityRule(std::string_view type) {
  for (std::size_t s = Slot(type);; s = (s + 1) & (kSlots - 1)) {
    const uint8_t r = kIndex[s];
    if (r == 0) return nullptr;
    if (kRules[r - 1].Type == type) return &kRules[r - 1];
  }
}

const TEntityRule* EntityRulesBegin() { return std::begin(kRules); }
const TEntityRule* EntityRulesEnd() { return std::end(kRules); }
