// TTable: the rows of one table of an SQLite database file, through SQLite's own C API, as a
// data set. It reads and never writes: the file is opened read-only, and a missing file is an
// error, not a new empty database. The path is UTF-8, on Windows too.
//
// Built for tables of millions of rows: Open counts the rows and learns their row ids (only the
// first and the last when the ids have no gaps), and values are fetched a page of rows at a time,
// by row id range, when they are first asked for; a few recent pages are kept. Nothing is held per
// row beyond its id. Records are in row id order. Reading values never raises: a page that the
// database fails to deliver after Open reads as empty values until the table is opened again.
//
// The table name is never spliced into SQL as given: it is looked up among the database's tables
// as a bound value and then quoted as an identifier.
//
// Errors (EDatabaseError) from Open: a file that is missing or cannot be opened: "Datenbank "%s"
// kann nicht geöffnet werden. %s" (the system's or SQLite's reason); a file that is not an SQLite
// database: "Datenbank "%s" kann nicht geöffnet werden. Die Datei ist keine SQLite-Datenbank";
// no such table: "Tabelle "%s" nicht gefunden"; a query the database refuses: "Datenbankfehler:
// %s" (SQLite's text). Open raises before anything changes; the set stays closed.
#pragma once

#include <memory>
#include <string>

#include "framework/db/DataSet.h"

namespace fw {

class TTable : public TDataSet {
 public:
  explicit TTable(TComponent* owner);
  ~TTable() override;

  // Path of the SQLite file; set while closed.
  const std::string& DatabaseName() const noexcept { return FDatabaseName; }
  void SetDatabaseName(std::string name);
  const std::string& TableName() const noexcept { return FTableName; }
  void SetTableName(std::string name);

  // Rows fetched from the database so far (for tests and benchmarks).
  long long RowsFetched() const noexcept;

 protected:
  std::vector<std::string> InternalOpen() override;
  void InternalClose() noexcept override;
  int InternalRecordCount() const override;
  TValue InternalValue(int recNo, int fieldIndex) const override;

 private:
  struct Impl;
  std::string FDatabaseName;
  std::string FTableName;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace fw
