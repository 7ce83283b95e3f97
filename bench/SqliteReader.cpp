/*
 * Reads query results through SQLite's C interface into RawRows, with no data set or model
 * between. Column 0 of every query goes to rowIds and the rest to one flat list of values, row
 * after row, so each SELECT here has to begin with an integer column. SQLite errors are thrown as
 * EDatabaseError.
 */
#include "SqliteReader.h"

#include "Exceptions.h"
#include "TableDefinitions.h"

#include <QStringList>

#include <sqlite3.h>

namespace {
[[noreturn]] void Fail(sqlite3* db) { throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db))); }

// Blobs take the default branch too and are read as UTF-8 text.
QVariant Cell(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    default:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                        sqlite3_column_bytes(stmt, column)));
  }
}
}  // namespace

// Borrows `db`, which must stay open as long as the query is used.
SqliteQuery::SqliteQuery(sqlite3* db, const QString& sql) : db_(db) {
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) Fail(db);
}

SqliteQuery::~SqliteQuery() { sqlite3_finalize(stmt_); }

// Appends to `rows` without clearing them. The reset lets a prepared query run again; it keeps
// earlier bindings, so a null `parameter` leaves the last bound value in force.
void SqliteQuery::Read(const QString& parameter, RawRows& rows) {
  sqlite3_reset(stmt_);
  if (!parameter.isNull()) {
    const QByteArray text = parameter.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is gone before the first step.
    if (sqlite3_bind_text(stmt_, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) Fail(db_);
  }
  const int columns = sqlite3_column_count(stmt_);
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    rows.rowIds.push_back(sqlite3_column_int64(stmt_, 0));
    for (int c = 1; c < columns; ++c) rows.values.push_back(Cell(stmt_, c));
  }
  if (rc != SQLITE_DONE) Fail(db_);
}

SqliteReader::SqliteReader(const QString& dbPath) {
  // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
  if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before closing. The handle is closed here
    // because the destructor does not run when a constructor throws.
    const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_close_v2(db_);
    throw EDatabaseError(QStringLiteral("Cannot open '%1': %2").arg(dbPath, why));
  }
}

SqliteReader::~SqliteReader() { sqlite3_close_v2(db_); }

// The rowid comes first because Read takes column 0 as the row's id.
QString SqliteReader::SelectList(const CardIndexTable& table) {
  if (table.allColumns) return QStringLiteral("rowid, *");
  QStringList names{QStringLiteral("rowid")};
  for (const FieldDefinition& f : TableDefinitionOf(table.table).fields) names << f.name;
  return names.join(QStringLiteral(", "));
}

void SqliteReader::ReadTable(const CardIndexTable& table, RawRows& rows) {
  SqliteQuery(db_, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(SelectList(table), table.table))
      .Read(QString(), rows);
}

std::unique_ptr<SqliteQuery> SqliteReader::Prepare(const QString& sql) { return std::make_unique<SqliteQuery>(db_, sql); }

qint64 SqliteReader::Count(const QString& table) {
  RawRows rows;
  // The 0 fills the row id's place, so the count becomes the first value.
  SqliteQuery(db_, QStringLiteral("SELECT 0, count(*) FROM %1").arg(table)).Read(QString(), rows);
  return rows.values.front().toLongLong();
}
