#include "SqliteTestDb.h"

#include <atomic>

#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

void RunSql(const std::string& path, const std::vector<std::string>& statements) {
  static std::atomic<int> serial{0};
  const QString name = QStringLiteral("test.RunSql.%1").arg(++serial);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QString::fromStdString(path));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    db.transaction();
    {
      QSqlQuery q(db);
      for (const std::string& s : statements)
        ASSERT_TRUE(q.exec(QString::fromStdString(s)))
            << s << ": " << q.lastError().text().toStdString();
    }
    db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

namespace {

QString Quoted(const std::string& name) {
  return '"' + QString::fromStdString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

}  // namespace

void MakeTable(const std::string& path, const std::string& name,
               const std::vector<std::string>& columns, int rows) {
  static std::atomic<int> serial{0};
  const QString conn = QStringLiteral("test.MakeTable.%1").arg(++serial);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    db.setDatabaseName(QString::fromStdString(path));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QString create = QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY").arg(Quoted(name));
    QString insert = QStringLiteral("INSERT INTO %1 VALUES (?").arg(Quoted(name));
    for (const std::string& c : columns) {
      create += QStringLiteral(", %1 TEXT").arg(Quoted(c));
      insert += QStringLiteral(", ?");
    }
    create += ')';
    insert += ')';
    db.transaction();
    {
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(create)) << q.lastError().text().toStdString();
      ASSERT_TRUE(q.prepare(insert)) << q.lastError().text().toStdString();
      for (int r = 1; r <= rows; ++r) {
        q.bindValue(0, r);
        for (std::size_t c = 0; c < columns.size(); ++c)
          q.bindValue(static_cast<int>(c + 1),
                      QString::fromStdString(columns[c]) + QString::number(r));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      }
    }
    db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(conn);
}
