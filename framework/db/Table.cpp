#include "framework/db/Table.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <limits>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fw {

namespace {

constexpr int kPageRows = 256;
constexpr std::size_t kPagesKept = 16;

std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }
QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString QuoteIdentifier(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

[[noreturn]] void QueryFailed(const QSqlQuery& q) {
  throw EDatabaseError("Datenbankfehler: " + Utf8(q.lastError().text()));
}

}  // namespace

struct TTable::Impl {
  struct Page {
    int first = 0;
    unsigned long long lastUse = 0;
    std::vector<QVariant> values;  // rows * fields, row by row
  };

  QString connection;
  int fieldCount = 0;
  int count = 0;
  // Row ids: first + recNo when they have no gaps, else one per record.
  bool contiguous = true;
  qint64 firstRowId = 0;
  std::vector<qint64> rowIds;
  QString pageSql;
  std::unique_ptr<QSqlQuery> pageQuery;
  std::vector<Page> pages;
  unsigned long long useClock = 0;
  long long fetched = 0;

  ~Impl() {
    pageQuery.reset();
    if (connection.isEmpty()) return;
    {
      QSqlDatabase db = QSqlDatabase::database(connection, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(connection);
  }

  qint64 RowId(int recNo) const {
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
    page.values.assign(
        static_cast<std::size_t>(last - first + 1) * static_cast<std::size_t>(fieldCount),
        QVariant());
    pageQuery->bindValue(0, RowId(first));
    pageQuery->bindValue(1, RowId(last));
    // Values are asked for while the view paints, where an error has nowhere to go: a page the
    // database does not deliver (its table dropped since Open, say) stays empty.
    const bool delivered = pageQuery->exec();
    int recNo = first;
    while (delivered && pageQuery->next() && recNo <= last) {
      const qint64 id = pageQuery->value(0).toLongLong();
      // Rows added since Open are not records of this set; rows deleted since leave their
      // records empty.
      while (recNo <= last && RowId(recNo) < id) ++recNo;
      if (recNo > last || RowId(recNo) != id) continue;
      for (int f = 0; f < fieldCount; ++f)
        page.values[static_cast<std::size_t>(recNo - first) * fieldCount + f] =
            pageQuery->value(f + 1);
      ++recNo;
      ++fetched;
    }
    pageQuery->finish();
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
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
    throw EDatabaseError("Kein SQLite-Treiber für Qt installiert");
  // SQLite would make a new empty database of a missing file.
  std::error_code ec;
  if (FDatabaseName.empty() || !std::filesystem::is_regular_file(FDatabaseName, ec)) {
    const bool exists = !FDatabaseName.empty() && std::filesystem::exists(FDatabaseName, ec);
    throw EDatabaseError("Datenbank \"" + FDatabaseName + "\" kann nicht geöffnet werden. " +
                         SystemErrorText(exists ? EISDIR : ENOENT));
  }

  static std::atomic<unsigned long long> serial{0};
  auto impl = std::make_unique<Impl>();
  impl->connection = QStringLiteral("fw.TTable.%1").arg(++serial);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), impl->connection);
  db.setDatabaseName(Q(FDatabaseName));
  db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
  if (!db.open())
    throw EDatabaseError("Datenbank \"" + FDatabaseName + "\" kann nicht geöffnet werden. " +
                         Utf8(db.lastError().text()));

  QSqlQuery find(db);
  find.prepare(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
  find.addBindValue(Q(FTableName));
  if (!find.exec()) QueryFailed(find);
  if (!find.next()) throw EDatabaseError("Tabelle \"" + FTableName + "\" nicht gefunden");
  const QString table = QuoteIdentifier(find.value(0).toString());
  find.finish();

  QSqlQuery columns(db);
  if (!columns.exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table))) QueryFailed(columns);
  const QSqlRecord record = columns.record();
  std::vector<std::string> names;
  QString selectList = QStringLiteral("rowid");
  for (int i = 0; i < record.count(); ++i) {
    names.push_back(Utf8(record.fieldName(i)));
    selectList += QStringLiteral(", ") + QuoteIdentifier(record.fieldName(i));
  }
  columns.finish();
  impl->fieldCount = record.count();

  // Three queries, not one: SQLite answers a lone MIN(rowid) or MAX(rowid) from the ends of the
  // table's tree and a lone COUNT(*) from its page counts, but all three in one query scan every
  // row (160 ms for a million rows against 25 ms).
  auto single = [&](const char* expression) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(expression), table)) ||
        !q.next())
      QueryFailed(q);
    return q.value(0).toLongLong();
  };
  const qint64 count = single("COUNT(*)");
  if (count > std::numeric_limits<int>::max())
    throw EDatabaseError("Tabelle \"" + FTableName + "\" ist zu groß");
  impl->count = static_cast<int>(count);
  impl->firstRowId = count == 0 ? 0 : single("MIN(rowid)");
  impl->contiguous = count == 0 || single("MAX(rowid)") - impl->firstRowId + 1 == count;
  if (!impl->contiguous) {
    QSqlQuery ids(db);
    ids.setForwardOnly(true);
    if (!ids.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table)))
      QueryFailed(ids);
    impl->rowIds.reserve(static_cast<std::size_t>(count));
    while (ids.next()) impl->rowIds.push_back(ids.value(0).toLongLong());
    impl->count = static_cast<int>(impl->rowIds.size());
  }

  impl->pageQuery = std::make_unique<QSqlQuery>(db);
  impl->pageQuery->setForwardOnly(true);
  if (!impl->pageQuery->prepare(
          QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid")
              .arg(selectList, table)))
    QueryFailed(*impl->pageQuery);
  FImpl = std::move(impl);
  return names;
}

void TTable::InternalClose() noexcept { FImpl.reset(); }

int TTable::InternalRecordCount() const { return FImpl ? FImpl->count : 0; }

QVariant TTable::InternalValue(int recNo, int fieldIndex) const {
  const int first = recNo - recNo % kPageRows;
  const Impl::Page& page = FImpl->Fetch(first);
  return page.values[static_cast<std::size_t>(recNo - first) * FImpl->fieldCount + fieldIndex];
}

}  // namespace fw
