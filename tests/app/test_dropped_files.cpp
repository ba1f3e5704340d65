// Files dropped onto the main window, delivered as Qt delivers a drop from a file manager (drag
// enter, drag move, drop) on Qt's offscreen platform. A dropped file must do exactly what a start
// with its path does, so each case is checked against such a start: status line, every row,
// every colour, the quit request and the bytes of the file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Pelko_DXF_Main.h"
#include "framework/gui/Application.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace fs = std::filesystem;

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
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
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
