/*
 * Wraps SQLite's C API so that result codes turn into exceptions and handles are released by
 * destructors. A Connection compiles SQL into a Statement, which is bound, stepped until it
 * returns false, and reset before another run. Values cross as QVariant in both directions, with
 * dates stored as text. A Statement keeps the raw connection handle to fetch error messages, so
 * run it only while its Connection lives.
 */
#include "SqliteFile.h"

#include "Exceptions.h"

#include <QDateTime>

#include <sqlite3.h>

namespace sqlitefile {
namespace {
constexpr int kBusyTimeoutMs = 5000;
// Fixed width, largest unit first, so comparing the stored texts also compares the times;
// fractions of a second are dropped.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

EDatabaseError Failure(sqlite3* db) { return EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db))); }
}  // namespace

Connection::Connection(const QString& path, int flags) {
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
  // SQLite usually hands back a handle even when opening fails, and it carries the better message.
  // It must be closed here, because the destructor does not run for a constructor that throws.
  if (rc != SQLITE_OK) {
    const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw EDatabaseError(QStringLiteral("Cannot open the database '%1': %2").arg(path, why));
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::Exec(const QString& sql) {
  char* error = nullptr;
  // A failing statement stops the run, but the statements before it stay in effect unless the SQL
  // is inside a transaction.
  if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied first, since SQLite allocated the buffer and it is freed before the
    // throw.
    const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db_));
    sqlite3_free(error);
    throw EDatabaseError(message);
  }
}

Statement Connection::Prepare(const QString& sql) {
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement in `sql` is compiled; any text after it is ignored.
  if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) throw Failure(db_);
  return Statement(db_, stmt);
}

QVariant Connection::Value(const QString& sql, const QVariantList& params) {
  Statement s = Prepare(sql);
  s.BindAll(params);
  // A stored Null and a missing row look the same to the caller.
  return s.Step() ? s.Column(0) : QVariant();
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source gives up its handle, so only one destructor finalizes it; finalizing a null handle
// does nothing.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

void Statement::Bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
  switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(stmt_, index); break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: rc = sqlite3_bind_int64(stmt_, index, value.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: rc = sqlite3_bind_double(stmt_, index, value.toDouble()); break;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
      // A plain QDate becomes midnight: 5 March 2024 is stored as "2024-03-05 00:00:00".
      const QByteArray text = value.toDateTime().toString(kDateFormat).toUtf8();
      // SQLITE_TRANSIENT makes SQLite take its own copy, as `text` is gone before the statement is
      // stepped.
      rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const QByteArray text = value.toString().toUtf8();
      rc = sqlite3_bind_text(stmt_, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
  if (rc != SQLITE_OK) throw Failure(db_);
}

void Statement::BindAll(const QVariantList& params) {
  for (int i = 0; i < params.size(); ++i) Bind(i + 1, params[i]);
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw Failure(db_);
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  // A reset alone keeps the old bindings; clearing them makes a parameter that is not bound again
  // Null instead of the previous row's value.
  sqlite3_clear_bindings(stmt_);
}

QVariant Statement::Column(int index) const {
  // The type is that of the value stored in this row, not the column's declared one, so it can
  // differ from row to row.
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                        sqlite3_column_bytes(stmt_, index)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, index)),
                                 sqlite3_column_bytes(stmt_, index)));
    default: return QVariant();
  }
}

int Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }

}  // namespace sqlitefile
