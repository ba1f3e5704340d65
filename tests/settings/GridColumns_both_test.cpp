// The data grid's column layout kept through WriteForm and ReadForm: a form with a grid on a
// temporary SQLite database, on both builds. The hive is the test's own: on Linux the hive file
// in a temporary XDG_CONFIG_HOME, on Windows the real registry (a key of the test's own standing
// in for HKEY_CURRENT_USER, tests/registry/HiveTestSupport.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SqliteTestDb.h"
#include "framework/db/DBGrid.h"
#include "framework/db/Table.h"
#include "framework/gui/Form.h"
#include "framework/registry/RegIniFile.h"
#include "settings/StdRegistry.h"
#include "tests/core/TempDir.h"
#include "tests/registry/HiveTestSupport.h"

namespace {

const char* const kBase = "Nimo-Programme\\Test";
const char* const kGridKey = "Main\\Grid1";

struct Col {
  std::string field;
  int width;
  std::string caption;
  bool operator==(const Col&) const = default;
};

void PrintTo(const Col& c, std::ostream* os) {
  *os << "{" << c.field << ", " << c.width << ", " << c.caption << "}";
}

class GridColumnsTest : public HiveTest {
 protected:
  void SetUp() override {
    HiveTest::SetUp();
    db = dir.File("teile.db");
    MakeTable(db, "Teile", {"Name", "Farbe", "Menge"}, 3);
    Build(db);
  }

  // The designed form: Name (80, "N"), Farbe (90, no caption), Menge (70, "M").
  void Build(const std::string& file, int tag = 0) {
    form = std::make_unique<fw::TForm>(nullptr);
    form->SetName("Main");
    table = new fw::TTable(form.get());
    table->SetName("Table1");
    table->SetDatabaseName(file);
    table->SetTableName("Teile");
    table->Open();
    auto* source = new fw::TDataSource(form.get());
    source->SetName("DataSource1");
    source->SetDataSet(table);
    grid = new fw::TDBGrid(form.get());
    grid->SetName("Grid1");
    grid->SetParent(form.get());
    grid->SetDataSource(source);
    grid->SetTag(tag);
    Design({{"Name", 80, "N"}, {"Farbe", 90, "Farbe"}, {"Menge", 70, "M"}});
  }

  void Design(const std::vector<Col>& cols) {
    grid->Columns().Clear();
    for (const Col& c : cols) {
      fw::TColumn* column = grid->Columns().Add();
      column->SetFieldName(c.field);
      column->SetWidth(c.width);
      if (c.caption != c.field) column->Title().SetCaption(c.caption);
    }
  }

  std::vector<Col> Columns() const {
    std::vector<Col> out;
    for (int i = 0; i < grid->Columns().Count(); ++i) {
      const fw::TColumn& c = *grid->Columns().Items(i);
      out.push_back({c.FieldName(), c.Width(), c.Title().Caption()});
    }
    return out;
  }

  void Save() {
    TStdRegistry reg(kBase);
    reg.WriteForm(*form, "Main");
  }
  void Restore() {
    TStdRegistry reg(kBase);
    reg.ReadForm(*form, "Main");
  }
  // What the store holds, through a wrapper of its own; -99 or "<none>" when missing.
  int Int(const std::string& key, const char* name) {
    fw::TRegIniFile reg(kBase);
    return reg.ReadInteger(key, name, -99);
  }
  std::string Text(const std::string& key, const char* name) {
    fw::TRegIniFile reg(kBase);
    return reg.ReadString(key, name, "<none>");
  }
  void Put(const std::string& key, const char* name, int value) {
    fw::TRegIniFile reg(kBase);
    reg.WriteInteger(key, name, value);
  }

  TTempDir dir;
  std::string db;
  std::unique_ptr<fw::TForm> form;
  fw::TTable* table = nullptr;
  fw::TDBGrid* grid = nullptr;
};

const std::vector<Col> kDesigned{{"Name", 80, "N"}, {"Farbe", 90, "Farbe"}, {"Menge", 70, "M"}};

}  // namespace

TEST_F(GridColumnsTest, ByFieldSavesEveryColumnUnderItsFieldAndRestoresWidthsTitlesAndOrder) {
  Save();
  EXPECT_EQ(Int(kGridKey, "Anzahl"), 3);
  EXPECT_EQ(Int(kGridKey, "Tag"), 0);
  EXPECT_EQ(Int("Main\\Grid1\\Farbe", "Width"), 90);
  EXPECT_EQ(Text("Main\\Grid1\\Farbe", "Header"), "Farbe");
  EXPECT_EQ(Text("Main\\Grid1\\Menge", "Fieldname"), "Menge");
  EXPECT_EQ(Int("Main\\Grid1\\Menge", "No"), 2);
  EXPECT_EQ(Int("Main\\Grid1\\0", "Width"), -99);  // not by position

  // Stored "No" 2, 0, 1 for the first three columns: second, third, first.
  Put("Main\\Grid1\\Name", "No", 2);
  Put("Main\\Grid1\\Farbe", "No", 0);
  Put("Main\\Grid1\\Menge", "No", 1);
  Put("Main\\Grid1\\Menge", "Width", 55);
  Design({{"Name", 10, "a"}, {"Farbe", 10, "b"}, {"Menge", 10, "c"}});
  Restore();
  EXPECT_EQ(Columns(),
            (std::vector<Col>{{"Farbe", 90, "Farbe"}, {"Menge", 55, "M"}, {"Name", 80, "N"}}));
}

TEST_F(GridColumnsTest, ByFieldAColumnWithoutStoredStateKeepsItsSettingsAndSortsBehind) {
  Save();
  // A designed column on a field that has no key: it keeps width and caption and gets "No" 4.
  Design({{"id", 33, "Nr"}, {"Menge", 1, "x"}, {"Name", 1, "y"}, {"Farbe", 1, "z"}});
  Restore();
  EXPECT_EQ(Columns(),
            (std::vector<Col>{
                {"Name", 80, "N"}, {"Farbe", 90, "Farbe"}, {"Menge", 70, "M"}, {"id", 33, "Nr"}}));

  // Columns of equal "No" are not swapped with each other, yet the sort is not stable: a column
  // with stored state swapped past two without changes their order.
  Design({{"u1", 11, "a"}, {"u2", 12, "b"}, {"Name", 1, "x"}});
  Restore();
  EXPECT_EQ(Columns(), (std::vector<Col>{{"Name", 80, "N"}, {"u2", 12, "b"}, {"u1", 11, "a"}}));
  Design({{"u1", 11, "a"}, {"Name", 1, "x"}, {"u2", 12, "b"}});
  Restore();
  EXPECT_EQ(Columns(), (std::vector<Col>{{"Name", 80, "N"}, {"u1", 11, "a"}, {"u2", 12, "b"}}));

  // A column without a field name has no key: saving skips it, restoring leaves it alone.
  Design({{"", 44, "leer"}, {"Menge", 70, "M"}});
  Save();
  EXPECT_EQ(Int(kGridKey, "Anzahl"), 2);
  EXPECT_EQ(Int("Main\\Grid1\\Menge", "No"), 1);
  grid->Columns().Items(0)->SetWidth(45);
  Restore();
  EXPECT_EQ(Columns(), (std::vector<Col>{{"Menge", 70, "M"}, {"", 45, "leer"}}));
}

TEST_F(GridColumnsTest, ByFieldTwoColumnsOnOneFieldShareAKeyAndTheLaterWins) {
  Design({{"Name", 80, "erste"}, {"Farbe", 90, "Farbe"}, {"Name", 60, "zweite"}});
  Save();
  EXPECT_EQ(Int("Main\\Grid1\\Name", "Width"), 60);
  EXPECT_EQ(Text("Main\\Grid1\\Name", "Header"), "zweite");
  EXPECT_EQ(Int("Main\\Grid1\\Name", "No"), 2);
  Restore();
  // Both read the same key: same width and title, and "No" 2 puts them behind Farbe.
  EXPECT_EQ(
      Columns(),
      (std::vector<Col>{{"Farbe", 90, "Farbe"}, {"Name", 60, "zweite"}, {"Name", 60, "zweite"}}));
}

TEST_F(GridColumnsTest, ByPositionRebuildsTheColumnsInStoredOrder) {
  grid->SetTag(1);
  Design({{"Menge", 70, "M"}, {"Name", 80, "N"}});
  Save();
  EXPECT_EQ(Int(kGridKey, "Anzahl"), 2);
  EXPECT_EQ(Int(kGridKey, "Tag"), 1);
  EXPECT_EQ(Text("Main\\Grid1\\0", "Fieldname"), "Menge");
  EXPECT_EQ(Int("Main\\Grid1\\1", "No"), 1);
  Design(kDesigned);
  Restore();
  EXPECT_EQ(Columns(), (std::vector<Col>{{"Menge", 70, "M"}, {"Name", 80, "N"}}));
  // Widths and titles the store lacks are 100 and empty.
  Put(kGridKey, "Anzahl", 3);
  Put("Main\\Grid1\\2", "Width", 100);
  fw::TRegIniFile(kBase).WriteString("Main\\Grid1\\2", "Fieldname", "Farbe");
  Restore();
  EXPECT_EQ(Columns(),
            (std::vector<Col>{{"Menge", 70, "M"}, {"Name", 80, "N"}, {"Farbe", 100, ""}}));
}

// The current user's hive, counting the values looked up through it.
class TCountingHive : public fw::THive {
 public:
  bool KeyExists(const fw::TKeyPath& key) override { return FHive->KeyExists(key); }
  bool CreateKey(const fw::TKeyPath& key) override { return FHive->CreateKey(key); }
  std::optional<fw::TRegValue> QueryValue(const fw::TKeyPath& key, std::string_view name) override {
    ++Queries;
    return FHive->QueryValue(key, name);
  }
  bool SetValue(const fw::TKeyPath& key, std::string_view name,
                const fw::TRegValue& value) override {
    return FHive->SetValue(key, name, value);
  }
  std::vector<std::string> SubKeyNames(const fw::TKeyPath& key) override {
    return FHive->SubKeyNames(key);
  }
  std::vector<std::string> ValueNames(const fw::TKeyPath& key) override {
    return FHive->ValueNames(key);
  }

  long long Queries = 0;

 private:
  std::unique_ptr<fw::THive> FHive = fw::CurrentUserHive();
};

TEST_F(GridColumnsTest, ByPositionAHugeCountVisitsOnlyTheStoredColumns) {
  grid->SetTag(1);
  Design({{"Menge", 70, "M"}, {"Name", 80, "N"}});
  Save();  // columns 0 and 1
  fw::TRegIniFile reg(kBase);
  reg.WriteString("Main\\Grid1\\70000", "Fieldname", "Farbe");
  reg.WriteInteger("Main\\Grid1\\70000", "Width", 33);
  // Keys that name no column index as the store writes it.
  for (const char* other : {"070", "+5", "-1", "x", "4294967296"})
    reg.WriteString(std::string("Main\\Grid1\\") + other, "Fieldname", "Farbe");
  const std::vector<Col> all{{"Menge", 70, "M"}, {"Name", 80, "N"}, {"Farbe", 33, ""}};
  for (int32_t count : {100000, std::numeric_limits<int32_t>::max()}) {
    Put(kGridKey, "Anzahl", count);
    Design(kDesigned);
    TCountingHive hive;
    TStdRegistry(hive, kBase).ReadForm(*form, "Main");
    EXPECT_EQ(Columns(), all) << count;
    // The form's seven values, the grid's two and three for each stored column.
    ASSERT_LT(hive.Queries, 30) << count;
  }
  // A count that does not reach a stored column leaves it out, as ever.
  Put(kGridKey, "Anzahl", 70000);
  Restore();
  EXPECT_EQ(Columns(), (std::vector<Col>{{"Menge", 70, "M"}, {"Name", 80, "N"}}));
}

// The current user's hive, listing subkeys as the registry does: by name as text, so that "10"
// comes before "2" (the file hive lists them in the order they were made). On Windows the test
// takes the registry itself.
class TRegistryOrderHive : public fw::THive {
 public:
  bool KeyExists(const fw::TKeyPath& key) override { return FHive->KeyExists(key); }
  bool CreateKey(const fw::TKeyPath& key) override { return FHive->CreateKey(key); }
  std::optional<fw::TRegValue> QueryValue(const fw::TKeyPath& key, std::string_view name) override {
    return FHive->QueryValue(key, name);
  }
  bool SetValue(const fw::TKeyPath& key, std::string_view name,
                const fw::TRegValue& value) override {
    return FHive->SetValue(key, name, value);
  }
  std::vector<std::string> SubKeyNames(const fw::TKeyPath& key) override {
    std::vector<std::string> names = FHive->SubKeyNames(key);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> ValueNames(const fw::TKeyPath& key) override {
    return FHive->ValueNames(key);
  }

 private:
  std::unique_ptr<fw::THive> FHive = fw::CurrentUserHive();
};

// By position the columns come back in the order of their indices, whatever order the hive lists
// their keys in: twelve columns, listed "0", "1", "10", "11", "2", ...
TEST_F(GridColumnsTest, ByPositionColumnsComeBackInTheOrderOfTheirIndices) {
  grid->SetTag(1);
  const char* fields[] = {"Name", "Farbe", "Menge"};
  std::vector<Col> twelve;
  for (int i = 0; i < 12; ++i) {
    std::string caption = "S";  // built piecewise: GCC 12 warns falsely on "S" + to_string here
    caption += std::to_string(i);
    twelve.push_back({fields[i % 3], 20 + i, caption});
  }
  Design(twelve);
  Save();
  Design(kDesigned);
#ifdef _WIN32
  TTestHive hive = TestHive();
#else
  TRegistryOrderHive hive;
#endif
  ASSERT_EQ(hive.SubKeyNames({"Nimo-Programme", "Test", "Main", "Grid1"})[2], "10");
  TStdRegistry(hive, kBase).ReadForm(*form, "Main");
  EXPECT_EQ(Columns(), twelve);
}

TEST_F(GridColumnsTest, ByPositionAFieldTheDataSetLacksIsDroppedAndUnstoredColumnsAreGone) {
  grid->SetTag(1);
  Save();  // Name, Farbe, Menge
  const std::string other = dir.File("ohne_farbe.db");
  MakeTable(other, "Teile", {"Name", "Menge", "Gewicht"}, 2);
  Build(other, 1);
  Design({{"Gewicht", 50, "G"}, {"Name", 10, "x"}});
  Restore();
  EXPECT_EQ(Columns(), (std::vector<Col>{{"Name", 80, "N"}, {"Menge", 70, "M"}}));
}

TEST_F(GridColumnsTest, ByPositionTheGridKeepsItsColumnsWhenNothingFitsTheStore) {
  grid->SetTag(1);
  Save();
  const std::vector<Col> designed{{"Menge", 11, "a"}, {"Name", 12, "b"}};

  // The grid's Tag changed in the design (1 to 5): the stored "Tag" no longer matches.
  Design(designed);
  grid->SetTag(5);
  Restore();
  EXPECT_EQ(Columns(), designed);

  // "Anzahl" 0.
  grid->SetTag(1);
  Put(kGridKey, "Anzahl", 0);
  Restore();
  EXPECT_EQ(Columns(), designed);

  // Nothing stored at all (another grid name).
  grid->SetName("Grid2");
  Restore();
  EXPECT_EQ(Columns(), designed);
}

TEST_F(GridColumnsTest, TagWithBitOneTakesNoPart) {
  for (int tag : {2, 3}) {
    SCOPED_TRACE(tag);
    grid->SetTag(tag);
    Save();
    EXPECT_EQ(Int(kGridKey, "Anzahl"), -99);
    EXPECT_EQ(Int("Main\\Grid1\\Name", "Width"), -99);
    EXPECT_EQ(Int("Main\\Grid1\\0", "Width"), -99);
  }
  // With a layout stored (by position and by field), a grid with Tag 2 or 3 is left as it is.
  grid->SetTag(1);
  Save();
  grid->SetTag(0);
  Save();
  Put(kGridKey, "Tag", 3);
  Put("Main\\Grid1\\Name", "No", 9);
  const std::vector<Col> designed{{"Name", 11, "a"}, {"Menge", 12, "b"}};
  for (int tag : {2, 3}) {
    grid->SetTag(tag);
    Design(designed);
    Restore();
    EXPECT_EQ(Columns(), designed) << tag;
  }
}

TEST_F(GridColumnsTest, AValueOfTheWrongTypeEndsTheRestoreWhereItIs) {
  Save();
  Design({{"Name", 1, "a"}, {"Farbe", 2, "b"}, {"Menge", 3, "c"}});
  // Farbe's width is a REG_DWORD: Name is restored, the rest of the grid's restore is dropped.
  const fw::TKeyPath farbe{"Nimo-Programme", "Test", "Main", "Grid1", "Farbe"};
  TTestHive hive = TestHive();
  ASSERT_EQ(hive.QueryValue(farbe, "Width")->Type, fw::TRegType::Sz);
  ASSERT_TRUE(hive.SetValue(farbe, "Width",
                            fw::TRegValue{fw::TRegType::Dword, std::string("\x5a\0\0\0", 4)}));
  Restore();
  EXPECT_EQ(Columns(), (std::vector<Col>{{"Name", 80, "N"}, {"Farbe", 2, "b"}, {"Menge", 3, "c"}}));
}

TEST_F(GridColumnsTest, AnEmptyPrefixTakesTheOwnersName) {
  TStdRegistry reg(kBase);
  reg.WriteGridColumns(*grid, "");
  EXPECT_EQ(Int(kGridKey, "Anzahl"), 3);
  grid->Columns().Items(0)->SetWidth(5);
  reg.ReadGridColumns(*grid, "");
  EXPECT_EQ(Columns(), kDesigned);
}
