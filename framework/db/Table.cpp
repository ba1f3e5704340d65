#include "framework/db/Table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>

namespace fw {

namespace {

constexpr int kPageRows = 256;
constexpr std::size_t kPagesKept = 16;

struct CloseDb {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* st) const noexcept { sqlite3_finalize(st); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

std::string QuoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Our paths are UTF-8 on every system; std::filesystem takes a plain string in the ANSI code page
// on Windows.
std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string CannotOpen(const std::string& file, const std::string& reason) {
  return "Datenbank \"" + file + "\" kann nicht geöffnet werden. " + reason;
}

// The error of the call that just failed on db. SQLite reads the file only when first asked:
// a file it cannot read, or that is no database at all, shows here as it would at the open.
[[noreturn]] void Failed(sqlite3* db, const std::string& file) {
  switch (sqlite3_errcode(db)) {
    case SQLITE_NOTADB:
      throw EDatabaseError(CannotOpen(file, "Die Datei ist keine SQLite-Datenbank"));
    case SQLITE_CANTOPEN:
      throw EDatabaseError(CannotOpen(file, sqlite3_errmsg(db)));
    default:
      throw EDatabaseError(std::string("Datenbankfehler: ") + sqlite3_errmsg(db));
  }
}

Statement Prepare(sqlite3* db, const std::string& sql, const std::string& file) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(st);
    Failed(db, file);
  }
  return Statement(st);
}

std::string ColumnText(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)))
              : std::string();
}

TValue ColumnValue(sqlite3_stmt* st, int column) {
  switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
      return TValue::Integer(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
      return TValue::Real(sqlite3_column_double(st, column));
    case SQLITE_TEXT:
      return TValue::Text(ColumnText(st, column));
    case SQLITE_BLOB: {
      const void* bytes = sqlite3_column_blob(st, column);
      const int size = sqlite3_column_bytes(st, column);
      return TValue::Blob(
          bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                : std::string());
    }
    default:
      return {};
  }
}

}  // namespace

struct TTable::Impl {
  struct Page {
    int first = 0;
    unsigned long long lastUse = 0;
    std::vector<TValue> values;  // rows * fields, row by row
  };

  Db db;  // declared first, closed last: after the statements
  int fieldCount = 0;
  int count = 0;
  // Row ids: first + recNo when they have no gaps, else one per record.
  bool contiguous = true;
  sqlite3_int64 firstRowId = 0;
  std::vector<sqlite3_int64> rowIds;
  Statement pageQuery;
  std::vector<Page> pages;
  unsigned long long useClock = 0;
  long long fetched = 0;

  sqlite3_int64 RowId(int recNo) const {
    return contiguous ? firstRowId + recNo : rowIds[static_cast<std::size_t>(recNo)];
  }

  const Page& Fetch(int first) {
    for (Page& p : pages)
      if (p.first == first) {
        p.lastUse = ++useClock;
        return p;
      }
    const int last = std::min(count, first + kPageRows) - 1;
    Page page;
    page.first = first;
    page.values.resize(static_cast<std::size_t>(last - first + 1) *
                       static_cast<std::size_t>(fieldCount));
    // Values are asked for while the view paints, where an error has nowhere to go: a page the
    // database does not deliver (its table dropped since Open, say) stays empty.
    sqlite3_stmt* q = pageQuery.get();
    sqlite3_bind_int64(q, 1, RowId(first));
    sqlite3_bind_int64(q, 2, RowId(last));
    int recNo = first;
    while (recNo <= last && sqlite3_step(q) == SQLITE_ROW) {
      const sqlite3_int64 id = sqlite3_column_int64(q, 0);
      // Rows added since Open are not records of this set; rows deleted since leave their
      // records empty.
      while (recNo <= last && RowId(recNo) < id) ++recNo;
      if (recNo > last || RowId(recNo) != id) continue;
      for (int f = 0; f < fieldCount; ++f)
        page.values[static_cast<std::size_t>(recNo - first) * fieldCount + f] =
            ColumnValue(q, f + 1);
      ++recNo;
      ++fetched;
    }
    sqlite3_reset(q);
    page.lastUse = ++useClock;
    if (pages.size() < kPagesKept) {
      pages.push_back(std::move(page));
      return pages.back();
    }
    auto oldest = std::min_element(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
      return a.lastUse < b.lastUse;
    });
    *oldest = std::move(page);
    return *oldest;
  }
};

TTable::TTable(TComponent* owner) : TDataSet(owner) {}

TTable::~TTable() { CloseBeforeDestruction(); }

void TTable::SetDatabaseName(std::string name) { FDatabaseName = std::move(name); }
void TTable::SetTableName(std::string name) { FTableName = std::move(name); }

long long TTable::RowsFetched() const noexcept { return FImpl ? FImpl->fetched : 0; }

std::vector<std::string> TTable::InternalOpen() {
  const std::string& file = FDatabaseName;
  // SQLite would make a new empty database of a missing file, even when asked only to read.
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(FsPath(file), ec)) {
    const bool exists = !file.empty() && std::filesystem::exists(FsPath(file), ec);
    throw EDatabaseError(CannotOpen(file, SystemErrorText(exists ? EISDIR : ENOENT)));
  }

  auto impl = std::make_unique<Impl>();
  sqlite3* opened = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  impl->db.reset(opened);
  if (rc != SQLITE_OK)
    throw EDatabaseError(
        CannotOpen(file, opened ? sqlite3_errmsg(opened) : "Zu wenig Arbeitsspeicher"));
  sqlite3* db = impl->db.get();
  // All of the open's queries in one read transaction: one shared lock of the file taken and
  // given back, not one per query (each a call to the system's file locking, and on Windows
  // under Wine a round trip to its server), and the schema, count and row ids read as of one
  // moment. A deferred BEGIN writes nothing and reads the file only with the first query.
  if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) Failed(db, file);

  // The name is a bound value here; SQLite compares table names without regard to case.
  Statement find = Prepare(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", file);
  sqlite3_bind_text(find.get(), 1, FTableName.data(), static_cast<int>(FTableName.size()),
                    SQLITE_TRANSIENT);
  const int found = sqlite3_step(find.get());
  if (found == SQLITE_DONE) throw EDatabaseError("Tabelle \"" + FTableName + "\" nicht gefunden");
  if (found != SQLITE_ROW) Failed(db, file);
  const std::string table = QuoteIdentifier(ColumnText(find.get(), 0));
  find.reset();

  Statement columns = Prepare(db, "SELECT * FROM " + table + " LIMIT 0", file);
  const int fieldCount = sqlite3_column_count(columns.get());
  std::vector<std::string> names;
  std::string selectList = "rowid";
  for (int i = 0; i < fieldCount; ++i) {
    const char* name = sqlite3_column_name(columns.get(), i);
    names.emplace_back(name ? name : "");
    selectList += ", " + QuoteIdentifier(names.back());
  }
  columns.reset();
  impl->fieldCount = fieldCount;

  // Three queries, not one: SQLite answers a lone MIN(rowid) or MAX(rowid) from the ends of the
  // table's tree and a lone COUNT(*) from its page counts, but all three in one query scan every
  // row (160 ms for a million rows against 25 ms).
  auto single = [&](const char* expression) {
    Statement q = Prepare(db, std::string("SELECT ") + expression + " FROM " + table, file);
    if (sqlite3_step(q.get()) != SQLITE_ROW) Failed(db, file);
    return sqlite3_column_int64(q.get(), 0);
  };
  const sqlite3_int64 count = single("COUNT(*)");
  if (count > std::numeric_limits<int>::max())
    throw EDatabaseError("Tabelle \"" + FTableName + "\" ist zu groß");
  impl->count = static_cast<int>(count);
  impl->firstRowId = count == 0 ? 0 : single("MIN(rowid)");
  impl->contiguous = count == 0 || single("MAX(rowid)") - impl->firstRowId + 1 == count;
  if (!impl->contiguous) {
    Statement ids = Prepare(db, "SELECT rowid FROM " + table + " ORDER BY rowid", file);
    impl->rowIds.reserve(static_cast<std::size_t>(count));
    int rc;
    while ((rc = sqlite3_step(ids.get())) == SQLITE_ROW)
      impl->rowIds.push_back(sqlite3_column_int64(ids.get(), 0));
    if (rc != SQLITE_DONE) Failed(db, file);
    impl->count = static_cast<int>(impl->rowIds.size());
  }

  impl->pageQuery = Prepare(
      db, "SELECT " + selectList + " FROM " + table + " WHERE rowid BETWEEN ? AND ? ORDER BY rowid",
      file);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) Failed(db, file);
  FImpl = std::move(impl);
  return names;
}

void TTable::InternalClose() noexcept { FImpl.reset(); }

int TTable::InternalRecordCount() const { return FImpl ? FImpl->count : 0; }

TValue TTable::InternalValue(int recNo, int fieldIndex) const {
  const int first = recNo - recNo % kPageRows;
  const Impl::Page& page = FImpl->Fetch(first);
  return page.values[static_cast<std::size_t>(recNo - first) * FImpl->fieldCount + fieldIndex];
}

}  // namespace fw
