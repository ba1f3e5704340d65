#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "framework/core/Errors.h"
#include "framework/gui/Aligrid.h"
#include "framework/gui/Form.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

// A shown form holding one client-aligned grid of two plain columns.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    grid = new fw::TStringAlignGrid(form.get());
    grid->SetParent(form.get());
    grid->SetAlign(fw::alClient);
    grid->SetColCount(2);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetColWidths(0, 80);
    grid->SetColWidths(1, 200);
  }

  void Show() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  }

  QColor PixelIn(int col, int row) {
    QRect r = fw::CellQRect(*grid, col, row);
    EXPECT_FALSE(r.isEmpty());
    QImage shot = fw::GridWidget(*grid)->viewport()->grab().toImage();
    return shot.pixelColor(r.right() - 2, r.top() + 2);  // a corner away from the text
  }

  std::unique_ptr<fw::TForm> form;
  fw::TStringAlignGrid* grid = nullptr;
};

TEST(GridDefaults, FiveByFiveWithFixedRowAndColumn) {
  fw::TStringAlignGrid grid(nullptr);
  EXPECT_EQ(grid.ColCount(), 5);
  EXPECT_EQ(grid.RowCount(), 5);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.Cells(4, 4), "");
  EXPECT_EQ(grid.ColorCell(0, 0), fw::clNone);
  // Fixed rows and columns always leave one that scrolls.
  grid.SetRowCount(1);
  grid.SetColCount(1);
  EXPECT_EQ(grid.FixedRows(), 0);
  EXPECT_EQ(grid.FixedCols(), 0);
  EXPECT_EQ(grid.Row(), 0);
  EXPECT_EQ(grid.Col(), 0);
}

TEST(GridFixedCells, PaintedAsButtonFaceAndNotSelectable) {
  fw::TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* grid = new fw::TStringAlignGrid(&form);
  grid->SetParent(&form);
  grid->SetAlign(fw::alClient);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  QImage shot = fw::GridWidget(*grid)->viewport()->grab().toImage();
  QRect fixedCell = fw::CellQRect(*grid, 0, 0), plainCell = fw::CellQRect(*grid, 2, 2);
  EXPECT_EQ(shot.pixelColor(fixedCell.center()), fw::ColorToQColor(fw::clBtnFace));
  EXPECT_NE(shot.pixelColor(plainCell.center()), fw::ColorToQColor(fw::clBtnFace));
  QTest::mouseClick(fw::GridWidget(*grid)->viewport(), Qt::LeftButton, {},
                    fw::CellQRect(*grid, 0, 3).center());
  EXPECT_EQ(grid->Col(), 1);  // the fixed column cannot take the selection
  QTest::mouseClick(fw::GridWidget(*grid)->viewport(), Qt::LeftButton, {}, plainCell.center());
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);
  // Its own colour wins over the fixed look too.
  grid->SetColorCell(0, 0, fw::clRed);
  EXPECT_EQ(fw::GridWidget(*grid)->viewport()->grab().toImage().pixelColor(fixedCell.topLeft() +
                                                                           QPoint(2, 2)),
            QColor(255, 0, 0));
}

TEST_F(GridTest, RowCountIsExactAndAddedRowsAreEmpty) {
  for (int r = 0; r < 5; ++r) {
    grid->SetCellInt(0, r, r);
    grid->SetCells(1, r, "Zeile mit langem Text " + std::to_string(r));
    grid->SetColorCell(1, r, fw::clYellow);
  }
  grid->SetRowCount(3);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_THROW(grid->Cells(0, 3), fw::EListError);
  grid->SetRowCount(6);
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(grid->Cells(1, 2), "Zeile mit langem Text 2");
  for (int r = 3; r < 6; ++r) {
    EXPECT_EQ(grid->Cells(0, r), "") << r;
    EXPECT_EQ(grid->Cells(1, r), "") << r;
    EXPECT_EQ(grid->ColorCell(1, r), fw::clNone) << r;
  }
  EXPECT_EQ(grid->ColorCell(1, 2), fw::clYellow);
}

TEST_F(GridTest, SetCellIntWritesPlainDecimal) {
  struct Case {
    int value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},
                        {2, "2"},
                        {-5, "-5"},
                        {100, "100"},
                        {1071, "1071"},
                        {INT_MAX, "2147483647"},
                        {INT_MIN, "-2147483648"}};
  grid->SetRowCount(1);
  for (const Case& c : cases) {
    grid->SetCellInt(0, 0, c.value);
    EXPECT_EQ(grid->Cells(0, 0), c.text);
  }
}

TEST_F(GridTest, CellTextsOfEveryLengthReplaceEachOther) {
  // Short texts live in the slot, long ones in the arena; replacing must never mix them up.
  const std::string texts[] = {"",
                               "ENTITIES",
                               "1.00000000",
                               "0",
                               "1234567",
                               "12345678",
                               std::string(300000, 'x'),
                               "LINE",
                               std::string(40, 'y'),
                               ""};
  grid->SetRowCount(2);
  grid->SetCells(1, 1, "neighbour stays");
  for (const std::string& t : texts) {
    grid->SetCells(1, 0, t);
    EXPECT_EQ(grid->Cells(1, 0), t) << t.size();
    EXPECT_EQ(grid->Cells(1, 1), "neighbour stays");
  }
  // A cell set from its own text.
  grid->SetCells(1, 0, "selbst gesetzt, lang genug");
  grid->SetCells(1, 0, grid->CellView(1, 0).substr(7));
  EXPECT_EQ(grid->Cells(1, 0), "gesetzt, lang genug");
  grid->SetCells(0, 0, "kurz");
  grid->SetCells(0, 0, grid->CellView(0, 0).substr(1));
  EXPECT_EQ(grid->Cells(0, 0), "urz");
}

TEST_F(GridTest, ShortTextsSurviveTheirColumnGrowingWider) {
  // A column of short texts is kept in 4-byte cells until a longer text arrives.
  const std::string texts[] = {"",     "0",  "10",         "100",
                               "1071", "-5", "f\xC3\xBCr", std::string("ab\0d", 4)};
  grid->SetRowCount(12);
  for (int r = 0; r < 8; ++r) grid->SetCells(0, r, texts[r]);
  std::size_t narrow = grid->StorageBytes();
  grid->SetCells(0, 8, "Gr\xC3\xB6");  // four bytes, the last one inside a letter
  grid->SetCells(0, 9, "SECTION");
  grid->SetCells(0, 10, "AcDbEntity");
  EXPECT_GT(grid->StorageBytes(), narrow);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(grid->Cells(0, r), texts[r]) << r;
  EXPECT_EQ(grid->Cells(0, 8), "Gr\xC3\xB6");
  EXPECT_EQ(grid->Cells(0, 9), "SECTION");
  EXPECT_EQ(grid->Cells(0, 10), "AcDbEntity");
  EXPECT_EQ(grid->Cells(0, 11), "");
  grid->SetRowCount(20);
  EXPECT_EQ(grid->Cells(0, 19), "");
  EXPECT_EQ(grid->Cells(0, 4), "1071");
}

TEST_F(GridTest, ColumnsCostOnlyWhatTheirTextsNeed) {
  const std::size_t rows = 1000000;
  grid->SetRowCount(static_cast<int>(rows));
  EXPECT_LT(grid->StorageBytes(), 4096u);  // nothing set yet, nothing held per cell
  grid->SetCellInt(0, 0, 10);
  std::size_t codes = grid->StorageBytes();
  EXPECT_GE(codes, rows * 4);
  EXPECT_LT(codes, rows * 4 + 4096);  // a column of group codes: 4 bytes a cell
  grid->SetCells(1, 0, "SECTION");
  EXPECT_LT(grid->StorageBytes(), codes + rows * 8 + 4096);
  EXPECT_EQ(grid->Cells(0, 0), "10");
  EXPECT_EQ(grid->Cells(1, 0), "SECTION");
  EXPECT_EQ(grid->Cells(1, rows - 1), "");
}

TEST_F(GridTest, IndexesOutsideTheGridRaise) {
  grid->SetRowCount(4);
  EXPECT_THROW(grid->SetCells(2, 0, "x"), fw::EListError);
  EXPECT_THROW(grid->SetCells(0, 4, "x"), fw::EListError);
  EXPECT_THROW(grid->SetCellInt(-1, 0, 1), fw::EListError);
  EXPECT_THROW(grid->SetColorCell(0, -1, fw::clRed), fw::EListError);
  EXPECT_THROW(grid->ColorCell(0, 4), fw::EListError);
  EXPECT_THROW(grid->SetColWidths(2, 10), fw::EListError);
}

TEST_F(GridTest, ColouredCellIsPaintedInItsColourWhateverItsText) {
  Show();
  grid->SetRowCount(5);
  grid->SetCells(1, 1, "POINT");
  grid->SetCellInt(0, 2, 2);
  QColor plain = PixelIn(1, 1);
  grid->SetColorCell(1, 1, fw::clRed);
  grid->SetColorCell(0, 2, fw::clOlive);
  grid->SetColorCell(1, 3, fw::clLime);  // an empty cell too
  EXPECT_EQ(grid->ColorCell(1, 1), fw::clRed);
  EXPECT_EQ(PixelIn(1, 1), QColor(255, 0, 0));
  EXPECT_EQ(PixelIn(0, 2), QColor(128, 128, 0));
  EXPECT_EQ(PixelIn(1, 3), QColor(0, 255, 0));
  EXPECT_EQ(PixelIn(0, 1), plain);     // its neighbour keeps the plain background
  grid->SetCells(1, 1, "1.00000000");  // a new text keeps the colour
  EXPECT_EQ(PixelIn(1, 1), QColor(255, 0, 0));
  grid->SetColorCell(1, 1, fw::clYellow);
  EXPECT_EQ(PixelIn(1, 1), QColor(255, 255, 0));
  grid->SetColorCell(1, 1, fw::clNone);
  EXPECT_EQ(PixelIn(1, 1), plain);
}

TEST_F(GridTest, LongTextStaysInsideItsCell) {
  Show();
  grid->SetRowCount(3);
  grid->SetCells(0, 1, std::string(60, 'W'));  // far wider than its column
  QImage shot = fw::GridWidget(*grid)->viewport()->grab().toImage();
  QRect inside = fw::CellQRect(*grid, 0, 1), neighbour = fw::CellQRect(*grid, 1, 1);
  QColor background = shot.pixelColor(fw::CellQRect(*grid, 1, 0).center());
  int ink = 0, spill = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x)
      ink += shot.pixelColor(x, y) != background;
    for (int x = neighbour.left(); x <= neighbour.right(); ++x)
      spill += shot.pixelColor(x, y) != background;
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(spill, 0);
}

// A cell holding a line of megabytes is painted as the start of its text with an ellipsis at
// the cell's edge; the text stays whole. A text that is only wider than its cell is clipped.
TEST_F(GridTest, HugeCellTextIsPaintedCutShortAndKeptWhole) {
  Show();
  grid->SetRowCount(4);
  const std::string huge(10 * 1024 * 1024, 'W');
  for (int row = 0; row < 3; ++row) grid->SetCells(1, row, huge);
  grid->SetCells(1, 3, std::string(static_cast<std::size_t>(grid->ColWidths(1)), 'W'));
  QImage shot = fw::GridWidget(*grid)->viewport()->grab().toImage();
  QRect inside = fw::CellQRect(*grid, 1, 1);
  QColor background = shot.pixelColor(fw::CellQRect(*grid, 0, 1).center());
  int ink = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      ink += shot.pixelColor(x, y) != background;
  EXPECT_GT(ink, 0);
  QRect wide = fw::CellQRect(*grid, 1, 3);
  ASSERT_EQ(wide.size(), inside.size());
  EXPECT_NE(shot.copy(inside), shot.copy(wide)) << "the cut text ends in an ellipsis, not in a W";
  EXPECT_EQ(shot.copy(inside.adjusted(0, 0, -inside.width() / 2, 0)),
            shot.copy(wide.adjusted(0, 0, -wide.width() / 2, 0)))
      << "both start with the same Ws";
  EXPECT_EQ(grid->CellView(1, 1).size(), huge.size());
  EXPECT_EQ(grid->Cells(1, 2), huge);
}

// A grid over a source shows and paints the source's texts without holding them; a column the
// grid has texts of its own in shows those instead.
TEST_F(GridTest, CellSourceTextsAreShownWithoutACopy) {
  struct Numbers : fw::TGridCellSource {
    std::string_view CellText(int col, int row, std::string& scratch) const override {
      scratch = std::string(50, static_cast<char>('a' + col)) + std::to_string(row);
      return scratch;
    }
  } numbers;
  grid->SetRowCount(100000);
  const std::size_t empty = grid->StorageBytes();
  grid->SetCellSource(&numbers);
  EXPECT_EQ(grid->Cells(1, 99999), std::string(50, 'b') + "99999");
  EXPECT_EQ(grid->Cells(0, 7), std::string(50, 'a') + "7");
  EXPECT_EQ(grid->StorageBytes(), empty);

  grid->SetColorCell(1, 2, fw::clYellow);
  Show();
  QImage shot = fw::GridWidget(*grid)->viewport()->grab().toImage();
  QRect cell = fw::CellQRect(*grid, 0, 1);
  QColor background = shot.pixelColor(cell.right() - 1, cell.top() + 1);
  int ink = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) ink += shot.pixelColor(x, y) != background;
  EXPECT_GT(ink, 0);
  EXPECT_EQ(PixelIn(1, 2), QColor(255, 255, 0));

  grid->SetCells(0, 3, "own");
  EXPECT_EQ(grid->Cells(0, 3), "own");
  EXPECT_EQ(grid->Cells(0, 4), "");
  EXPECT_EQ(grid->Cells(1, 4), std::string(50, 'b') + "4");
  grid->SetCellSource(nullptr);
  EXPECT_EQ(grid->Cells(1, 4), "");
}

TEST_F(GridTest, ShownGridRepaintsOnceTheLoopRuns) {
  Show();
  grid->SetRowCount(3);
  QCoreApplication::processEvents();
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  fw::GridWidget(*grid)->viewport()->installEventFilter(&counter);
  grid->SetColorCell(1, 1, fw::clRed);
  EXPECT_EQ(counter.paints, 0);  // nothing painted inside the call
  QTest::qWait(50);
  EXPECT_GE(counter.paints, 1);
  fw::GridWidget(*grid)->viewport()->removeEventFilter(&counter);
}

TEST_F(GridTest, CellsCanBeSelectedButNotEdited) {
  Show();
  grid->SetRowCount(10);
  grid->SetCells(1, 4, "Wert");
  QRect r = fw::CellQRect(*grid, 1, 4);
  QTest::mouseClick(fw::GridWidget(*grid)->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 4);
  QTest::keyClick(fw::GridWidget(*grid), Qt::Key_Down);
  EXPECT_EQ(grid->Row(), 5);
  QTest::keyClick(fw::GridWidget(*grid), Qt::Key_Up);
  QTest::keyClicks(fw::GridWidget(*grid), "abc");
  QTest::keyClick(fw::GridWidget(*grid), Qt::Key_Return);
  EXPECT_EQ(grid->Cells(1, 4), "Wert");
  EXPECT_EQ(grid->Row(), 4);
}

TEST_F(GridTest, MoreThan255ColoursKeepEveryCellsColour) {
  grid->SetRowCount(400);
  for (int r = 0; r < 400; ++r) grid->SetColorCell(r % 2, r, fw::RGB(r % 256, r / 256, 7));
  for (int r = 0; r < 400; ++r) {
    ASSERT_EQ(grid->ColorCell(r % 2, r), fw::RGB(r % 256, r / 256, 7)) << r;
    ASSERT_EQ(grid->ColorCell(1 - r % 2, r), fw::clNone) << r;
  }
}

TEST_F(GridTest, ReplacedTextsDoNotPileUp) {
  const int rows = 200000;
  grid->SetRowCount(rows);
  for (int round = 0; round < 4; ++round) {
    // Each round is longer than the last, so no text fits where its predecessor was.
    std::string text(60 + 20 * round, char('a' + round));
    for (int r = 0; r < rows; ++r) {
      text[0] = char('A' + r % 26);
      grid->SetCells(1, r, text);
    }
  }
  std::string last(120, 'd');
  for (int r = 0; r < rows; r += 997) {
    last[0] = char('A' + r % 26);
    ASSERT_EQ(grid->Cells(1, r), last) << r;
  }
  // Without compaction the arena would hold all four rounds (60+80+100+120 bytes a cell); given-up
  // bytes may at most match the live ones before the arena is compacted.
  std::size_t live = std::size_t(rows) * 120;
  std::size_t slotBytes = std::size_t(rows) * 2 * 8;
  EXPECT_LT(grid->StorageBytes(), 2 * live + slotBytes + (2u << 20));
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * sysconf(_SC_PAGESIZE);
}

TEST_F(GridTest, MillionsOfRowsCostFewBytesPerCell) {
  Show();
  const int rows = 2000000;
  long before = ResidentBytes();
  grid->SetRowCount(rows);
  // The program's mix: a group code, and a value text; coordinates are ten characters.
  for (int r = 0; r < rows; ++r) {
    int code = (r % 4 == 0) ? 0 : (r % 4 == 1 ? 8 : 10 + (r % 3) * 10);
    grid->SetCellInt(0, r, code);
    grid->SetCells(1, r, r % 4 == 0 ? "LINE" : (r % 4 == 1 ? "0" : "1.00000000"));
    if (code == 10) grid->SetColorCell(1, r, fw::clYellow);
  }
  long grown = ResidentBytes() - before;
  double cells = 2.0 * rows;
  double perCell = grid->StorageBytes() / cells;
  std::printf("[ grid memory ] %d rows: storage %.2f bytes/cell, resident growth %.2f bytes/cell\n",
              rows, perCell, grown / cells);
  RecordProperty("storage_bytes_per_cell", std::to_string(perCell));
  EXPECT_LT(perCell, 16.0);
  if (before > 0) {
    EXPECT_LT(grown / cells, 24.0);
  }

  grid->SetTopRow(rows - 1);
  QCoreApplication::processEvents();
  EXPECT_GT(grid->TopRow(), rows - 100);
  EXPECT_EQ(fw::GridWidget(*grid)->verticalScrollBar()->value(), grid->TopRow());
  int last = rows - 1;
  grid->SetColorCell(1, last, fw::clLime);
  EXPECT_EQ(PixelIn(1, last), QColor(0, 255, 0));
  EXPECT_EQ(grid->Cells(1, last), last % 4 == 0 ? "LINE" : (last % 4 == 1 ? "0" : "1.00000000"));
}

}  // namespace
