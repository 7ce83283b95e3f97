#include "ConnectionString.h"
#include "Credentials.h"
#include "DateText.h"
#include "Exceptions.h"
#include "FieldType.h"
#include "Store.h"

#include <QFileInfo>
#include <sqlite3.h>

#include <optional>
#include <vector>

namespace {

constexpr int kBusyTimeoutMs = 5000;

QString Utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

QString Quoted(const QString& identifier) {
  QString q = identifier;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

bool IsDateColumn(const TStoreColumn& c) { return ColumnKindMatches(TFieldType::ftDateTime, c.declaredType, false); }

// The store's own forms, "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd", read straight from the
// column's bytes; nothing for any other text (which ReadStoreDateTime then reads).
std::optional<QDateTime> StoreFormDateTime(const char* text, int bytes) {
  if (bytes != 10 && bytes != 19) return std::nullopt;
  bool ok = true;
  auto number = [&](int at, int count) {
    int value = 0;
    for (int i = at; i < at + count; ++i) {
      ok = ok && text[i] >= '0' && text[i] <= '9';
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const QDate date(number(0, 4), number(5, 2), number(8, 2));
  ok = ok && text[4] == '-' && text[7] == '-';
  QTime time(0, 0);
  if (bytes == 19) {
    ok = ok && text[10] == ' ' && text[13] == ':' && text[16] == ':';
    time = QTime(number(11, 2), number(14, 2), number(17, 2));
  }
  if (!ok || !date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time, Qt::UTC);
}

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const QString& sql) : db_(db) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK)
      throw EDatabaseError(Utf8(sqlite3_errmsg(db)));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Bind(int index, const QVariant& value, bool date) {
    int rc = SQLITE_OK;
    if (!value.isValid()) {
      rc = sqlite3_bind_null(stmt_, index);
    } else if (date || value.metaType().id() == QMetaType::QDateTime) {
      rc = BindText(index, StoreDateTime(value.toDateTime()));
    } else if (value.metaType().id() == QMetaType::QString) {
      rc = BindText(index, value.toString());
    } else if (value.metaType().id() == QMetaType::Double) {
      rc = sqlite3_bind_double(stmt_, index, value.toDouble());
    } else {
      rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
    }
    if (rc != SQLITE_OK) throw EDatabaseError(Utf8(sqlite3_errmsg(db_)));
  }
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw EDatabaseError(Utf8(sqlite3_errmsg(db_)));
  }
  QVariant Column(int index, bool date) const {
    switch (sqlite3_column_type(stmt_, index)) {
      case SQLITE_NULL: return QVariant();
      case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
      case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, index));
      default: break;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    const int bytes = sqlite3_column_bytes(stmt_, index);
    if (date) {
      if (const auto d = StoreFormDateTime(text, bytes)) return QVariant(*d);
      const auto d = ReadStoreDateTime(QString::fromUtf8(text, bytes));
      return d ? QVariant(*d) : QVariant();
    }
    QString s = QString::fromUtf8(text, bytes);
    // fromUtf8 reserves one unit per byte; Cyrillic text needs half of that, for as long as it is held.
    if (s.capacity() > s.size()) s.squeeze();
    return QVariant(std::move(s));
  }
  qint64 Int64(int index) const { return sqlite3_column_int64(stmt_, index); }
  QString Text(int index) const { return Utf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index))); }

 private:
  int BindText(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteConnection final : public TStoreConnection {
 public:
  SqliteConnection(const QString& path, sqlite3* db) : path_(path), db_(db) {}
  ~SqliteConnection() override { sqlite3_close_v2(db_); }

  QVector<TStoreColumn> Columns(const QString& table) override {
    Statement info(db_, QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table)));
    QVector<TStoreColumn> columns;
    while (info.Step()) {
      TStoreColumn c{info.Text(1), info.Text(2), false};
      c.autoIncrement = info.Int64(5) == 1 && c.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
      columns.push_back(c);
    }
    if (columns.isEmpty())
      throw EDatabaseError(QStringLiteral("Table '%1' not found in the database '%2'").arg(table, path_));
    return columns;
  }

  qint64 RowCount(const QString& table) override {
    Statement count(db_, QStringLiteral("SELECT count(*) FROM %1").arg(Quoted(table)));
    return count.Step() ? count.Int64(0) : 0;
  }

  void ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
               const std::function<void(qint64, QVector<QVariant>&)>& row) override {
    Statement select(db_, SelectSql(table, columns) + QStringLiteral(" ORDER BY rowid"));
    QVector<QVariant> values(columns.size());
    std::vector<char> dates;
    for (const TStoreColumn& c : columns) dates.push_back(IsDateColumn(c));
    while (select.Step()) {
      for (int i = 0; i < columns.size(); ++i) values[i] = select.Column(i + 1, dates[size_t(i)]);
      row(select.Int64(0), values);
    }
  }

  qint64 Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values) override {
    QStringList names, marks;
    QVector<int> written;
    for (int i = 0; i < columns.size(); ++i) {
      if (columns[i].autoIncrement && !values[i].isValid()) continue;
      names << Quoted(columns[i].name);
      marks << QStringLiteral("?");
      written << i;
    }
    const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table))
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(Quoted(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Transaction tx(db_);
    qint64 rowId = 0;
    {
      Statement insert(db_, sql);
      for (int k = 0; k < written.size(); ++k) insert.Bind(k + 1, values[written[k]], IsDateColumn(columns[written[k]]));
      insert.Step();
      rowId = sqlite3_last_insert_rowid(db_);
    }
    ReadRow(table, columns, rowId, values);
    tx.Commit();
    return rowId;
  }

  void Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original, const QVector<QVariant>& values) override {
    QStringList sets;
    QVector<int> written;
    for (int i = 0; i < columns.size(); ++i) {
      if (columns[i].autoIncrement) continue;
      sets << Quoted(columns[i].name) + QStringLiteral("=?");
      written << i;
    }
    if (written.isEmpty()) return;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(Quoted(table), sets.join(QLatin1Char(',')), MatchSql(columns));
    Transaction tx(db_);
    Statement update(db_, sql);
    int k = 1;
    for (int i : written) update.Bind(k++, values[i], IsDateColumn(columns[i]));
    BindMatch(update, k, columns, rowId, original);
    update.Step();
    RequireOneRow();
    tx.Commit();
  }

  void Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
              const QVector<QVariant>& original) override {
    Transaction tx(db_);
    Statement del(db_, QStringLiteral("DELETE FROM %1 WHERE %2").arg(Quoted(table), MatchSql(columns)));
    BindMatch(del, 1, columns, rowId, original);
    del.Step();
    RequireOneRow();
    tx.Commit();
  }

 private:
  // BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
  class Transaction {
   public:
    explicit Transaction(sqlite3* db) : db_(db) { Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
      Exec("COMMIT");
      open_ = false;
    }

   private:
    void Exec(const char* sql) {
      if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw EDatabaseError(Utf8(sqlite3_errmsg(db_)));
    }
    sqlite3* db_;
    bool open_ = true;
  };

  static QString SelectSql(const QString& table, const QVector<TStoreColumn>& columns) {
    QStringList names{QStringLiteral("rowid")};
    for (const auto& c : columns) names << Quoted(c.name);
    return QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), Quoted(table));
  }

  // The row's identity and every read value: a row changed meanwhile no longer matches.
  static QString MatchSql(const QVector<TStoreColumn>& columns) {
    QStringList terms{QStringLiteral("rowid=?")};
    for (const auto& c : columns)
      terms << (IsDateColumn(c) ? QStringLiteral("datetime(%1) IS datetime(?)") : QStringLiteral("%1 IS ?")).arg(Quoted(c.name));
    return terms.join(QStringLiteral(" AND "));
  }

  static void BindMatch(Statement& s, int first, const QVector<TStoreColumn>& columns, qint64 rowId,
                        const QVector<QVariant>& original) {
    s.Bind(first, QVariant(rowId), false);
    for (int i = 0; i < columns.size(); ++i) s.Bind(first + 1 + i, original[i], IsDateColumn(columns[i]));
  }

  void RequireOneRow() {
    if (sqlite3_changes(db_) != 1)
      throw EDatabaseError(QStringLiteral(
          "The record was changed or deleted by another user since it was read; your values are kept. "
          "Refresh the data to see the stored record"));
  }

  void ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId, QVector<QVariant>& values) {
    Statement select(db_, SelectSql(table, columns) + QStringLiteral(" WHERE rowid=?"));
    select.Bind(1, QVariant(rowId), false);
    if (!select.Step()) throw EDatabaseError(QStringLiteral("The new record could not be read back"));
    for (int i = 0; i < columns.size(); ++i) values[i] = select.Column(i + 1, IsDateColumn(columns[i]));
  }

  QString path_;
  sqlite3* db_;
};

void RequireFile(const QString& path) {
  if (!QFileInfo(path).isFile()) throw EDatabaseError(QStringLiteral("Could not find file '%1'").arg(path));
}

TCredentials Account(const TConnectionString& settings) {
  if (!settings.Value(QStringLiteral("Password")).isEmpty())
    return {settings.Value(QStringLiteral("User ID")), settings.Value(QStringLiteral("Password"))};
  const auto given = RunCredentials(settings.Value(QStringLiteral("User ID")));
  if (!given) throw EDatabaseError(QStringLiteral("Not a valid account name or password."));
  return *given;
}

}  // namespace

QString StoreProviderName() { return QStringLiteral("Normfond.SQLite"); }

std::unique_ptr<TStoreConnection> OpenStoreConnection(const QString& connectionString) {
  const auto settings = TConnectionString::Parse(connectionString);
  if (settings.Value(QStringLiteral("Provider")).compare(StoreProviderName(), Qt::CaseInsensitive) != 0)
    throw EDatabaseError(QStringLiteral("Provider '%1' cannot be found. It may not be properly installed")
                             .arg(settings.Value(QStringLiteral("Provider"))));
  const QString database = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Data Source")));
  const QString workgroup = TConnectionString::ResolvePath(settings.Value(QStringLiteral("Jet OLEDB:System database")));
  RequireFile(workgroup);
  RequireFile(database);
  const TCredentials account = Account(settings);
  CheckAccount(workgroup, account.userName, account.password);

  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    const QString message = db ? Utf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db);
    throw EDatabaseError(QStringLiteral("Cannot open the database '%1': %2").arg(database, message));
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  auto connection = std::make_unique<SqliteConnection>(database, db);
  if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw EDatabaseError(QStringLiteral("Cannot open the database '%1': %2").arg(database, Utf8(sqlite3_errmsg(db))));
  return connection;
}
