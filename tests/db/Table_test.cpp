// TTable on real SQLite files: fields and their lookups, records in row id order across pages
// (with and without gaps in the ids), what Open refuses, and a data source outliving its set.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "SqliteTestDb.h"
#include "tests/dxf/TempDir.h"
#include "framework/db/DataSet.h"
#include "framework/db/Table.h"
#include "tests/support/ErrorText.h"

namespace {

// A value that is not valid also comes out as "" here, so tests for a missing record or field ask
// isValid() instead.
std::string Text(const fw::TDataSet& ds, int rec, int field) {
  return ds.Value(rec, field).toString().toStdString();
}

}  // namespace

TEST(Table, OpensAndReadsEveryRecordThroughItsFields) {
  TTempDir dir;
  const std::string db = dir.File("t.db");
  MakeTable(db, "Teile", {"Name", "Farbe"}, 600);  // more than two pages
  fw::TTable table(nullptr);
  table.SetDatabaseName(db);
  table.SetTableName("teile");  // table names compare without case, as SQLite does
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.FindField("Name"), nullptr);
  table.Open();
  ASSERT_TRUE(table.Active());
  ASSERT_EQ(table.FieldCount(), 3);
  EXPECT_EQ(table.Fields(0)->FieldName(), "id");
  EXPECT_EQ(table.Fields(2)->FieldName(), "Farbe");
  EXPECT_EQ(table.RecordCount(), 600);
  // Records count from 0 but ids from 1, so record 300 holds id 301 and record 599 the last row,
  // 600.
  EXPECT_EQ(Text(table, 0, 1), "Name1");
  EXPECT_EQ(Text(table, 599, 2), "Farbe600");
  EXPECT_EQ(Text(table, 300, 0), "301");
  // One past the last record, then one past the last field: both give an invalid value and raise
  // nothing.
  EXPECT_FALSE(table.Value(600, 0).isValid());
  EXPECT_FALSE(table.Value(0, 3).isValid());

  EXPECT_EQ(table.FindField("FARBE"), table.Fields(2));
  EXPECT_EQ(table.FieldByName("name"), table.Fields(1));
  EXPECT_EQ(table.FindField("Gewicht"), nullptr);
  // FindField answers an unknown name with null, while FieldByName raises.
  EXPECT_EQ(ErrorText<fw::EDatabaseError>([&] { table.FieldByName("Gewicht"); }),
            "Feld 'Gewicht' nicht gefunden");
  EXPECT_EQ(ErrorText<fw::EListError>([&] { table.Fields(3); }),
            "Listenindex überschreitet das Maximum (3)");

  // Closing drops the fields and the count, so field pointers taken earlier must not be used after
  // it. The same object can be opened again and reads the rows anew.
  table.Close();
  EXPECT_EQ(table.FieldCount(), 0);
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.FindField("Name"), nullptr);
  table.Open();
  EXPECT_EQ(Text(table, 1, 1), "Name2");
}

TEST(Table, RecordsWithGapsInTheRowIdsComeInRowIdOrder) {
  TTempDir dir;
  const std::string db = dir.File("t.db");
  MakeTable(db, "T", {"A"}, 1000);
  // Removes the 333 multiples of 3 up to 999 and adds one id far beyond the rest, so neither the
  // record number nor the highest id gives a row's place.
  RunSql(db, {"DELETE FROM T WHERE id % 3 = 0", "INSERT INTO T VALUES (5000, 'last')"});
  fw::TTable table(nullptr);
  table.SetDatabaseName(db);
  table.SetTableName("T");
  table.Open();
  ASSERT_EQ(table.RecordCount(), 1000 - 333 + 1);
  EXPECT_EQ(Text(table, 0, 1), "A1");
  // Id 3 is gone, so record 2 is the row with id 4.
  EXPECT_EQ(Text(table, 2, 1), "A4");
  EXPECT_EQ(Text(table, 400, 0), "601");  // 400 = 2 * 200: records 1, 2, 4, 5, ...
  // The 667 rows left of the first 1000 take records 0 to 666. Id 1000 is no multiple of 3 and
  // comes last among them, followed by the added row.
  EXPECT_EQ(Text(table, 666, 1), "A1000");
  EXPECT_EQ(Text(table, 667, 1), "last");
}

TEST(Table, FieldNamesCompareWithoutCaseOfEveryLetterAndOnlyOfLetters) {
  TTempDir dir;
  const std::string db = dir.File("t.db");
  // Letters at both ends of the alphabet, and the signs just beside them, which have no case.
  MakeTable(db, "T", {"bezeichnung", "ZEIT", "a{b", "@`"}, 1);
  fw::TTable table(nullptr);
  table.SetDatabaseName(db);
  table.SetTableName("T");
  table.Open();
  // In ASCII, [ and { lie 32 apart, as do @ and `, just like a capital and its small letter. A
  // comparison that merely ignored that bit would wrongly match "a[b" with "a{b". The last two
  // names check that neither a prefix nor a trailing blank matches. Field numbers start at 1 here
  // because id is field 0.
  const struct {
    const char* Name;
    int Field;  // -1: none
  } cases[] = {{"BEZEICHNUNG", 1}, {"Bezeichnung", 1}, {"zeit", 2}, {"Zeit", 2},
               {"A{B", 3},         {"a[b", -1},        {"A[B", -1}, {"@`", 4},
               {"`@", -1},         {"@@", -1},         {"zei", -1}, {"zeit ", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(table.FindField(c.Name), c.Field < 0 ? nullptr : table.Fields(c.Field)) << c.Name;
}

// The smallest gap: three records with a highest id of 4. Taking id = record + 1 would still be
// right for records 0 and 1, but would look for the deleted id 3 at record 2.
TEST(Table, OneMissingRowIdIsAGapToo) {
  TTempDir dir;
  const std::string db = dir.File("t.db");
  MakeTable(db, "T", {"A"}, 4);
  RunSql(db, {"DELETE FROM T WHERE id = 3"});  // row ids 1, 2, 4
  fw::TTable table(nullptr);
  table.SetDatabaseName(db);
  table.SetTableName("T");
  table.Open();
  ASSERT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(Text(table, 0, 1), "A1");
  EXPECT_EQ(Text(table, 1, 1), "A2");
  EXPECT_EQ(Text(table, 2, 1), "A4");
  EXPECT_EQ(Text(table, 2, 0), "4");
}

TEST(Table, OpenRefusesWhatItCannotShowAndStaysClosed) {
  TTempDir dir;
  const std::string db = dir.File("t.db");
  MakeTable(db, "T", {"A"}, 3);
  MakeTable(db, "we\"ird", {"B"}, 2);
  // The file and table names to open, and the exact message expected.
  struct Case {
    std::string file, table, error;
  };
  const std::string missing = dir.File("missing.db");
  // The first two fail at the file, one missing and one a directory, and carry the system's
  // reason. The others fail at the table name, which is matched as a whole: the one with SQL in it
  // is just an unknown name, repeated unchanged in the message. SQLite's own schema table is
  // refused in the same way.
  const Case cases[] = {
      {missing, "T",
       "Datenbank \"" + missing + "\" kann nicht geöffnet werden. " + fw::SystemErrorText(ENOENT)},
      {dir.Path(), "T",
       "Datenbank \"" + dir.Path() + "\" kann nicht geöffnet werden. " +
           fw::SystemErrorText(EISDIR)},
      {db, "U", "Tabelle \"U\" nicht gefunden"},
      {db, "T\"; DROP TABLE T; --", "Tabelle \"T\"; DROP TABLE T; --\" nicht gefunden"},
      {db, "sqlite_master", "Tabelle \"sqlite_master\" nicht gefunden"},
  };
  // A fresh table for each case, so nothing left by one refusal can affect the next.
  for (const Case& c : cases) {
    fw::TTable table(nullptr);
    table.SetDatabaseName(c.file);
    table.SetTableName(c.table);
    EXPECT_EQ(ErrorText<fw::EDatabaseError>([&] { table.Open(); }), c.error) << c.table;
    EXPECT_FALSE(table.Active());
    EXPECT_EQ(table.FieldCount(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(missing));  // never created by an open

  // The table is still there, and a name with a quote in it is a name like any other.
  for (const char* name : {"T", "we\"ird"}) {
    fw::TTable table(nullptr);
    table.SetDatabaseName(db);
    table.SetTableName(name);
    table.Open();
    // T has 3 rows and the quoted name 2, so 2 is the bound that holds for both. T keeping its
    // rows also shows that the DROP in the name above was not run.
    EXPECT_GE(table.RecordCount(), 2) << name;
  }
}

TEST(Table, ASourceLetsGoOfASetThatIsDestroyedFirst) {
  TTempDir dir;
  const std::string db = dir.File("t.db");
  MakeTable(db, "T", {"A"}, 3);
  // Declared outside the block so that it outlives the table, whose end must reset the source's
  // pointer to null. Otherwise DataSet() would return a dangling address.
  fw::TDataSource source(nullptr);
  {
    fw::TTable table(nullptr);
    table.SetDatabaseName(db);
    table.SetTableName("T");
    table.Open();
    source.SetDataSet(&table);
    EXPECT_EQ(source.DataSet(), &table);
  }
  EXPECT_EQ(source.DataSet(), nullptr);
}

TEST(Table, APageTheDatabaseNoLongerDeliversReadsAsEmptyInsteadOfRaising) {
  TTempDir dir;
  const std::string db = dir.File("t.db");
  MakeTable(db, "T", {"A"}, 600);
  fw::TTable table(nullptr);
  table.SetDatabaseName(db);
  table.SetTableName("T");
  table.Open();
  // Reading record 0 fetches its page, which also holds record 1; the check after the drop relies
  // on that.
  EXPECT_EQ(Text(table, 0, 1), "A1");
  // Dropped through a second connection while the table object stays open, so it still counts its
  // records but can fetch no more of them.
  RunSql(db, {"DROP TABLE T"});
  EXPECT_FALSE(table.Value(300, 1).isValid());  // a page not fetched before
  EXPECT_EQ(Text(table, 1, 1), "A2");           // one fetched before stays
  table.Close();
  // Only opening again looks the table up anew, and there its absence is an error.
  EXPECT_EQ(ErrorText<fw::EDatabaseError>([&] { table.Open(); }), "Tabelle \"T\" nicht gefunden");
}
