// The main window on Qt's offscreen platform: one conversion run per created window, checked
// through the status label, the grid's cells and colours, the quit request, the caught error box
// and the bytes of the file.
//
// FormState: the main window's state between runs, in-process on Qt's offscreen platform: what
// the restore at its creation and the save at its destruction leave in the hive file of the
// test's own XDG_CONFIG_HOME (main.cpp gives every test a fresh one), and how their failures end.
//
// DroppedFiles: files dropped onto the main window, delivered as Qt delivers a drop from a file
// manager (drag enter, drag move, drop) on Qt's offscreen platform. A dropped file must do
// exactly what a start with its path does, so each case is checked against such a start: status
// line, every row, every colour, the quit request and the bytes of the file.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/EarlyLoad.h"
#include "app/Pelko_DXF_Main.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/qt/QtAccess.h"
#include "framework/registry/FileHive.h"
#include "settings/RegKeyPath.h"
#include "tests/dxf/BinaryRecords.h"

namespace fs = std::filesystem;

namespace {

const char* const kProgram = "/opt/pelko/Pelko_DXF_Umwandlung";

using Lines = std::vector<std::string>;

std::string Crlf(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A header with drawing extents, the tables' "LINE" line type and a block holding a POINT: none
// of it lies in the ENTITIES span, so none of it may change.
const Lines kHead = {"0",  "SECTION", "2",  "HEADER", "9",  "$EXTMIN",    "10", "-1.5",
                     "20", "2.5",     "30", "0.0",    "0",  "ENDSEC",     "0",  "SECTION",
                     "2",  "TABLES",  "0",  "LTYPE",  "2",  "CONTINUOUS", "0",  "ENDSEC",
                     "0",  "SECTION", "2",  "BLOCKS", "0",  "BLOCK",      "2",  "B1",
                     "0",  "POINT",   "10", "9.0",    "20", "9.0",        "30", "9.0",
                     "0",  "ENDBLK",  "0",  "ENDSEC"};

Lines Cat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The reference POINT at (5, 7, 0), a TEXT at (3, 4, 0) and a LINE from (6, 7, 0) to (5, 9, 0).
const Lines kGoodEntities = {
    "0",  "SECTION", "2",  "ENTITIES", "0",  "TEXT",  "8",  "0",      "10", "3.0", "20", "4.0",
    "30", "0.0",     "1",  "Hallo",    "0",  "POINT", "8",  "0",      "10", "5.0", "20", "7.0",
    "30", "0.0",     "0",  "LINE",     "8",  "0",     "10", "6.0",    "20", "7.0", "30", "0.0",
    "11", "5.0",     "21", "9.0",      "31", "0.0",   "0",  "ENDSEC", "0",  "EOF"};
// The TEXT moves with the drawing like every entity with a location.
const Lines kGoodEntitiesShifted = {
    "0",  "SECTION",     "2",  "ENTITIES",    "0",  "TEXT",       "8",  "0",
    "10", "-2.00000000", "20", "-3.00000000", "30", "0.00000000", "1",  "Hallo",
    "0",  "POINT",       "8",  "0",           "10", "0.00000000", "20", "0.00000000",
    "30", "0.00000000",  "0",  "LINE",        "8",  "0",          "10", "1.00000000",
    "20", "0.00000000",  "30", "0.00000000",  "11", "0.00000000", "21", "2.00000000",
    "31", "0.00000000",  "0",  "ENDSEC",      "0",  "EOF"};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

struct ErrorBox {
  std::string title, text;
};

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    // The suite's name too: a case runs under the same test name with the load ahead and
    // without, and ctest runs the two at once.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::path(testing::TempDir()) / ("pelko_app_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fw::Application->SetErrorBoxHandler([this](const std::string& title, const std::string& text) {
      boxes.push_back({title, text});
    });
  }

  void TearDown() override {
    // After a quit request the event loop shows the window and quits at once, as in the
    // program; otherwise the forms are freed directly.
    if (fw::Application->Terminated())
      fw::Application->Run();
    else
      fw::Application->DestroyForms();
    fw::Application->SetErrorBoxHandler({});
    Pelko_DXF_Main = nullptr;
    fs::remove_all(dir);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFile(dir / name, bytes);
    return (dir / name).string();
  }

  // Creates the window with these arguments after the program path; the run happens inside.
  // With loadAhead the file is read ahead while the window is built, as the program does it.
  TPelko_DXF_Main& Start(std::vector<std::string> args) {
    args.insert(args.begin(), kProgram);
    fw::SetParams(args);
    if (loadAhead) StartEarlyLoad();
    fw::Application->CreateForm(Pelko_DXF_Main);
    return *Pelko_DXF_Main;
  }

  fw::TStringAlignGrid& Grid() { return *Pelko_DXF_Main->StringAlignGrid1; }
  std::string Label() { return Pelko_DXF_Main->Label1->Caption(); }

  // The grid shows the records given, code in column 0 and text in column 1.
  void ExpectRows(const Lines& lines) {
    ASSERT_EQ(Grid().RowCount(), static_cast<int>(lines.size() / 2));
    for (std::size_t r = 0; r < lines.size() / 2; ++r) {
      const int row = static_cast<int>(r);
      EXPECT_EQ(Grid().Cells(0, row), lines[2 * r]) << "row " << r;
      EXPECT_EQ(Grid().Cells(1, row), lines[2 * r + 1]) << "row " << r;
    }
  }

  // The grid has just these coloured cells, keyed by (column, row).
  void ExpectColours(const std::map<std::pair<int, int>, fw::TColor>& want) {
    for (int row = 0; row < Grid().RowCount(); ++row)
      for (int col = 0; col < 2; ++col) {
        auto it = want.find({col, row});
        EXPECT_EQ(Grid().ColorCell(col, row), it == want.end() ? fw::clNone : it->second)
            << "cell (" << col << ", " << row << ")";
      }
  }

  void ExpectEmptyGrid() {
    ASSERT_EQ(Grid().RowCount(), 5);
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 2; ++col) {
        EXPECT_EQ(Grid().Cells(col, row), "");
        EXPECT_EQ(Grid().ColorCell(col, row), fw::clNone);
      }
  }

  fs::path dir;
  std::vector<ErrorBox> boxes;
  bool loadAhead = false;
};

// The same cases with the file read ahead while the window is built: the same status, grid,
// boxes and files.
template <class Cases>
class LoadedAhead : public Cases {
 protected:
  void SetUp() override {
    Cases::SetUp();
    this->loadAhead = true;
  }
};

// Record index of the n-th (from 0) record with this text.
int RowOf(const Lines& lines, const std::string& text, int nth = 0) {
  for (std::size_t r = 0; r < lines.size() / 2; ++r)
    if (lines[2 * r + 1] == text && nth-- == 0) return static_cast<int>(r);
  return -1;
}

TEST_F(MainWindow, ConvertsShowsEveryRecordColoursAndQuits) {
  const Lines in = Cat({kHead, kGoodEntities});
  const Lines out = Cat({kHead, kGoodEntitiesShifted});
  // Read by the run, and read ahead while the window is built, as the program does it.
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "loaded ahead" : "loaded by the run");
    loadAhead = ahead;
    if (Pelko_DXF_Main) fw::Application->Run();  // the first run's quit request
    const std::string path = Write("teil.DXF", Crlf(in));

    Start({path});

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Label(), path);
    EXPECT_TRUE(fw::Application->Terminated()) << "a successful run asks to quit";
    EXPECT_EQ(ReadFile(path), Crlf(out));
    ExpectRows(out);
    // The grid shows the pair list: of its own it holds the colours only (a byte a cell at most).
    EXPECT_LE(Grid().StorageBytes(), 2 * out.size() / 2 + 1024);

    std::map<std::pair<int, int>, fw::TColor> colours;
    for (std::size_t r = 0; r < out.size() / 2; ++r)
      if (out[2 * r] == "2") colours[{0, static_cast<int>(r)}] = fw::clOlive;
    const int entities = RowOf(out, "ENTITIES");
    colours[{1, entities}] = fw::clLime;
    colours[{1, RowOf(out, "ENDSEC", 3)}] = fw::clLime;  // closes ENTITIES; the other three don't
    colours[{1, RowOf(out, "POINT", 1)}] = fw::clRed;    // the block's POINT lies outside the span
    // Every shifted coordinate of this drawing gets a new text (even "0.0" becomes "0.00000000").
    for (std::size_t r = entities; r < out.size() / 2; ++r)
      if (out[2 * r + 1] != in[2 * r + 1]) colours[{1, static_cast<int>(r)}] = fw::clYellow;
    ExpectColours(colours);
  }
}

TEST_F(MainWindow, DesignScaledToTheScreen) {
  TPelko_DXF_Main& w = Start({});
  const int ppi = fw::ScreenPixelsPerInch();
  auto scaled = [ppi](int v) { return fw::MulDiv(v, ppi, 120); };

  EXPECT_EQ(w.Name(), "Pelko_DXF_Main");
  EXPECT_EQ(w.Caption(), "DXF-Konvertierung");
  EXPECT_EQ(w.Width(), scaled(415));
  EXPECT_EQ(w.Height(), scaled(415));
  EXPECT_EQ(w.Position(), fw::poScreenCenter);
  EXPECT_EQ(w.BorderStyle(), fw::bsSizeable);
  EXPECT_EQ(w.Color(), fw::RGB(240, 202, 166));
  EXPECT_EQ(w.Font().Name, "Arial");
  EXPECT_EQ(w.Font().Height, scaled(17));
  EXPECT_TRUE(w.ShowHint());

  // Members in their order, owned by the window in creation order.
  ASSERT_GE(w.ComponentCount(), 4);
  EXPECT_EQ(w.Components(0), w.Panel1);
  EXPECT_EQ(w.Components(1), w.StringAlignGrid1);
  EXPECT_EQ(w.Components(2), w.Label1);
  EXPECT_EQ(w.Components(3), w.BitBtnWithColor1);

  EXPECT_EQ(w.Panel1->Align(), fw::alTop);
  EXPECT_EQ(w.Panel1->Height(), scaled(49));
  EXPECT_EQ(w.Panel1->Width(), w.ClientWidth());
  EXPECT_EQ(w.Panel1->Color(), fw::RGB(208, 255, 208));

  fw::TBitBtnWithColor& b = *w.BitBtnWithColor1;
  EXPECT_EQ(b.Parent(), w.Panel1);
  EXPECT_EQ(b.Left(), scaled(8));
  EXPECT_EQ(b.Top(), scaled(8));
  EXPECT_EQ(b.Width(), scaled(40));
  EXPECT_EQ(b.Height(), scaled(33));
  EXPECT_EQ(b.Color(), fw::RGB(144, 200, 255));
  EXPECT_EQ(b.Hint(), "Beenden");
  EXPECT_EQ(b.NumGlyphs(), 2);
  EXPECT_EQ(fw::ToQImage(b.Glyph()).width(), 32);
  EXPECT_EQ(fw::ToQImage(b.Glyph()).height(), 16);

  EXPECT_EQ(w.Label1->Parent(), w.Panel1);
  EXPECT_EQ(w.Label1->Left(), scaled(72));
  EXPECT_EQ(w.Label1->Top(), scaled(16));
  EXPECT_TRUE(w.Label1->AutoSize());

  fw::TStringAlignGrid& g = *w.StringAlignGrid1;
  EXPECT_EQ(g.Align(), fw::alClient);
  EXPECT_EQ(g.Top(), w.Panel1->Height());
  EXPECT_EQ(g.Height(), w.ClientHeight() - w.Panel1->Height());
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.ColWidths(0), scaled(102));
  EXPECT_EQ(g.ColWidths(1), scaled(297));
  EXPECT_EQ(g.FixedRows(), 0);
  EXPECT_EQ(g.FixedCols(), 0);
}

TEST_F(MainWindow, DesignShowsOkAndFiveEmptyRowsBeforeAnyRun) {
  // A window built from its design but never created by the application: FormCreate not run.
  TPelko_DXF_Main w(nullptr);
  EXPECT_EQ(w.Label1->Caption(), "OK");
  EXPECT_EQ(w.StringAlignGrid1->RowCount(), 5);
}

TEST_F(MainWindow, QuitButtonAsksToQuit) {
  Start({"-x"});
  ASSERT_FALSE(fw::Application->Terminated());
  Pelko_DXF_Main->Show();
  QTest::mouseClick(fw::ButtonWidget(*Pelko_DXF_Main->BitBtnWithColor1), Qt::LeftButton);
  EXPECT_TRUE(fw::Application->Terminated());
}

// ---- failed checks: a status line, the window stays, the file is as it was ---------------------

struct FailCase {
  const char* name;
  // Files to create: name -> bytes; a name ending in "/" is a directory.
  std::vector<std::pair<std::string, std::string>> files;
  // Arguments; "@" stands for the test's folder.
  std::vector<std::string> args;
  const char* label;
  Lines shown;  // records the grid shows; empty: the 5 empty rows
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

const Lines kNoEntities = Cat({kHead, {"0", "EOF"}});
const Lines kNoEndSec = {"0",   "SECTION", "2",   "ENTITIES", "0",   "POINT", "10",
                         "1.0", "20",      "2.0", "30",       "3.0", "0",     "EOF"};
const Lines kEntitiesFirst = {"0",   "ENTITIES", "0",   "POINT", "10",     "1.0", "20",
                              "2.0", "30",       "3.0", "0",     "ENDSEC", "0",   "EOF"};
const Lines kLowerCaseNames = {"0",  "SECTION", "2",  "entities", "0", "point",  "10", "1.0",
                               "20", "2.0",     "30", "3.0",      "0", "endsec", "0",  "EOF"};
const Lines kPaddedNames = {"0",  "SECTION", "2",  "ENTITIES", "0", " POINT", "10", "1.0",
                            "20", "2.0",     "30", "3.0",      "0", "ENDSEC", "0",  "EOF"};
// The reference POINT is the list's last record, and there is no ENDSEC: its reading ends with
// it (all 0), and then the span is found open.
const Lines kPointLast = {"0",   "SECTION", "2",   "ENTITIES", "0",   "LINE", "10",
                          "1.0", "20",      "1.0", "30",       "1.0", "11",   "2.0",
                          "21",  "2.0",     "31",  "2.0",      "0",   "POINT"};
// No code 30 after the reference point, and no ENDSEC either.
const Lines kPointNoZNoEndSec = {"0",     "SECTION", "2",   "ENTITIES", "0",
                                 "POINT", "10",      "1.0", "20",       "2.0"};
// DXF has one ENTITIES section; which one a reference belongs to would be a guess.
const Lines kTwoSpans = {"0",   "SECTION", "2",      "ENTITIES", "0",       "LINE", "10",
                         "8.0", "0",       "ENDSEC", "0",        "SECTION", "2",    "ENTITIES",
                         "0",   "POINT",   "10",     "1.0",      "20",      "1.0",  "30",
                         "1.0", "0",       "ENDSEC", "0",        "EOF"};
// The LINE's 11 is no number: refused when the CIRCLE in front has moved; the grid shows the
// drawing as the file holds it.
const Lines kNotANumber = {"0",   "SECTION", "2",   "ENTITIES", "0",      "CIRCLE", "10",
                           "4.0", "20",      "4.0", "0",        "LINE",   "10",     "1.0",
                           "11",  "1,5",     "0",   "POINT",    "10",     "1.0",    "20",
                           "1.0", "30",      "1.0", "0",        "ENDSEC", "0",      "EOF"};
// A layer named "POINT" is no reference point: only the text of a group-code-0 record names a type.
const Lines kLayerNamedPoint = {"0",  "SECTION", "2",  "ENTITIES", "0",  "LINE",   "8",  "POINT",
                                "10", "1.0",     "20", "1.0",      "30", "1.0",    "11", "2.0",
                                "21", "2.0",     "31", "2.0",      "0",  "ENDSEC", "0",  "EOF"};
// ACIS bodies cannot be moved by their text: the drawing is refused, not half moved.
const Lines kSolid = {"0",  "SECTION", "2",  "ENTITIES",   "0",  "3DSOLID", "8",  "0",
                      "70", "1",       "1",  "ACIS-Daten", "0",  "LINE",    "10", "1.0",
                      "20", "1.0",     "30", "1.0",        "11", "2.0",     "21", "2.0",
                      "31", "2.0",     "0",  "POINT",      "10", "1.0",     "20", "2.0",
                      "30", "3.0",     "0",  "ENDSEC",     "0",  "EOF"};
// A type no table knows might have a location too; it is refused the same way.
const Lines kUnknownType = {"0",  "SECTION", "2",  "ENTITIES", "0",  "ACAD_PROXY_ENTITY",
                            "8",  "0",       "0",  "POINT",    "10", "1.0",
                            "20", "2.0",     "30", "3.0",      "0",  "ENDSEC",
                            "0",  "EOF"};
// A type of 300 bytes: the status names its first 100, the grid holds it whole.
const std::string kLongType(300, 'T');
const Lines kLongTypeDrawing = {"0",  "SECTION", "2",     "ENTITIES", "0",   kLongType, "8",
                                "0",  "0",       "POINT", "10",       "1.0", "20",      "2.0",
                                "30", "3.0",     "0",     "ENDSEC",   "0",   "EOF"};
const std::string kLongTypeStatus =
    "Objekttyp " + kLongType.substr(0, 100) + "\xE2\x80\xA6 kann nicht verschoben werden";

const std::string kGood = Crlf(Cat({kHead, kGoodEntities}));

class FailedCheck : public MainWindow, public testing::WithParamInterface<FailCase> {
 protected:
  void StatusLineGridAndUntouchedFiles();
};
using FailedCheckLoadedAhead = LoadedAhead<FailedCheck>;

TEST_P(FailedCheck, StatusLineGridAndUntouchedFiles) { StatusLineGridAndUntouchedFiles(); }
TEST_P(FailedCheckLoadedAhead, StatusLineGridAndUntouchedFiles) {
  StatusLineGridAndUntouchedFiles();
}

void FailedCheck::StatusLineGridAndUntouchedFiles() {
  const FailCase& c = GetParam();
  for (const auto& [name, bytes] : c.files) {
    if (name.back() == '/')
      fs::create_directories(dir / name);
    else
      Write(name, bytes);
  }
  std::vector<std::string> args;
  for (std::string a : c.args) {
    if (auto at = a.find('@'); at != std::string::npos) a.replace(at, 1, dir.string());
    args.push_back(a);
  }

  Start(args);

  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_EQ(Label(), c.label);
  EXPECT_FALSE(fw::Application->Terminated()) << "the window must stay open";
  if (c.shown.empty())
    ExpectEmptyGrid();
  else
    ExpectRows(c.shown);
  for (const auto& [name, bytes] : c.files) {
    if (name.back() != '/') {
      EXPECT_EQ(ReadFile(dir / name), bytes) << name;
    }
  }
}

const auto kFailCases = testing::Values(
    FailCase{"no_arguments", {{"teil.dxf", kGood}}, {}, "Fehlerhafter Dateiname", {}},
    FailCase{"options_only",
             {{"teil.dxf", kGood}},
             {"-x", "--in=@/teil.dxf"},
             "Fehlerhafter Dateiname",
             {}},
    FailCase{"option_naming_a_file",
             {{"-teil.dxf", kGood}},
             {"-teil.dxf"},
             "Fehlerhafter Dateiname",
             {}},
#ifndef _WIN32
    // "/y" is an absolute path here, so it is the file argument (every other case passes
    // absolute paths too, and those are converted).
    FailCase{"slash_argument_is_a_path", {}, {"-x", "/y"}, "Datei nicht gefunden", {}},
#endif
    FailCase{"missing_file", {}, {"@/fehlt.dxf"}, "Datei nicht gefunden", {}},
    FailCase{"txt_extension", {{"teil.txt", kGood}}, {"@/teil.txt"}, "Datei nicht gefunden", {}},
    FailCase{"no_extension", {{"teil", kGood}}, {"@/teil"}, "Datei nicht gefunden", {}},
    FailCase{"dot_only_in_folder_name",
             {{"a.dxf/", ""}, {"a.dxf/teil", kGood}},
             {"@/a.dxf/teil"},
             "Datei nicht gefunden",
             {}},
    FailCase{"directory", {{"a.DXF/", ""}}, {"@/a.DXF"}, "Datei nicht gefunden", {}},
    // An argument that is blank after trimming stays first and names no file.
    FailCase{"blank_argument_first",
             {{"teil.dxf", kGood}},
             {"  ", "@/teil.dxf"},
             "Datei nicht gefunden",
             {}},
    FailCase{"empty_file", {{"leer.dxf", ""}}, {"@/leer.dxf"}, "Fehlerhafte Datei", {}},
    FailCase{"one_line_only", {{"eins.dxf", "0\r\n"}}, {"@/eins.dxf"}, "Fehlerhafte Datei", {}},
    FailCase{"no_entities_section",
             {{"a.dxf", Crlf(kNoEntities)}},
             {"@/a.dxf"},
             "Justierpunkt nicht gefunden",
             kNoEntities},
    FailCase{"names_are_case_sensitive",
             {{"a.dxf", Crlf(kLowerCaseNames)}},
             {"@/a.dxf"},
             "Justierpunkt nicht gefunden",
             kLowerCaseNames},
    FailCase{"names_are_not_trimmed",
             {{"a.dxf", Crlf(kPaddedNames)}},
             {"@/a.dxf"},
             "Justierpunkt nicht gefunden",
             kPaddedNames},
    FailCase{"no_endsec",
             {{"a.dxf", Crlf(kNoEndSec)}},
             {"@/a.dxf"},
             "ENTITIES nicht gefunden",
             kNoEndSec},
    // "ENTITIES" as record 0 has no "0 SECTION" in front: it opens no span at all.
    FailCase{"entities_is_record_0",
             {{"a.dxf", Crlf(kEntitiesFirst)}},
             {"@/a.dxf"},
             "Justierpunkt nicht gefunden",
             kEntitiesFirst},
    FailCase{"point_is_last_record",
             {{"a.dxf", Crlf(kPointLast)}},
             {"@/a.dxf"},
             "ENTITIES nicht gefunden",
             kPointLast},
    FailCase{"reference_without_z_and_endsec",
             {{"a.dxf", Crlf(kPointNoZNoEndSec)}},
             {"@/a.dxf"},
             "ENTITIES nicht gefunden",
             kPointNoZNoEndSec},
    FailCase{"layer_named_point",
             {{"a.dxf", Crlf(kLayerNamedPoint)}},
             {"@/a.dxf"},
             "Justierpunkt nicht gefunden",
             kLayerNamedPoint},
    FailCase{"two_entities_sections",
             {{"a.dxf", Crlf(kTwoSpans)}},
             {"@/a.dxf"},
             "ENTITIES mehrfach vorhanden",
             kTwoSpans},
    FailCase{"coordinate_no_number",
             {{"a.dxf", Crlf(kNotANumber)}},
             {"@/a.dxf"},
             "Koordinate in Zeile 16 ist keine Zahl",
             kNotANumber},
    FailCase{"acis_body",
             {{"a.dxf", Crlf(kSolid)}},
             {"@/a.dxf"},
             "Objekttyp 3DSOLID kann nicht verschoben werden",
             kSolid},
    FailCase{"unknown_type",
             {{"a.dxf", Crlf(kUnknownType)}},
             {"@/a.dxf"},
             "Objekttyp ACAD_PROXY_ENTITY kann nicht verschoben werden",
             kUnknownType},
    FailCase{"long_type_named_by_its_start",
             {{"a.dxf", Crlf(kLongTypeDrawing)}},
             {"@/a.dxf"},
             kLongTypeStatus.c_str(),
             kLongTypeDrawing});

INSTANTIATE_TEST_SUITE_P(Cases, FailedCheck, kFailCases,
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, FailedCheckLoadedAhead, kFailCases,
                         [](const auto& info) { return std::string(info.param.name); });

// ---- errors: the error box, the window stays, nothing is written -------------------------------

struct ErrorCase {
  const char* name;
  std::string bytes;
  std::string text;  // as the error box shows it
  bool loaded;       // whether the grid was filled before the error
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// The LINE's end is beyond a double: the overflow comes after the POINT and the LINE's start
// were shifted.
const Lines kOverflowInLine = {"0",  "SECTION", "2",  "ENTITIES", "0",  "POINT",  "10", "1.0",
                               "20", "2.0",     "30", "3.0",      "0",  "LINE",   "10", "4.0",
                               "20", "5.0",     "30", "6.0",      "11", "-1e999", "21", "8.0",
                               "31", "9.0",     "0",  "ENDSEC",   "0",  "EOF"};
const Lines kHugeCoordinate = {"0",  "SECTION", "2",  "ENTITIES", "0", "POINT",  "10", "1e999",
                               "20", "2.0",     "30", "3.0",      "0", "ENDSEC", "0",  "EOF"};

class RunError : public MainWindow, public testing::WithParamInterface<ErrorCase> {
 protected:
  void ErrorBoxAndUntouchedFile();
};
using RunErrorLoadedAhead = LoadedAhead<RunError>;

TEST_P(RunError, ErrorBoxAndUntouchedFile) { ErrorBoxAndUntouchedFile(); }
// The load's error arrives from the thread that read the file while the window was built.
TEST_P(RunErrorLoadedAhead, ErrorBoxAndUntouchedFile) { ErrorBoxAndUntouchedFile(); }

void RunError::ErrorBoxAndUntouchedFile() {
  const ErrorCase& c = GetParam();
  const std::string path = Write("teil.dxf", c.bytes);

  Start({path});

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Pelko_dxf_umwandlung");
  EXPECT_EQ(boxes[0].text, c.text);
  EXPECT_EQ(Label(), path) << "the path was written before the error";
  EXPECT_FALSE(fw::Application->Terminated());
  EXPECT_EQ(ReadFile(path), c.bytes);
  if (!c.loaded) ExpectEmptyGrid();
}

const auto kErrorCases = testing::Values(
    ErrorCase{"overflow_in_a_later_entity", Crlf(kOverflowInLine), "Gleitkommaüberlauf.", true},
    ErrorCase{"bad_code_line", "0\r\nSECTION\r\nabc\r\nENTITIES\r\n",
              "'abc' ist kein gültiger Integerwert.", false},
    ErrorCase{"coordinate_overflow", Crlf(kHugeCoordinate), "Gleitkommaüberlauf.", true},
    // The whole code line, its NUL written so that it can be seen.
    ErrorCase{"nul_in_a_code_line",
              std::string("0\r\nSECTION\r\n 1\0"
                          "2\r\nENTITIES\r\n",
                          28),
              "' 1\\x002' ist kein gültiger Integerwert.", false});

INSTANTIATE_TEST_SUITE_P(Cases, RunError, kErrorCases,
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, RunErrorLoadedAhead, kErrorCases,
                         [](const auto& info) { return std::string(info.param.name); });

// A drawing another program has open for writing is not converted: the error box says so and
// the file stays as that program leaves it.
TEST_F(MainWindow, DrawingOpenForWritingIsLeftAlone) {
  const std::string path = Write("teil.dxf", kGood);
  {
    const int probe = ::open(path.c_str(), O_RDONLY);
    const bool leases = probe >= 0 && ::fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
    ::close(probe);
    if (!leases) GTEST_SKIP() << "no leases on this file system";
  }
  // Read by the run, and read ahead while the window is built.
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "loaded ahead" : "loaded by the run");
    loadAhead = ahead;
    boxes.clear();
    const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);

    Start({path});

    ::close(writer);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Die Datei " + path + " wird gerade von einem anderen Programm geschrieben.");
    EXPECT_FALSE(fw::Application->Terminated());
    EXPECT_EQ(ReadFile(path), kGood);
    ExpectEmptyGrid();
    fw::Application->DestroyForms();
  }
}

// A binary drawing: the grid shows its numbers as text, the status line says the file is binary.
TEST_F(MainWindow, BinaryDrawingShowsItsValuesAsTextAndSaysItIsBinary) {
  TBinaryRecords b;
  b.OpenEntities().Text(0, "LINE").Text(8, "0").Double(10, 1.5).Double(20, -0.25).Int16(70, 3);
  b.CloseAll();
  const std::string path = Write("teil.dxf", b.Bytes);
  Start({path});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Label(), "Justierpunkt nicht gefunden (binäre DXF-Datei)");
  ExpectRows({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "1.5", "20", "-0.25",
              "70", "3", "0", "ENDSEC", "0", "EOF"});
  EXPECT_EQ(ReadFile(fs::path(path)), b.Bytes);
}

TEST_F(MainWindow, ErrorKeepsTheCellsShiftedSoFar) {
  const std::string path = Write("teil.dxf", Crlf(kOverflowInLine));
  Start({path});
  ASSERT_EQ(boxes.size(), 1u);
  // Reference (1, 2, 3): the LINE's start was shifted in the grid before its end overflowed; the
  // end keeps its text; ENDSEC keeps its text and its lime.
  const int line = RowOf(kOverflowInLine, "LINE");
  const Lines want = {"3.00000000", "3.00000000", "3.00000000"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Grid().Cells(1, line + 1 + k), want[k]) << k;
    EXPECT_EQ(Grid().ColorCell(1, line + 1 + k), fw::clYellow) << k;
  }
  EXPECT_EQ(Grid().Cells(1, line + 4), "-1e999");
  EXPECT_EQ(Grid().ColorCell(1, line + 4), fw::clNone);
  EXPECT_EQ(Grid().Cells(1, line + 7), "ENDSEC");
  EXPECT_EQ(Grid().ColorCell(1, line + 7), fw::clLime);
}

// ---- successful runs on unusual files ------------------------------------------------------------

struct ShiftCase {
  const char* name;
  Lines in, out;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class Shift : public MainWindow, public testing::WithParamInterface<ShiftCase> {};

TEST_P(Shift, WritesTheShiftedFile) {
  const ShiftCase& c = GetParam();
  const std::string path = Write("teil.dxf", Crlf(c.in));
  Start({path});
  EXPECT_TRUE(boxes.empty()) << boxes.front().text;
  EXPECT_TRUE(fw::Application->Terminated());
  EXPECT_EQ(ReadFile(path), Crlf(c.out));
  ExpectRows(c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Shift,
    testing::Values(
        // The last POINT is the reference; every POINT is shifted.
        ShiftCase{"several_points",
                  {"0",  "SECTION", "2",  "ENTITIES", "0", "POINT",  "10", "1.0",
                   "20", "1.0",     "30", "1.0",      "0", "POINT",  "10", "3.0",
                   "20", "4.0",     "30", "5.0",      "0", "ENDSEC", "0",  "EOF"},
                  {"0",  "SECTION",     "2",  "ENTITIES",    "0", "POINT",  "10", "-2.00000000",
                   "20", "-3.00000000", "30", "-4.00000000", "0", "POINT",  "10", "0.00000000",
                   "20", "0.00000000",  "30", "0.00000000",  "0", "ENDSEC", "0",  "EOF"}},
        // Without a 20 the reference Y stays 0.
        ShiftCase{"reference_without_y",
                  {"0",  "SECTION", "2",  "ENTITIES", "0",  "CIRCLE", "10", "4.0",
                   "20", "4.0",     "30", "4.0",      "40", "2.0",    "0",  "POINT",
                   "10", "1.5",     "30", "0.5",      "0",  "ENDSEC", "0",  "EOF"},
                  {"0",  "SECTION",    "2",  "ENTITIES",   "0",  "CIRCLE", "10", "2.50000000",
                   "20", "4.00000000", "30", "3.50000000", "40", "2.0",    "0",  "POINT",
                   "10", "0.00000000", "30", "0.00000000", "0",  "ENDSEC", "0",  "EOF"}},
        // A layer named "LINE" starts nothing: the TEXT on it moves as a TEXT, the ARC as an
        // ARC, up to its Z (its later 11/21/31 are no point of an ARC and stay).
        ShiftCase{"layer_named_line",
                  {"0",  "SECTION", "2",  "ENTITIES", "0",  "POINT",  "10", "1.0",  "20", "1.0",
                   "30", "1.0",     "0",  "TEXT",     "8",  "LINE",   "10", "2.0",  "20", "2.0",
                   "30", "2.0",     "0",  "ARC",      "10", "3.0",    "20", "3.0",  "30", "3.0",
                   "11", "1.0",     "21", "1.0",      "31", "1.0",    "0",  "TEXT", "10", "7.0",
                   "20", "7.0",     "30", "7.0",      "0",  "ENDSEC", "0",  "EOF"},
                  {"0",  "SECTION",    "2",  "ENTITIES",   "0",  "POINT",      "10", "0.00000000",
                   "20", "0.00000000", "30", "0.00000000", "0",  "TEXT",       "8",  "LINE",
                   "10", "1.00000000", "20", "1.00000000", "30", "1.00000000", "0",  "ARC",
                   "10", "2.00000000", "20", "2.00000000", "30", "2.00000000", "11", "1.0",
                   "21", "1.0",        "31", "1.0",        "0",  "TEXT",       "10", "6.00000000",
                   "20", "6.00000000", "30", "6.00000000", "0",  "ENDSEC",     "0",  "EOF"}},
        // A VERTEX without Z ends with its entity: it gets the Z the reference gives it (-3), and
        // nothing after ENDSEC changes.
        ShiftCase{"vertex_without_z_ends_with_its_entity",
                  {"0",  "SECTION", "2", "ENTITIES", "0",  "POINT", "10", "1.0", "20", "2.0",
                   "30", "3.0",     "0", "VERTEX",   "10", "5.0",   "20", "5.0", "0",  "ENDSEC",
                   "0",  "SECTION", "2", "OBJECTS",  "0",  "X",     "11", "1.0", "30", "3.0",
                   "10", "9.0",     "0", "ENDSEC",   "0",  "EOF"},
                  {"0",  "SECTION",    "2",  "ENTITIES",    "0",  "POINT",  "10", "0.00000000",
                   "20", "0.00000000", "30", "0.00000000",  "0",  "VERTEX", "10", "4.00000000",
                   "20", "3.00000000", "30", "-3.00000000", "0",  "ENDSEC", "0",  "SECTION",
                   "2",  "OBJECTS",    "0",  "X",           "11", "1.0",    "30", "3.0",
                   "10", "9.0",        "0",  "ENDSEC",      "0",  "EOF"}},
        // A LINE without its second Z gets one after its second Y.
        ShiftCase{"line_without_end_z",
                  {"0",  "SECTION", "2",  "ENTITIES", "0",  "POINT",  "10", "1.0", "20", "2.0",
                   "30", "3.0",     "0",  "LINE",     "10", "4.0",    "20", "5.0", "30", "6.0",
                   "11", "7.0",     "21", "8.0",      "0",  "ENDSEC", "0",  "EOF"},
                  {"0",  "SECTION",     "2",  "ENTITIES",   "0",  "POINT",      "10", "0.00000000",
                   "20", "0.00000000",  "30", "0.00000000", "0",  "LINE",       "10", "3.00000000",
                   "20", "3.00000000",  "30", "3.00000000", "11", "6.00000000", "21", "6.00000000",
                   "31", "-3.00000000", "0",  "ENDSEC",     "0",  "EOF"}},
        // INSERT and LWPOLYLINE move, the polyline's elevation 38 going in in front of its
        // first vertex.
        ShiftCase{"insert_and_lwpolyline",
                  {"0",  "SECTION", "2",  "ENTITIES", "0", "INSERT",     "2",  "B1",  "10", "2.0",
                   "20", "1.0",     "30", "1.0",      "0", "LWPOLYLINE", "10", "5.0", "20", "5.0",
                   "10", "6.0",     "20", "6.0",      "0", "POINT",      "10", "1.0", "20", "1.0",
                   "30", "1.0",     "0",  "ENDSEC",   "0", "EOF"},
                  {"0",  "SECTION",     "2",  "ENTITIES",   "0",  "INSERT",     "2",  "B1",
                   "10", "1.00000000",  "20", "0.00000000", "30", "0.00000000", "0",  "LWPOLYLINE",
                   "38", "-1.00000000", "10", "4.00000000", "20", "4.00000000", "10", "5.00000000",
                   "20", "5.00000000",  "0",  "POINT",      "10", "0.00000000", "20", "0.00000000",
                   "30", "0.00000000",  "0",  "ENDSEC",     "0",  "EOF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindow, RecordsPutInShowYellowAndLaterColoursFollowThem) {
  // Reference Z 3: the CIRCLE and the INSERT without Z get one each (rows 5 and 11), and the rows
  // after them move on, the INSERT's block name (olive) too.
  const Lines in = {"0",  "SECTION", "2",  "ENTITIES", "0", "CIRCLE", "10", "4.0",
                    "20", "4.0",     "40", "2.0",      "0", "INSERT", "2",  "B1",
                    "10", "2.0",     "20", "2.0",      "0", "POINT",  "10", "1.0",
                    "20", "2.0",     "30", "3.0",      "0", "ENDSEC", "0",  "EOF"};
  const Lines out = {"0",  "SECTION",    "2",  "ENTITIES",   "0",  "CIRCLE",
                     "10", "3.00000000", "20", "2.00000000", "30", "-3.00000000",
                     "40", "2.0",        "0",  "INSERT",     "2",  "B1",
                     "10", "1.00000000", "20", "0.00000000", "30", "-3.00000000",
                     "0",  "POINT",      "10", "0.00000000", "20", "0.00000000",
                     "30", "0.00000000", "0",  "ENDSEC",     "0",  "EOF"};
  const std::string path = Write("teil.dxf", Crlf(in));
  Start({path});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFile(path), Crlf(out));
  ExpectRows(out);
  std::map<std::pair<int, int>, fw::TColor> colours = {{{0, 1}, fw::clOlive},
                                                       {{0, 8}, fw::clOlive},
                                                       {{1, 1}, fw::clLime},
                                                       {{1, 16}, fw::clLime},
                                                       {{1, 12}, fw::clRed}};
  for (int row : {3, 4, 5, 9, 10, 11, 13, 14, 15})
    colours[{1, row}] = fw::clYellow;  // 5, 11: put in
  ExpectColours(colours);
}

TEST_F(MainWindow, FirstFileArgumentTrimmedIsConvertedOthersIgnored) {
  const std::string first = Write("erste.dxf", kGood);
  const std::string second = Write("zweite.dxf", kGood);
  Start({"-v", "  " + first + "\t", second});
  EXPECT_EQ(Label(), first) << "the label shows the trimmed path";
  EXPECT_TRUE(fw::Application->Terminated());
  EXPECT_EQ(ReadFile(first), Crlf(Cat({kHead, kGoodEntitiesShifted})));
  EXPECT_EQ(ReadFile(second), kGood);
}

TEST_F(MainWindow, CodesAreShownAsPlainIntegers) {
  // Right-aligned and signed code lines show as plain decimals in the grid.
  const std::string path =
      Write("a.dxf", "  0\r\nSECTION\r\n+2\r\nENTITIES\r\n 010\r\nx\r\n-5\r\ny\r\n");
  Start({path});
  EXPECT_EQ(Label(), "Justierpunkt nicht gefunden");
  ExpectRows({"0", "SECTION", "2", "ENTITIES", "10", "x", "-5", "y"});
}

}  // namespace

namespace form_state {

namespace {

const fw::TKeyPath kMainKey = {"Nimo-Programme", "Pelko_DXF", "Pelko_DXF_Main"};

const char* const kGood =
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nPOINT\r\n10\r\n5.0\r\n20\r\n7.0\r\n30\r\n0.0\r\n"
    "0\r\nENDSEC\r\n0\r\nEOF\r\n";

int Scaled(int v) {
  double dpi = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInch());
  return static_cast<int>(std::lround(v * dpi / 120.0));
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FormState : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(std::getenv("XDG_CONFIG_HOME")) / "work";
    fs::create_directories(dir);
    drawing = (dir / "teil.dxf").string();
    std::ofstream(drawing, std::ios::binary) << kGood;
    fw::Application->SetErrorBoxHandler(
        [this](const std::string&, const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    if (Pelko_DXF_Main) Shutdown();
    fw::Application->SetErrorBoxHandler({});
  }

  void Start(std::vector<std::string> args) {
    args.insert(args.begin(), "/opt/pelko/Pelko_DXF_Umwandlung");
    fw::SetParams(args);
    if (loadAhead) StartEarlyLoad();
    fw::Application->CreateForm(Pelko_DXF_Main);
  }
  // As the program ends: after a quit request through the event loop, otherwise directly.
  void Shutdown() {
    if (fw::Application->Terminated())
      fw::Application->Run();
    else
      fw::Application->DestroyForms();
    Pelko_DXF_Main = nullptr;
  }

  fw::TFileHive Hive() { return fw::TFileHive(fw::TFileHive::DefaultPath()); }
  std::map<std::string, fw::TRegValue> Values() {
    std::map<std::string, fw::TRegValue> out;
    fw::TFileHive hive = Hive();
    for (const std::string& name : hive.ValueNames(kMainKey))
      out[name] = *hive.QueryValue(kMainKey, name);
    return out;
  }
  void Store(const std::string& name, fw::TRegType type, std::string data) {
    fw::TFileHive hive = Hive();
    ASSERT_TRUE(hive.CreateKey(kMainKey));
    ASSERT_TRUE(hive.SetValue(kMainKey, name, {type, std::move(data)}));
  }
  static fw::TRegValue Text(const std::string& s) { return {fw::TRegType::Sz, s + '\0'}; }

  fs::path dir;
  std::string drawing;
  std::vector<std::string> boxes;
  bool loadAhead = false;  // the file read ahead while the window is built, as the program does
};

TEST_F(FormState, FirstRunKeepsTheDesignAndStoresSevenTexts) {
  Start({});
  EXPECT_EQ(RegKeyPath, "Nimo-Programme\\Pelko_DXF");
  EXPECT_EQ(Pelko_DXF_Main->Width(), Scaled(415));
  EXPECT_EQ(Pelko_DXF_Main->Height(), Scaled(415));
  EXPECT_EQ(Pelko_DXF_Main->Color(), fw::RGB(240, 202, 166));
  EXPECT_EQ(Pelko_DXF_Main->WindowState(), fw::wsNormal);
  int left = Pelko_DXF_Main->Left(), top = Pelko_DXF_Main->Top();
  Shutdown();
  EXPECT_TRUE(boxes.empty());
  const std::map<std::string, fw::TRegValue> want = {{"S", Text("0")},
                                                     {"X", Text(std::to_string(left))},
                                                     {"Y", Text(std::to_string(top))},
                                                     {"H", Text(std::to_string(Scaled(415)))},
                                                     {"B", Text(std::to_string(Scaled(415)))},
                                                     {"BKColor", Text("10930928")},
                                                     {"Visible", Text("0")}};
  EXPECT_EQ(Values(), want);
}

TEST_F(FormState, SuccessfulRunStoresTheStateItWasGiven) {
  Store("S", fw::TRegType::Sz, "2");
  Store("H", fw::TRegType::Sz, "300");
  Store("B", fw::TRegType::Sz, "280");
  Store("BKColor", fw::TRegType::Sz, "255");
  Start({drawing});
  ASSERT_TRUE(fw::Application->Terminated()) << "the drawing was converted";
  EXPECT_EQ(Pelko_DXF_Main->WindowState(), fw::wsMaximized);
  EXPECT_EQ(Pelko_DXF_Main->Color(), fw::clRed);
  Shutdown();
  auto values = Values();
  EXPECT_EQ(values["S"], Text("2"));
  EXPECT_EQ(values["H"], Text("300"));
  EXPECT_EQ(values["B"], Text("280"));
  EXPECT_EQ(values["BKColor"], Text("255"));
  EXPECT_EQ(values["Visible"], Text("0"));
}

TEST_F(FormState, RestoreErrorShowsTheBoxConvertsNothingAndTheSaveMendsIt) {
  // Read by the run, and read ahead while the window is built: a load ahead that the run does not
  // take is dropped, and nothing is written.
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "loaded ahead" : "loaded by the run");
    loadAhead = ahead;
    boxes.clear();
    std::ofstream(drawing, std::ios::binary | std::ios::trunc) << kGood;
    uint32_t five = 5;
    Store("X", fw::TRegType::Dword, std::string(reinterpret_cast<const char*>(&five), 4));
    Start({drawing});
    EXPECT_EQ(boxes, (std::vector<std::string>{"Ungültiger Datentyp für 'X'"}));
    EXPECT_FALSE(fw::Application->Terminated());
    EXPECT_EQ(Pelko_DXF_Main->Label1->Caption(), "OK");
    EXPECT_EQ(Pelko_DXF_Main->StringAlignGrid1->RowCount(), 5);
    EXPECT_EQ(ReadAll(drawing), kGood);
    EXPECT_EQ(TakeEarlyLoad(drawing), nullptr) << "the load ahead was dropped";
    Shutdown();  // without the pair list, which was never created
    EXPECT_EQ(boxes.size(), 1u);
    auto values = Values();
    EXPECT_EQ(values.size(), 7u);
    for (const auto& [name, value] : values) EXPECT_EQ(value.Type, fw::TRegType::Sz) << name;
    boxes.clear();
    Start({drawing});
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fw::Application->Terminated());
    EXPECT_NE(ReadAll(drawing), kGood);
    Shutdown();
  }
}

TEST_F(FormState, SaveErrorIsShownAndTheProgramStillEnds) {
  fs::create_directories(fw::TFileHive::DefaultPath());  // a folder where the hive file belongs
  Start({drawing});
  EXPECT_TRUE(boxes.empty()) << "a hive that cannot be read restores nothing and fails nothing";
  EXPECT_TRUE(fw::Application->Terminated());
  Shutdown();
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"Erzeugung von Schlüssel Pelko_DXF_Main misslungen."}));
  EXPECT_EQ(fw::Application->MainForm(), nullptr);
}

}  // namespace

}  // namespace form_state

namespace dropped_files {

namespace {

const char* const kProgram = "/opt/pelko/Pelko_DXF_Umwandlung";

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A reference POINT at (5, 7, 0) and a LINE from (6, 7, 0) to (5, 9, 0).
const std::string kGood =
    Crlf({"0",  "SECTION", "2",  "ENTITIES", "0",  "POINT", "10", "5.0",    "20", "7.0",
          "30", "0.0",     "0",  "LINE",     "10", "6.0",   "20", "7.0",    "30", "0.0",
          "11", "5.0",     "21", "9.0",      "31", "0.0",   "0",  "ENDSEC", "0",  "EOF"});
const std::string kGoodShifted =
    Crlf({"0",  "SECTION",    "2",  "ENTITIES",   "0",  "POINT",      "10", "0.00000000",
          "20", "0.00000000", "30", "0.00000000", "0",  "LINE",       "10", "1.00000000",
          "20", "0.00000000", "30", "0.00000000", "11", "0.00000000", "21", "2.00000000",
          "31", "0.00000000", "0",  "ENDSEC",     "0",  "EOF"});
// No ENDSEC: the run fails with the pairs shown and coloured.
const std::string kNoEndsec = Crlf({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10", "1.0",
                                    "20", "2.0", "30", "3.0", "0", "EOF"});
// No POINT, and other colours in other rows than kNoEndsec's.
const std::string kNoPoint =
    Crlf({"0",  "SECTION",  "2",  "HEADER", "0",  "ENDSEC", "0",  "SECTION",
          "2",  "ENTITIES", "0",  "LINE",   "10", "1",      "20", "2",
          "11", "3",        "21", "4",      "0",  "ENDSEC", "0",  "EOF"});
const std::string kOverflow =
    Crlf({"0",  "SECTION", "2",  "ENTITIES", "0",  "POINT", "10", "1.0",    "20", "2.0",
          "30", "3.0",     "0",  "LINE",     "10", "4.0",   "20", "5.0",    "30", "6.0",
          "11", "1e999",   "21", "8.0",      "31", "9.0",   "0",  "ENDSEC", "0",  "EOF"});

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// What the window shows, and what the run did.
struct Seen {
  std::string label;
  std::vector<std::string> cells;   // every cell, row by row
  std::vector<fw::TColor> colours;  // every cell's colour, row by row
  bool quits = false;
  std::vector<std::string> errors;  // error boxes
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  os << "label \"" << s.label << "\", " << s.cells.size() / 2 << " rows, quits " << s.quits
     << ", boxes";
  for (const std::string& e : s.errors) os << " \"" << e << "\"";
  return os;
}

class DroppedFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The suite's name too: a case runs under the same test name with the load ahead and
    // without, and ctest runs the two at once.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::path(testing::TempDir()) / ("pelko_drop_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    fw::Application->SetErrorBoxHandler([this](const std::string&, const std::string& text) {
      errors.push_back(text);
      if (inBox) inBox();
    });
  }

  void TearDown() override {
    Close();
    fw::Application->SetErrorBoxHandler({});
    fs::remove_all(dir);
  }

  void Close() {
    if (!Pelko_DXF_Main) return;
    if (fw::Application->Terminated())
      fw::Application->Run();
    else
      fw::Application->DestroyForms();
    Pelko_DXF_Main = nullptr;
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFile(dir / name, bytes);
    return (dir / name).string();
  }

  void Start(std::vector<std::string> args) {
    errors.clear();
    args.insert(args.begin(), kProgram);
    fw::SetParams(args);
    fw::Application->CreateForm(Pelko_DXF_Main);
  }

  // Drags the addresses onto the window and drops them there, as a file manager offering the
  // actions given; true when the window took the drop. The handler runs from the event loop.
  bool Drop(const QList<QUrl>& urls,
            Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    QWidget* window = Pelko_DXF_Main->Widget().get();
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(window->width() / 2, window->height() / 2);
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    const bool taken = drop.isAccepted();
    if (taken) {
      // Taken as a copy: a move would let the source delete its file.
      EXPECT_EQ(drop.dropAction(), offered & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
      EXPECT_TRUE(enter.isAccepted() && move.isAccepted()) << "the drop was taken without the drag";
    }
    QCoreApplication::processEvents();
    return taken;
  }
  bool DropFile(const std::string& path) {
    return Drop({QUrl::fromLocalFile(QString::fromStdString(path))});
  }

  Seen Look() {
    Seen s;
    s.label = Pelko_DXF_Main->Label1->Caption();
    const fw::TStringAlignGrid& grid = *Pelko_DXF_Main->StringAlignGrid1;
    for (int row = 0; row < grid.RowCount(); ++row)
      for (int col = 0; col < grid.ColCount(); ++col) {
        s.cells.push_back(grid.Cells(col, row));
        s.colours.push_back(grid.ColorCell(col, row));
      }
    s.quits = fw::Application->Terminated();
    s.errors = errors;
    return s;
  }

  // What a start with this path shows, and the file's bytes after it; the file is put back.
  Seen StartedWith(const std::string& path, std::string* after = nullptr) {
    const bool file = fs::is_regular_file(path);
    const std::string before = file ? ReadFile(path) : "";
    Start({path});
    Seen s = Look();
    if (after) *after = file ? ReadFile(path) : "";
    Close();
    if (file) WriteFile(path, before);
    return s;
  }

  fs::path dir;
  std::vector<std::string> errors;
  std::function<void()> inBox;
};

// Started without a file and then given one by a drop, the window ends up where a start with
// that file ends up: the same status, rows, colours, quit request, error box and file.
TEST_F(DroppedFiles, DropOntoTheEmptyWindowDoesWhatAStartWithThePathDoes) {
  fs::create_directories(dir / "Ordner.DXF");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"teil.dxf", kGood},        {"offen.DXF", kNoEndsec}, {"ohne punkt.dxf", kNoPoint},
      {"notiz.txt", kGood},       {"leer.dxf", ""},         {"Ordner.DXF", ""},
      {"überlauf.dxf", kOverflow}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = name == "Ordner.DXF" ? (dir / name).string() : Write(name, bytes);
    std::string afterStart;
    const Seen started = StartedWith(path, &afterStart);

    Start({});
    ASSERT_EQ(Pelko_DXF_Main->Label1->Caption(), "Fehlerhafter Dateiname");
    ASSERT_TRUE(DropFile(path));
    EXPECT_EQ(Look(), started);
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(ReadFile(path), afterStart);
    }
    Close();
  }
}

// The window of a failed run takes the dropped file afresh: nothing of the earlier pairs, rows or
// colours stays, whether the new run fails later, earlier or not at all.
TEST_F(DroppedFiles, DropOntoAFailedRunStartsAfresh) {
  const std::string first = Write("erste.dxf", kNoEndsec);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zweite.dxf", kNoPoint}, {"notiz.txt", kGood}, {"leer.dxf", ""}, {"teil.dxf", kGood}};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string path = Write(name, bytes);
    std::string afterStart;
    const Seen started = StartedWith(path, &afterStart);

    Start({first});
    ASSERT_EQ(Pelko_DXF_Main->Label1->Caption(), "ENTITIES nicht gefunden");
    Pelko_DXF_Main->StringAlignGrid1->SetTopRow(3);  // the user scrolled down
    ASSERT_TRUE(DropFile(path));
    EXPECT_EQ(Look(), started);
    EXPECT_EQ(ReadFile(path), afterStart);
    EXPECT_EQ(Pelko_DXF_Main->StringAlignGrid1->TopRow(), 0);
    EXPECT_EQ(ReadFile(first), kNoEndsec);
    Close();
  }
}

// Of several files the first local one is taken, as of several arguments; what is no local file
// is left out, and a drag that holds none is refused, as is one that only offers a move.
TEST_F(DroppedFiles, FirstLocalFileIsTakenOthersAreLeftAlone) {
  const std::string good = Write("teil.dxf", kGood);
  const std::string other = Write("andere.dxf", kGood);
  const QUrl web("https://example.invalid/teil.dxf");
  Start({});
  EXPECT_FALSE(Drop({web}));
  EXPECT_FALSE(Drop({QUrl::fromLocalFile(QString::fromStdString(good))}, Qt::MoveAction));
  EXPECT_EQ(Look().label, "Fehlerhafter Dateiname");
  EXPECT_FALSE(fw::Application->Terminated());
  EXPECT_EQ(ReadFile(good), kGood);

  EXPECT_TRUE(Drop({web, QUrl::fromLocalFile(QString::fromStdString(good)),
                    QUrl::fromLocalFile(QString::fromStdString(other))}));
  EXPECT_EQ(Look().label, good);
  EXPECT_TRUE(fw::Application->Terminated());
  EXPECT_EQ(ReadFile(good), kGoodShifted);
  EXPECT_EQ(ReadFile(other), kGood);
}

// No run starts inside another, nor after a run has asked to quit: a drop while the error box of
// a dropped file is open, and a drop after a successful one, change nothing.
TEST_F(DroppedFiles, NoDropWhileARunIsBeingHandledOrAfterTheQuitRequest) {
  const std::string overflow = Write("überlauf.dxf", kOverflow);
  const std::string good = Write("teil.dxf", kGood);
  const std::string second = Write("zweite.dxf", kGood);
  Start({});
  bool takenInBox = true;
  inBox = [&] { takenInBox = DropFile(good); };
  ASSERT_TRUE(DropFile(overflow));
  inBox = nullptr;
  ASSERT_EQ(errors, std::vector<std::string>{"Gleitkommaüberlauf."});
  EXPECT_FALSE(takenInBox) << "a drop was taken while the error box of the one before was open";
  EXPECT_EQ(ReadFile(good), kGood);
  EXPECT_EQ(ReadFile(overflow), kOverflow);
  EXPECT_EQ(Look().label, overflow);  // the failed run's, not the second file's

  ASSERT_TRUE(DropFile(good));
  ASSERT_TRUE(fw::Application->Terminated());
  EXPECT_FALSE(DropFile(second));
  EXPECT_EQ(ReadFile(second), kGood);
  EXPECT_EQ(Look().label, good);
}

}  // namespace

}  // namespace dropped_files
