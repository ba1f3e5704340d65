// Writes a large, realistic ASCII DXF drawing (AutoCAD 2000 format, handles and subclass markers,
// right-aligned group codes, CR LF line ends) for benchmarks and end-to-end runs.
//
//   gen_drawing [--entities N] [--size-mb M] [--seed S] [--flat] [--ref-z Z] [--lines-only]
//               [--lf] [--bare-codes] OUTPUT.dxf
//
// The entities are a seeded, deterministic mix of LINE, CIRCLE, ARC, POLYLINE with VERTEX and
// SEQEND, LWPOLYLINE and TEXT on a few layers, with one reference POINT right at the start of
// ENTITIES. --entities stops after N entities (not counting vertices and SEQENDs); --size-mb
// stops once the file reaches M MiB; without either, 200000 entities are written. --flat leaves
// out the entities' zero Z records, as 2-D programs write them; --ref-z gives the reference
// point that Z (default 0), so that a conversion has to put Z records in; --lines-only writes
// LINEs alone after the reference point. --lf ends lines with LF alone and --bare-codes writes the
// group codes without the blanks in front, as many 2-D programs write their files: the tightest
// layout, with the most records for its bytes.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace {

// The layout of every line written (--lf, --bare-codes).
const char* gLineEnd = "\r\n";
bool gBareCodes = false;

class TDrawingWriter {
 public:
  explicit TDrawingWriter(uint64_t seed, bool flat = false) : FRng(seed), FFlat(flat) {}

  std::string& Out() { return FOut; }

  void Pair(int code, std::string_view value) {
    char buf[16];
    int n = gBareCodes ? std::snprintf(buf, sizeof buf, "%d%s", code, gLineEnd)
                       : std::snprintf(buf, sizeof buf, "%3d%s", code, gLineEnd);
    FOut.append(buf, static_cast<std::size_t>(n));
    FOut.append(value);
    FOut.append(gLineEnd);
  }
  void Pair(int code, long value) { Pair(code, std::to_string(value)); }
  // Coordinates as AutoCAD writes them: the shortest text that reads back, at least one decimal.
  void Real(int code, double value) {
    char buf[64];
    char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    if (text.find_first_of(".e") == std::string_view::npos) {
      std::memcpy(end, ".0", 2);
      text = std::string_view(buf, text.size() + 2);
    }
    Pair(code, text);
  }
  void Point(int base, double x, double y, double z) {
    Real(base, x);
    Real(base + 10, y);
    if (!FFlat || z != 0) Real(base + 20, z);
  }
  std::string Handle() {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(FNextHandle++));
    return buf;
  }
  uint64_t NextHandle() const { return FNextHandle; }

  // A coordinate on the sheet in millimetres, with the 4 decimals a CAD program typically keeps.
  double Coord(double lo, double hi) {
    return Round(std::uniform_real_distribution<double>(lo, hi)(FRng));
  }
  static double Round(double v) { return std::round(v * 1e4) / 1e4; }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRng); }

  void EntityHead(std::string_view type, const std::string& owner, std::string_view layer,
                  const std::string& handle) {
    Pair(0, type);
    Pair(5, handle);
    Pair(330, owner);
    Pair(100, "AcDbEntity");
    Pair(8, layer);
  }

 private:
  std::string FOut;
  std::mt19937_64 FRng;
  bool FFlat;
  uint64_t FNextHandle = 0x30;
};

const char* const kLayers[] = {"0", "KONTUR", "BOHRUNGEN", "MITTELLINIEN", "TEXT"};
const int kLayerColors[] = {7, 1, 3, 4, 2};

// Fixed handles of the table and block structure; entities start at 0x30.
constexpr const char* kModelSpaceRecord = "1F";
constexpr const char* kPaperSpaceRecord = "1B";

void WriteEntities(TDrawingWriter& w, long maxEntities, double maxBytes, double refZ,
                   bool linesOnly) {
  const std::string owner = kModelSpaceRecord;
  // The reference point the program moves the origin to.
  w.EntityHead("POINT", owner, "0", w.Handle());
  w.Pair(100, "AcDbPoint");
  w.Point(10, 123.25, 87.5, refZ);

  long entities = 1;
  while (entities < maxEntities && static_cast<double>(w.Out().size()) < maxBytes) {
    ++entities;
    int kind = linesOnly ? 0 : w.Pick(100);
    double x = w.Coord(0, 1000), y = w.Coord(0, 700);
    if (kind < 48) {
      w.EntityHead("LINE", owner, kLayers[1 + w.Pick(2)], w.Handle());
      w.Pair(100, "AcDbLine");
      w.Point(10, x, y, 0.0);
      w.Point(11, w.Coord(0, 1000), w.Coord(0, 700), 0.0);
    } else if (kind < 71) {
      w.EntityHead("CIRCLE", owner, kLayers[2], w.Handle());
      w.Pair(100, "AcDbCircle");
      w.Point(10, x, y, 0.0);
      w.Real(40, w.Coord(0.5, 40));
    } else if (kind < 81) {
      w.EntityHead("ARC", owner, kLayers[1], w.Handle());
      w.Pair(100, "AcDbCircle");
      w.Point(10, x, y, 0.0);
      w.Real(40, w.Coord(1, 80));
      w.Pair(100, "AcDbArc");
      w.Real(50, w.Coord(0, 180));
      w.Real(51, w.Coord(180, 360));
    } else if (kind < 84) {
      std::string poly = w.Handle();
      w.EntityHead("POLYLINE", owner, kLayers[1], poly);
      w.Pair(100, "AcDb2dPolyline");
      w.Pair(66, 1);
      w.Point(10, 0.0, 0.0, 0.0);
      w.Pair(70, w.Pick(2));
      int vertices = 3 + w.Pick(3);
      for (int i = 0; i < vertices; ++i) {
        w.EntityHead("VERTEX", poly, kLayers[1], w.Handle());
        w.Pair(100, "AcDbVertex");
        w.Pair(100, "AcDb2dVertex");
        w.Point(10, w.Round(x + w.Coord(-50, 50)), w.Round(y + w.Coord(-50, 50)), 0.0);
      }
      w.EntityHead("SEQEND", poly, kLayers[1], w.Handle());
    } else if (kind < 93) {
      w.EntityHead("LWPOLYLINE", owner, kLayers[3], w.Handle());
      w.Pair(100, "AcDbPolyline");
      int vertices = 2 + w.Pick(4);
      w.Pair(90, vertices);
      w.Pair(70, w.Pick(2));
      w.Real(43, 0.0);
      for (int i = 0; i < vertices; ++i) {
        w.Real(10, w.Round(x + w.Coord(-80, 80)));
        w.Real(20, w.Round(y + w.Coord(-80, 80)));
      }
    } else {
      w.EntityHead("TEXT", owner, kLayers[4], w.Handle());
      w.Pair(100, "AcDbText");
      w.Point(10, x, y, 0.0);
      w.Real(40, 2.5 + w.Pick(4) * 1.0);
      char text[32];
      std::snprintf(text, sizeof text, "Pos. %d", w.Pick(1000));
      w.Pair(1, text);
      w.Pair(100, "AcDbText");
    }
  }
}

void WriteTable(TDrawingWriter& w, std::string_view name, const char* handle, int count) {
  w.Pair(0, "TABLE");
  w.Pair(2, name);
  w.Pair(5, handle);
  w.Pair(330, "0");
  w.Pair(100, "AcDbSymbolTable");
  w.Pair(70, count);
}

void RecordHead(TDrawingWriter& w, std::string_view type, const char* handle, const char* table,
                std::string_view subclass) {
  w.Pair(0, type);
  w.Pair(5, handle);
  w.Pair(330, table);
  w.Pair(100, "AcDbSymbolTableRecord");
  w.Pair(100, subclass);
}

void WriteHeaderAndTables(TDrawingWriter& w, uint64_t handSeed) {
  char seed[20];
  std::snprintf(seed, sizeof seed, "%llX", static_cast<unsigned long long>(handSeed));
  w.Pair(0, "SECTION");
  w.Pair(2, "HEADER");
  w.Pair(9, "$ACADVER");
  w.Pair(1, "AC1015");
  w.Pair(9, "$HANDSEED");
  w.Pair(5, seed);
  w.Pair(9, "$INSUNITS");
  w.Pair(70, 4);
  w.Pair(9, "$MEASUREMENT");
  w.Pair(70, 1);
  w.Pair(9, "$EXTMIN");
  w.Point(10, -100.0, -100.0, 0.0);
  w.Pair(9, "$EXTMAX");
  w.Point(10, 1100.0, 800.0, 0.0);
  w.Pair(0, "ENDSEC");

  w.Pair(0, "SECTION");
  w.Pair(2, "CLASSES");
  w.Pair(0, "ENDSEC");

  w.Pair(0, "SECTION");
  w.Pair(2, "TABLES");

  WriteTable(w, "VPORT", "8", 1);
  RecordHead(w, "VPORT", "29", "8", "AcDbViewportTableRecord");
  w.Pair(2, "*ACTIVE");
  w.Pair(70, 0);
  w.Real(10, 0.0);
  w.Real(20, 0.0);
  w.Real(11, 1.0);
  w.Real(21, 1.0);
  w.Real(12, 500.0);
  w.Real(22, 350.0);
  w.Real(40, 800.0);
  w.Real(41, 1.5);
  w.Pair(0, "ENDTAB");

  WriteTable(w, "LTYPE", "5", 3);
  const char* ltypes[][2] = {{"14", "ByBlock"}, {"15", "ByLayer"}, {"16", "Continuous"}};
  for (auto& lt : ltypes) {
    RecordHead(w, "LTYPE", lt[0], "5", "AcDbLinetypeTableRecord");
    w.Pair(2, lt[1]);
    w.Pair(70, 0);
    w.Pair(3, std::strcmp(lt[1], "Continuous") == 0 ? "Solid line" : "");
    w.Pair(72, 65);
    w.Pair(73, 0);
    w.Real(40, 0.0);
  }
  w.Pair(0, "ENDTAB");

  WriteTable(w, "LAYER", "2", 5);
  const char* layerHandles[] = {"10", "20", "21", "22", "23"};
  for (int i = 0; i < 5; ++i) {
    RecordHead(w, "LAYER", layerHandles[i], "2", "AcDbLayerTableRecord");
    w.Pair(2, kLayers[i]);
    w.Pair(70, 0);
    w.Pair(62, kLayerColors[i]);
    w.Pair(6, "Continuous");
    w.Pair(370, -3);
    w.Pair(390, "F");
  }
  w.Pair(0, "ENDTAB");

  WriteTable(w, "STYLE", "3", 1);
  RecordHead(w, "STYLE", "11", "3", "AcDbTextStyleTableRecord");
  w.Pair(2, "Standard");
  w.Pair(70, 0);
  w.Real(40, 0.0);
  w.Real(41, 1.0);
  w.Real(50, 0.0);
  w.Pair(71, 0);
  w.Real(42, 2.5);
  w.Pair(3, "txt");
  w.Pair(4, "");
  w.Pair(0, "ENDTAB");

  WriteTable(w, "VIEW", "6", 0);
  w.Pair(0, "ENDTAB");
  WriteTable(w, "UCS", "7", 0);
  w.Pair(0, "ENDTAB");

  WriteTable(w, "APPID", "9", 1);
  RecordHead(w, "APPID", "12", "9", "AcDbRegAppTableRecord");
  w.Pair(2, "ACAD");
  w.Pair(70, 0);
  w.Pair(0, "ENDTAB");

  w.Pair(0, "TABLE");
  w.Pair(2, "DIMSTYLE");
  w.Pair(5, "A");
  w.Pair(330, "0");
  w.Pair(100, "AcDbSymbolTable");
  w.Pair(70, 1);
  w.Pair(100, "AcDbDimStyleTable");
  w.Pair(0, "DIMSTYLE");
  w.Pair(105, "27");
  w.Pair(330, "A");
  w.Pair(100, "AcDbSymbolTableRecord");
  w.Pair(100, "AcDbDimStyleTableRecord");
  w.Pair(2, "Standard");
  w.Pair(70, 0);
  w.Pair(0, "ENDTAB");

  WriteTable(w, "BLOCK_RECORD", "1", 2);
  RecordHead(w, "BLOCK_RECORD", kModelSpaceRecord, "1", "AcDbBlockTableRecord");
  w.Pair(2, "*Model_Space");
  RecordHead(w, "BLOCK_RECORD", kPaperSpaceRecord, "1", "AcDbBlockTableRecord");
  w.Pair(2, "*Paper_Space");
  w.Pair(0, "ENDTAB");
  w.Pair(0, "ENDSEC");

  w.Pair(0, "SECTION");
  w.Pair(2, "BLOCKS");
  const char* blocks[][4] = {{"*Model_Space", kModelSpaceRecord, "24", "25"},
                             {"*Paper_Space", kPaperSpaceRecord, "1C", "1D"}};
  for (auto& b : blocks) {
    w.Pair(0, "BLOCK");
    w.Pair(5, b[2]);
    w.Pair(330, b[1]);
    w.Pair(100, "AcDbEntity");
    if (std::strcmp(b[1], kPaperSpaceRecord) == 0) w.Pair(67, 1);
    w.Pair(8, "0");
    w.Pair(100, "AcDbBlockBegin");
    w.Pair(2, b[0]);
    w.Pair(70, 0);
    w.Point(10, 0.0, 0.0, 0.0);
    w.Pair(3, b[0]);
    w.Pair(1, "");
    w.Pair(0, "ENDBLK");
    w.Pair(5, b[3]);
    w.Pair(330, b[1]);
    w.Pair(100, "AcDbEntity");
    if (std::strcmp(b[1], kPaperSpaceRecord) == 0) w.Pair(67, 1);
    w.Pair(8, "0");
    w.Pair(100, "AcDbBlockEnd");
  }
  w.Pair(0, "ENDSEC");
}

void WriteObjects(TDrawingWriter& w) {
  w.Pair(0, "SECTION");
  w.Pair(2, "OBJECTS");
  w.Pair(0, "DICTIONARY");
  w.Pair(5, "C");
  w.Pair(330, "0");
  w.Pair(100, "AcDbDictionary");
  w.Pair(281, 1);
  w.Pair(3, "ACAD_GROUP");
  w.Pair(350, "D");
  w.Pair(0, "DICTIONARY");
  w.Pair(5, "D");
  w.Pair(330, "C");
  w.Pair(100, "AcDbDictionary");
  w.Pair(281, 1);
  w.Pair(0, "ENDSEC");
  w.Pair(0, "EOF");
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: gen_drawing [--entities N] [--size-mb M] [--seed S] [--flat] [--ref-z Z] "
               "[--lines-only] [--lf] [--bare-codes] OUTPUT.dxf\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  long entities = -1;
  double sizeMb = -1;
  uint64_t seed = 1;
  bool flat = false, linesOnly = false;
  double refZ = 0;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--entities" && i + 1 < argc)
      entities = std::atol(argv[++i]);
    else if (a == "--size-mb" && i + 1 < argc)
      sizeMb = std::atof(argv[++i]);
    else if (a == "--seed" && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--flat")
      flat = true;
    else if (a == "--lines-only")
      linesOnly = true;
    else if (a == "--lf")
      gLineEnd = "\n";
    else if (a == "--bare-codes")
      gBareCodes = true;
    else if (a == "--ref-z" && i + 1 < argc)
      refZ = std::atof(argv[++i]);
    else if (!a.empty() && a[0] != '-' && !output)
      output = argv[i];
    else
      Usage();
  }
  if (!output) Usage();
  if (entities < 0 && sizeMb < 0) entities = 200000;
  if (entities < 0) entities = 0x7fffffffL;
  // The tables and objects around the entities take about 4 KiB.
  double maxBytes = sizeMb < 0 ? 1e300 : sizeMb * 1048576.0 - 4096;

  TDrawingWriter body(seed, flat);
  WriteEntities(body, entities, maxBytes, refZ, linesOnly);

  TDrawingWriter head(seed);
  WriteHeaderAndTables(head, body.NextHandle());
  head.Pair(0, "SECTION");
  head.Pair(2, "ENTITIES");
  TDrawingWriter tail(seed);
  tail.Pair(0, "ENDSEC");
  WriteObjects(tail);

  std::FILE* f = std::fopen(output, "wb");
  if (!f) {
    std::perror(output);
    return 1;
  }
  bool ok = std::fwrite(head.Out().data(), 1, head.Out().size(), f) == head.Out().size() &&
            std::fwrite(body.Out().data(), 1, body.Out().size(), f) == body.Out().size() &&
            std::fwrite(tail.Out().data(), 1, tail.Out().size(), f) == tail.Out().size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::perror(output);
    return 1;
  }
  return 0;
}
