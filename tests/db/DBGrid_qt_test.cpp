// TDBGrid on a real SQLite table: what the view shows, the column collection and its settings,
// the source going away, and a large table scrolled to its end without reading it whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "SqliteTestDb.h"
#include "tests/core/TempDir.h"
#include "framework/db/DBGrid.h"
#include "framework/db/Table.h"
#include "framework/gui/Form.h"
#include "tests/support/ErrorText.h"
#include "framework/gui/native/qt/QtAccess.h"

namespace {

class DBGridTest : public ::testing::Test {
 protected:
  QTableView* View() const { return fw::WidgetAs<QTableView>(*grid); }

  void Open(int rows) {
    db = dir.File("g.db");
    MakeTable(db, "Teile", {"Name", "Farbe"}, rows);
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    table = new fw::TTable(form.get());
    table->SetDatabaseName(db);
    table->SetTableName("Teile");
    source = new fw::TDataSource(form.get());
    source->SetDataSet(table);
    grid = new fw::TDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetAlign(fw::alClient);
    grid->SetDataSource(source);
    table->Open();
  }

  std::string Cell(int row, int col) const {
    auto* m = View()->model();
    return m->data(m->index(row, col)).toString().toStdString();
  }
  std::string Header(int col) const {
    return View()->model()->headerData(col, Qt::Horizontal).toString().toStdString();
  }
  int Rows() const { return View()->model()->rowCount(); }
  int Cols() const { return View()->model()->columnCount(); }

  TTempDir dir;
  std::string db;
  std::unique_ptr<fw::TForm> form;
  fw::TTable* table = nullptr;
  fw::TDataSource* source = nullptr;
  fw::TDBGrid* grid = nullptr;
};

}  // namespace

TEST_F(DBGridTest, ShowsTheRecordsOfItsColumnsFields) {
  Open(5);
  EXPECT_EQ(grid->DataSet(), table);
  EXPECT_EQ(Cols(), 0);  // no columns until some are made
  grid->Columns().RebuildColumns();
  ASSERT_EQ(grid->Columns().Count(), 3);
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(Cols(), 3);
  EXPECT_EQ(Header(1), "Name");
  EXPECT_EQ(Cell(0, 1), "Name1");
  EXPECT_EQ(Cell(4, 2), "Farbe5");
  EXPECT_EQ(Cell(2, 0), "3");

  grid->Columns().Clear();
  fw::TColumn* c = grid->Columns().Add();
  c->SetField(table->FieldByName("farbe"));
  EXPECT_EQ(c->FieldName(), "Farbe");
  EXPECT_EQ(c->Field(), table->Fields(2));
  c->Title().SetCaption("Colour");
  c->SetWidth(123);
  fw::TColumn* gone = grid->Columns().Add();
  gone->SetFieldName("Gewicht");  // no such field: an empty column
  EXPECT_EQ(gone->Field(), nullptr);
  EXPECT_EQ(Cols(), 2);
  EXPECT_EQ(Header(0), "Colour");
  EXPECT_EQ(Header(1), "Gewicht");  // the field name until a caption is set
  EXPECT_EQ(Cell(1, 0), "Farbe2");
  EXPECT_EQ(Cell(1, 1), "");
  EXPECT_EQ(View()->horizontalHeader()->sectionSize(0), 123);

  // A width dragged in the header is the column's width.
  View()->horizontalHeader()->resizeSection(0, 77);
  EXPECT_EQ(c->Width(), 77);

  table->Close();
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(c->Field(), nullptr);
  table->Open();
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(c->Field(), table->Fields(2));
}

// A section the user drags to another place (the header moves it, then reports it) moves its
// column in Columns; the header's order stays that of Columns, with widths and titles.
TEST_F(DBGridTest, ASectionDraggedToAnotherPlaceMovesItsColumn) {
  Open(3);
  grid->Columns().RebuildColumns();  // id, Name, Farbe
  grid->Columns().Items(0)->SetWidth(30);
  grid->Columns().Items(2)->Title().SetCaption("Colour");
  QHeaderView* header = View()->horizontalHeader();
  header->moveSection(0, 2);
  ASSERT_EQ(grid->Columns().Count(), 3);
  EXPECT_EQ(grid->Columns().Items(0)->FieldName(), "Name");
  EXPECT_EQ(grid->Columns().Items(1)->FieldName(), "Farbe");
  EXPECT_EQ(grid->Columns().Items(2)->FieldName(), "id");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(header->logicalIndex(i), i);
  EXPECT_EQ(Header(1), "Colour");
  EXPECT_EQ(Cell(2, 1), "Farbe3");
  EXPECT_EQ(Cell(2, 2), "3");
  EXPECT_EQ(header->sectionSize(2), 30);

  // Back to the front, by the grid's own Move.
  grid->Columns().Move(2, 0);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(header->sectionSize(0), 30);
  EXPECT_EQ(ErrorText<fw::EListError>([&] { grid->Columns().Move(0, 3); }),
            "Listenindex überschreitet das Maximum (3)");
}

TEST_F(DBGridTest, AssignCopiesEverySettingAndAScratchColumnHoldsOne) {
  Open(2);
  fw::TColumn* a = grid->Columns().Add();
  a->SetFieldName("Name");
  a->SetWidth(50);
  a->Title().SetCaption("A");
  fw::TColumn* b = grid->Columns().Add();
  b->SetFieldName("Farbe");
  b->SetWidth(90);

  fw::TColumn scratch;  // of no grid
  EXPECT_EQ(scratch.Grid(), nullptr);
  EXPECT_EQ(scratch.Width(), fw::TColumn::DefaultWidth);
  scratch.Assign(*a);
  a->Assign(*b);
  b->Assign(scratch);
  EXPECT_EQ(scratch.Field(), nullptr);  // a name, but no data set to look it up in
  EXPECT_EQ(a->FieldName(), "Farbe");
  EXPECT_EQ(a->Width(), 90);
  EXPECT_EQ(a->Title().Caption(), "Farbe");  // b had no caption of its own
  EXPECT_EQ(b->FieldName(), "Name");
  EXPECT_EQ(b->Width(), 50);
  EXPECT_EQ(b->Title().Caption(), "A");
  EXPECT_EQ(Cell(0, 0), "Farbe1");
  EXPECT_EQ(Cell(0, 1), "Name1");
  EXPECT_EQ(Header(1), "A");
  EXPECT_EQ(View()->horizontalHeader()->sectionSize(0), 90);
  EXPECT_EQ(ErrorText<fw::EListError>([&] { grid->Columns().Items(2); }),
            "Listenindex überschreitet das Maximum (2)");
}

TEST_F(DBGridTest, ANegativeWidthReadsAsZero) {
  Open(1);
  fw::TColumn* c = grid->Columns().Add();
  c->SetFieldName("Name");
  c->SetWidth(-5);
  EXPECT_EQ(c->Width(), 0);
  EXPECT_EQ(View()->horizontalHeader()->sectionSize(0), 0);
  fw::TColumn scratch;
  scratch.SetWidth(-1);
  EXPECT_EQ(scratch.Width(), 0);
}

TEST_F(DBGridTest, ASourceDestroyedFirstLeavesTheGridEmpty) {
  Open(3);
  grid->Columns().RebuildColumns();
  EXPECT_EQ(Rows(), 3);
  delete source;  // owned by the form; freeing it early takes it off the form's list
  EXPECT_EQ(grid->DataSource(), nullptr);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(grid->Columns().Items(1)->Field(), nullptr);
}

TEST_F(DBGridTest, ScrollsALargeTableToItsEndReadingOnlyWhatItShows) {
  Open(50000);
  grid->Columns().RebuildColumns();
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
  QTableView* view = View();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::processEvents();
  view->viewport()->repaint();
  const QModelIndex last = view->indexAt(QPoint(5, view->viewport()->height() - 3));
  EXPECT_EQ(last.row(), 49999);
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  EXPECT_EQ(Cell(49999, 1), "Name50000");
  // The first and the last page, not the 50000 rows between them.
  EXPECT_LE(table->RowsFetched(), 4 * 256);
}
