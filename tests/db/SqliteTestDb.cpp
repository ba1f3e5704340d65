#include "SqliteTestDb.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};

std::string Quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

void Open(const std::string& path, Connection& c) {
  ASSERT_EQ(
      sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
      SQLITE_OK)
      << path << ": " << (c.db ? sqlite3_errmsg(c.db) : "out of memory");
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string text = error ? error : "";
  sqlite3_free(error);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << text;
}

}  // namespace

void RunSql(const std::string& path, const std::vector<std::string>& statements) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(Open(path, c));
  ASSERT_NO_FATAL_FAILURE(Exec(c.db, "BEGIN"));
  for (const std::string& s : statements) ASSERT_NO_FATAL_FAILURE(Exec(c.db, s));
  ASSERT_NO_FATAL_FAILURE(Exec(c.db, "COMMIT"));
}

void MakeTable(const std::string& path, const std::string& name,
               const std::vector<std::string>& columns, int rows) {
  Connection c;
  ASSERT_NO_FATAL_FAILURE(Open(path, c));
  std::string create = "CREATE TABLE " + Quoted(name) + " (id INTEGER PRIMARY KEY";
  std::string insert = "INSERT INTO " + Quoted(name) + " VALUES (?";
  for (const std::string& col : columns) {
    create += ", " + Quoted(col) + " TEXT";
    insert += ", ?";
  }
  create += ')';
  insert += ')';
  ASSERT_NO_FATAL_FAILURE(Exec(c.db, "BEGIN"));
  ASSERT_NO_FATAL_FAILURE(Exec(c.db, create));
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(c.db, insert.c_str(), -1, &st, nullptr), SQLITE_OK)
      << sqlite3_errmsg(c.db);
  for (int r = 1; r <= rows; ++r) {
    sqlite3_bind_int(st, 1, r);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string cell = columns[i] + std::to_string(r);
      sqlite3_bind_text(st, static_cast<int>(i + 2), cell.data(), static_cast<int>(cell.size()),
                        SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(st);
    const std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(c.db);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) sqlite3_finalize(st);
    ASSERT_EQ(rc, SQLITE_DONE) << error;
  }
  sqlite3_finalize(st);
  ASSERT_NO_FATAL_FAILURE(Exec(c.db, "COMMIT"));
}
