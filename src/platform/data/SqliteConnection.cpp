/*
 * Carries out the store's reads and writes as SQL statements on one SQLite file. Reads select the
 * rowid first and then the columns in the caller's order, and that rowid with the values read
 * comes back later as the identity and the "original" of an update or delete. RowMatch turns those
 * into a WHERE clause, so a row altered in between matches nothing, and RequireOneRow reports this
 * before the transaction is committed. Each write first passes RequireWritable, which throws the
 * reason kept since the constructor.
 */
#include "SqliteConnection.h"

#include "FieldType.h"
#include "SqliteError.h"
#include "Wording.h"

#include <QStringList>

#include <vector>

namespace {
// Decided by the declared type alone, so a date column may still hold cells that are not dates.
bool IsDateColumn(const TStoreColumn& c) { return ColumnKindMatches(TFieldType::ftDateTime, c.declaredType, false); }

// For each column, whether it is read as a date.
std::vector<char> DateColumns(const QVector<TStoreColumn>& columns) {
  std::vector<char> dates;
  for (const TStoreColumn& c : columns) dates.push_back(IsDateColumn(c));
  return dates;
}

QVariant Cell(const TSqliteStatement& s, int index, bool date) { return date ? s.DateValue(index) : s.Value(index); }

// Lets integers of different widths be compared by value, because a value to be written need not
// have the same Qt type as the one read.
bool IsIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
  }
}

// True when writing `value` over `stored` would store nothing new.
bool SameStoredValue(const QVariant& stored, const QVariant& value) {
  // Two Nulls are the same; a Null and a value never are.
  if (!stored.isValid() || !value.isValid()) return stored.isValid() == value.isValid();
  if (IsIntegral(stored) && IsIntegral(value)) return stored.toLongLong() == value.toLongLong();
  // The type must agree as well, since QVariant may convert before comparing: the text "5" written
  // over the integer 5 counts as a change.
  return stored.typeId() == value.typeId() && stored == value;
}

QString SelectSql(const QString& table, const QVector<TStoreColumn>& columns) {
  // The rowid takes result column 0, which is why table column i is read at i + 1 throughout.
  QStringList names{QStringLiteral("rowid")};
  for (const auto& c : columns) names << SqlIdentifier(c.name);
  return QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1Char(',')), SqlIdentifier(table));
}

// The row's identity and every value as read: a row changed meanwhile no longer matches.
// A date read as a date matches the same instant in any form SQLite reads (fractions of a
// second included); any other value matches only itself, of the same storage class.
class RowMatch {
 public:
  // `original` must run parallel to `columns`. Each "?" in the terms has its parameter at the same
  // place in the sequence, so a term and its parameter must be added together.
  RowMatch(const QVector<TStoreColumn>& columns, qint64 rowId, const QVector<QVariant>& original) {
    terms_ << QStringLiteral("rowid=?");
    params_ << QVariant(rowId);
    for (int i = 0; i < columns.size(); ++i) {
      const QString name = SqlIdentifier(columns[i].name);
      const QVariant& v = original[i];
      // A Null is written into the SQL and takes no parameter, so there can be fewer parameters
      // than terms.
      if (!v.isValid()) {
        terms_ << name + QStringLiteral(" IS NULL");
        continue;
      }
      // Both sides pass through the same strftime format, so the text form of the date does not
      // matter. IS gives false rather than NULL when the stored text is no date.
      terms_ << (v.typeId() == QMetaType::QDateTime
                     ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%f',%1) IS strftime('%Y-%m-%d %H:%M:%f',?)").arg(name)
                     : name + QStringLiteral(" IS ?"));
      params_ << v;
    }
  }
  QString Sql() const { return terms_.join(QStringLiteral(" AND ")); }
  // `first` is the 1-based number of the clause's first "?", which is above 1 when a SET list
  // comes before it.
  void Bind(TSqliteStatement& s, int first) const {
    for (int i = 0; i < params_.size(); ++i) s.Bind(first + i, params_[i]);
  }

 private:
  QStringList terms_;
  QVariantList params_;
};
}  // namespace

// An empty reason means writable. The file is opened before the reason is settled, because only
// the open database can tell that it is read-only after all; WAL mode is entered only when no
// reason was found.
TSqliteConnection::TSqliteConnection(const QString& path, const TDatabaseAccess& access)
    : db_(path, access.mode), readOnlyReason_(access.readOnlyReason) {
  if (readOnlyReason_.isEmpty() && db_.ReadOnly())  // write-protected since the access was judged
    readOnlyReason_ = ReadOnlyFileMessage(path);
  if (readOnlyReason_.isEmpty()) db_.EnterWal();
}

bool TSqliteConnection::ReadOnly() const { return !readOnlyReason_.isEmpty(); }

// In a table_info row, field 1 is the name, 2 the declared type and 5 the column's place in the
// primary key, counted from 1, or 0 outside it.
QVector<TStoreColumn> TSqliteConnection::Columns(const QString& table) {
  TSqliteStatement info(db_, QStringLiteral("PRAGMA table_info(%1)").arg(SqlIdentifier(table)));
  QVector<TStoreColumn> columns;
  int keyColumns = 0;
  while (info.Step()) {
    TStoreColumn c{info.Text(1), info.Text(2), false};
    const bool key = info.Int64(5) > 0;
    keyColumns += key ? 1 : 0;
    // SQLite makes a key column an alias of the rowid only when its type is exactly INTEGER, so
    // INT does not count.
    c.autoIncrement = key && c.declaredType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    columns.push_back(c);
  }
  // Only a key of one INTEGER column is the rowid, which the store assigns; a column of a
  // longer key holds what the user gives it.
  if (keyColumns > 1)
    for (TStoreColumn& c : columns) c.autoIncrement = false;
  if (columns.isEmpty())
    throw EDatabaseError(Worded("Table '%1' not found in the database '%2'", "Таблица «%1» не найдена в базе данных «%2»").arg(table, db_.Path()));
  return columns;
}

qint64 TSqliteConnection::RowCount(const QString& table) {
  TSqliteStatement count(db_, QStringLiteral("SELECT count(*) FROM %1").arg(SqlIdentifier(table)));
  return count.Step() ? count.Int64(0) : 0;
}

void TSqliteConnection::ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
                                const std::function<void(qint64, QVector<QVariant>&)>& row) {
  TSqliteStatement select(db_, SelectSql(table, columns) + QStringLiteral(" ORDER BY rowid"));
  // One buffer serves all rows: each cell is assigned again for every row, so the callback may
  // move values out but must not keep a reference to the buffer.
  QVector<QVariant> values(columns.size());
  const std::vector<char> dates = DateColumns(columns);
  while (select.Step()) {
    for (int i = 0; i < columns.size(); ++i) values[i] = Cell(select, i + 1, dates[size_t(i)]);
    row(select.Int64(0), values);
  }
}

void TSqliteConnection::ReadCells(const QString& table, const QVector<TStoreColumn>& columns, TCellSink& sink) {
  TSqliteStatement select(db_, SelectSql(table, columns) + QStringLiteral(" ORDER BY rowid"));
  const std::vector<char> dates = DateColumns(columns);
  while (select.Step()) {
    sink.Row(select.Int64(0));
    for (int i = 0; i < columns.size(); ++i) {
      const int cell = i + 1;
      // Date columns come first whatever their storage class, since a date may be stored as text
      // or as a number and DateValue has to see it.
      if (dates[size_t(i)]) {
        sink.Value(select.DateValue(cell));
        continue;
      }
      switch (select.Type(cell)) {
        case TSqliteStatement::TType::Integer: sink.Integer(select.Int64(cell)); break;
        case TSqliteStatement::TType::Text: {
          const std::pair<const char*, qsizetype> text = select.Utf8Text(cell);
          sink.Utf8(text.first, text.second);
          break;
        }
        default: sink.Value(select.Value(cell));
      }
    }
  }
}

// The row is inserted and read back in one transaction, so `values` ends up holding what the table
// holds, and a row that cannot be read back throws before the commit.
qint64 TSqliteConnection::Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values) {
  RequireWritable();
  QStringList names, marks;
  QVector<int> written;
  for (int i = 0; i < columns.size(); ++i) {
    // A key without a value is left out of the statement so that SQLite assigns it; a key that has
    // a value is written like any other column.
    if (columns[i].autoIncrement && !values[i].isValid()) continue;
    names << SqlIdentifier(columns[i].name);
    marks << QStringLiteral("?");
    written << i;
  }
  // With no column left to write, an empty column list would not be valid SQL, hence DEFAULT
  // VALUES.
  const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SqlIdentifier(table))
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(SqlIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  TSqliteTransaction tx(db_);
  {
    // The inner block ends the insert statement before the row is read back and the transaction
    // committed.
    TSqliteStatement insert(db_, sql);
    for (int k = 0; k < written.size(); ++k) insert.Bind(k + 1, values[written[k]]);
    insert.Step();
  }
  const qint64 rowId = db_.LastInsertRowId();
  if (!ReadRow(table, columns, rowId, values)) throw EDatabaseError(Worded("The new record could not be read back", "Новую запись не удалось прочитать после записи"));
  tx.Commit();
  return rowId;
}

// Suppose ID, Name and Note were read, Name was Null and only Note changed. The statement sets
// Note=? where rowid=? AND ID IS ? AND Name IS NULL AND Note IS ?. The new Note is parameter 1,
// and the match takes 2 to 4.
void TSqliteConnection::Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                               const QVector<QVariant>& original, const QVector<QVariant>& values) {
  RequireWritable();
  QStringList sets;
  QVector<int> written;
  for (int i = 0; i < columns.size(); ++i) {
    // An assigned key is never rewritten, even if the caller's value differs. It still takes part
    // in the match through `original`.
    if (columns[i].autoIncrement || SameStoredValue(original[i], values[i])) continue;
    sets << SqlIdentifier(columns[i].name) + QStringLiteral("=?");
    written << i;
  }
  const RowMatch match(columns, rowId, original);
  if (written.isEmpty()) {
    // Nothing to write, but the user's window must not show a row that is no longer stored.
    TSqliteStatement still(db_, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(SqlIdentifier(table), match.Sql()));
    match.Bind(still, 1);
    if (!still.Step()) ThrowRowChanged();
    return;
  }
  TSqliteTransaction tx(db_);
  TSqliteStatement update(db_, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                   .arg(SqlIdentifier(table), sets.join(QLatin1Char(',')), match.Sql()));
  int k = 1;
  for (int i : written) update.Bind(k++, values[i]);
  // After the loop `k` is one past the last SET parameter, which is where the WHERE parameters
  // begin.
  match.Bind(update, k);
  update.Step();
  // Must come before the commit: a count of 0 means the row no longer matched, and the throw then
  // skips Commit.
  RequireOneRow();
  tx.Commit();
}

void TSqliteConnection::Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                               const QVector<QVariant>& original) {
  RequireWritable();
  const RowMatch match(columns, rowId, original);
  TSqliteTransaction tx(db_);
  TSqliteStatement del(db_, QStringLiteral("DELETE FROM %1 WHERE %2").arg(SqlIdentifier(table), match.Sql()));
  match.Bind(del, 1);
  del.Step();
  RequireOneRow();
  tx.Commit();
}

void TSqliteConnection::RequireWritable() const {
  if (!readOnlyReason_.isEmpty()) throw EDatabaseError(readOnlyReason_);
}

// Looks at the count of the statement just run, so no other write may come between that statement
// and this call. The rowid in the WHERE keeps the count at 0 or 1.
void TSqliteConnection::RequireOneRow() const {
  if (db_.Changes() != 1) ThrowRowChanged();
}

bool TSqliteConnection::ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                                QVector<QVariant>& values) {
  TSqliteStatement select(db_, SelectSql(table, columns) + QStringLiteral(" WHERE rowid=?"));
  select.Bind(1, QVariant(rowId));
  // Returns before the first assignment, which is what leaves `values` untouched for a missing
  // row.
  if (!select.Step()) return false;
  for (int i = 0; i < columns.size(); ++i) values[i] = Cell(select, i + 1, IsDateColumn(columns[i]));
  return true;
}
