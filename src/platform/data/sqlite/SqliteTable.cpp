/*
 * Reads and writes the rows of one SQLite table through compiled statements that are kept for
 * reuse. A shape, one code per column, says which columns a statement writes or matches, and
 * serves as the key under which it is kept. The shared select list starts with rowid, so column i
 * of the table is column i + 1 of the result. Updates and deletes name the row by rowid plus
 * values read earlier, and fail when another writer has changed those. A write and its history
 * record share one transaction.
 */
#include "SqliteTable.h"

#include "DateText.h"
#include "FieldType.h"
#include "ValueEquality.h"
#include "Wording.h"

#include <QStringList>

#include <limits>

namespace {
// The codes of a shape: a column not written, matched exactly, matched as a date.
constexpr char kSkipped = '-', kExact = '=', kDate = 'd';

// Makes a kept statement ready for its next run however this one ends.
class TRun {
 public:
  explicit TRun(TSqliteStatement& s) : s_(s) {}
  // A statement left in mid-run would keep its read open and refuse new bindings, so it is reset
  // on a throw as well.
  ~TRun() { s_.Reset(); }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

 private:
  TSqliteStatement& s_;
};
}  // namespace

TSqliteTable::TSqliteTable(TSqliteDatabase& db, const QString& table, QVector<TStoreColumn> columns,
                           QString readOnlyReason)
    : TStoreTable(std::move(columns)), db_(db), name_(table), table_(SqlIdentifier(table)),
      readOnlyReason_(std::move(readOnlyReason)) {
  QStringList names{QStringLiteral("rowid")};
  for (const TStoreColumn& c : Columns()) {
    names << SqlIdentifier(c.name);
    dates_.push_back(ColumnKindMatches(TFieldType::ftDateTime, c.declaredType, false));
  }
  selectList_ = names.join(QLatin1Char(','));
}

TSqliteStatement& TSqliteTable::Statement(QHash<QByteArray, std::shared_ptr<TSqliteStatement>>& kept,
                                          const QByteArray& shape, const std::function<QString()>& sql) {
  // sql runs only when the shape is new, so the shape has to settle the whole text of the
  // statement within its map. The shared pointer keeps the statement in place when the map grows,
  // and nothing is kept when compiling throws.
  auto found = kept.find(shape);
  if (found == kept.end()) found = kept.insert(shape, std::make_shared<TSqliteStatement>(db_, sql()));
  return **found;
}

char TSqliteTable::MatchCode(const QVariant& original) {
  return original.typeId() == QMetaType::QDateTime ? kDate : kExact;
}

// A date read as a date matches the same instant in any form SQLite reads (fractions of a
// second included); any other value matches only itself, of the same storage class.
QString TSqliteTable::MatchTerm(int i, char code) const {
  const QString name = SqlIdentifier(Columns()[i].name);
  // IS also matches NULL with NULL, where = would not. A time stored as 10:05 and one stored as
  // 10:05:00 both become 10:05:00.000 and so match.
  if (code == kDate) return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f',%1) IS strftime('%Y-%m-%d %H:%M:%f',?)").arg(name);
  return name + QStringLiteral(" IS ?");
}

void TSqliteTable::ReadValues(const TSqliteStatement& s, QVector<QVariant>& values) const {
  for (int i = 0; i < Columns().size(); ++i) values[i] = dates_[size_t(i)] ? s.DateValue(i + 1) : s.Value(i + 1);
}

void TSqliteTable::RecordInto(const TChangeHistory& history, const QString& account) {
  TSqliteStatement exists(db_, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"));
  exists.Bind(1, history.table);
  // Without the history table each save would fail on the record's INSERT, so history_ is then
  // left as it was.
  if (!exists.Step()) return;
  history_ = history;
  account_ = account;
}

// Callers run this inside their open transaction, so a record that fails undoes the change it
// describes.
void TSqliteTable::Record(TChangeKind kind, qint64 rowId, const QVector<QVariant>& before, const QVector<QVariant>& after) {
  if (!history_.Keeps()) return;
  const QStringList names = ChangeRecordColumns();
  // inserts_ also holds row shapes, made up of '-' and '=' only, so this key cannot meet one of
  // them.
  TSqliteStatement& insert = Statement(inserts_, QByteArrayLiteral("history"), [&] {
    QStringList quoted, marks;
    for (const QString& name : names) {
      quoted << SqlIdentifier(name);
      marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(SqlIdentifier(history_.table), quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  });
  TRun run(insert);
  const QVariantList values =
      ChangeRecordValues(MakeChangeRecord(history_, name_, Columns(), rowId, kind, before, after, account_));
  for (int i = 0; i < values.size(); ++i) insert.Bind(i + 1, values[i]);
  insert.Step();
}

void TSqliteTable::RequireWritable() const {
  if (!readOnlyReason_.isEmpty()) throw EDatabaseError(readOnlyReason_);
}

qint64 TSqliteTable::RowCount() {
  TSqliteStatement& count =
      Statement(reads_, QByteArrayLiteral("count"), [&] { return QStringLiteral("SELECT count(*) FROM %1").arg(table_); });
  TRun run(count);
  return count.Step() ? count.Int64(0) : 0;
}

void TSqliteTable::ReadCells(TCellSink& sink) {
  TSqliteStatement& select = Statement(reads_, QByteArrayLiteral("all"), [&] {
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(selectList_, table_);
  });
  TRun run(select);
  SendRows(select, sink);
}

void TSqliteTable::ReadMatching(const QString& column, const QVariant& value, TCellSink& sink) {
  // The column name is part of the SQL and so of the key; the value is bound. The column is
  // checked only when the statement is first made.
  TSqliteStatement& select = Statement(reads_, QByteArrayLiteral("matching:") + column.toUtf8(), [&] {
    RequireColumn(column);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid").arg(selectList_, table_, SqlIdentifier(column));
  });
  TRun run(select);
  select.Bind(1, value);
  SendRows(select, sink);
}

// SQLite would take a double-quoted name that is no column for a text literal, and match
// nothing without a word; the name is refused instead.
void TSqliteTable::RequireColumn(const QString& column) {
  TSqliteStatement known(db_, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name=? COLLATE NOCASE"));
  known.Bind(1, name_);
  known.Bind(2, column);
  if (!known.Step())
    throw EDatabaseError(Worded("The table '%1' has no column '%2'", "В таблице «%1» нет столбца «%2»").arg(name_, column));
}

// The sink gets Row() first and then one call per column, in column order. Text is handed over
// where SQLite holds it, so the sink must copy what it needs before the next step.
void TSqliteTable::SendRows(TSqliteStatement& select, TCellSink& sink) const {
  const int columns = int(Columns().size());
  while (select.Step()) {
    sink.Row(select.Int64(0));
    for (int i = 0; i < columns; ++i) {
      const int cell = i + 1;
      const TSqliteStatement::TCell value = select.Cell(cell);
      if (dates_[size_t(i)]) {
        const std::optional<qint64> msecs =
            value.type == TSqliteStatement::TType::Text ? ReadStoreMSecs(value.text, value.bytes) : std::nullopt;
        if (msecs) sink.DateTime(*msecs);
        else sink.Value(select.DateValue(cell));
        continue;
      }
      switch (value.type) {
        case TSqliteStatement::TType::Integer: sink.Integer(value.integer); break;
        case TSqliteStatement::TType::Text: sink.Utf8(value.text, value.bytes); break;
        default: sink.Value(select.Value(cell));
      }
    }
  }
}

bool TSqliteTable::ReadRow(qint64 rowId, QVector<QVariant>& values) {
  TSqliteStatement& select = Statement(reads_, QByteArrayLiteral("row"), [&] {
    return QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(selectList_, table_);
  });
  TRun run(select);
  select.Bind(1, QVariant(rowId));
  if (!select.Step()) return false;
  ReadValues(select, values);
  return true;
}

qint64 TSqliteTable::Insert(QVector<QVariant>& values) {
  RequireWritable();
  // With columns id, name and price, where id is the counted key and is left empty, the shape is
  // "-==" and the INSERT lists name and price, leaving id to SQLite.
  QByteArray shape(Columns().size(), kExact);
  for (int i = 0; i < Columns().size(); ++i)
    if (Columns()[i].autoIncrement && !values[i].isValid()) shape[i] = kSkipped;
  TSqliteTransaction tx(db_);
  const qint64 rowId = InsertRow(shape, values);
  Record(TChangeKind::Added, rowId, {}, values);
  tx.Commit();
  return rowId;
}

// Opens no transaction: the caller holds one around it, which also keeps another writer from
// taking the key between the check and the insert.
void TSqliteTable::InsertRestored(QVector<QVariant>& values) {
  RequireWritable();
  qsizetype key = 0;
  while (key < Columns().size() && !Columns()[key].autoIncrement) ++key;
  if (key == Columns().size() || values[key].isNull())
    throw EDatabaseError(Worded("A record of %1 is restored only with its key", "Запись таблицы %1 восстанавливается только со своим ключом")
                             .arg(name_));
  const qint64 rowId = values[key].toLongLong();
  QVector<QVariant> stored(Columns().size());
  if (ReadRow(rowId, stored)) ThrowKeyTaken(name_, rowId);
  InsertRow(QByteArray(Columns().size(), kExact), values);
  Record(TChangeKind::Restored, rowId, {}, values);
}

qint64 TSqliteTable::InsertRow(const QByteArray& shape, QVector<QVariant>& values) {
  TSqliteStatement& insert = Statement(inserts_, shape, [&] {
    QStringList names, marks;
    for (int i = 0; i < Columns().size(); ++i) {
      if (shape[i] == kSkipped) continue;
      names << SqlIdentifier(Columns()[i].name);
      marks << QStringLiteral("?");
    }
    const QString into = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // RETURNING hands back the key and the row as stored, defaults included, without a second
    // query.
    return into + QStringLiteral(" RETURNING ") + selectList_;
  });
  TRun run(insert);
  int k = 1;
  for (int i = 0; i < Columns().size(); ++i)
    if (shape[i] != kSkipped) insert.Bind(k++, values[i]);
  if (!insert.Step())
    throw EDatabaseError(Worded("The new record could not be read back", "Новую запись не удалось прочитать после записи"));
  // A key that SQLite assigned has to fit 32 bits: 2147483647 passes, 2147483648 throws, and the
  // caller's transaction takes the row back.
  const qint64 rowId = insert.Int64(0);
  // The store gave the key when the counted key column was left empty.
  if (rowId > std::numeric_limits<qint32>::max() && shape.contains(kSkipped))
    throw EDatabaseError(Worded("No key is left for a new record of %1: its keys have reached %2, the largest the field holds",
                                "Для новой записи таблицы %1 не осталось ключа: ключи дошли до %2, наибольшего, "
                                "который вмещает поле")
                             .arg(name_)
                             .arg(std::numeric_limits<qint32>::max()));
  ReadValues(insert, values);
  // Steps to the end, so that a late failure is thrown here and the statement is finished before
  // the commit.
  while (insert.Step()) {
  }
  return rowId;
}

void TSqliteTable::Update(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values) {
  RequireWritable();
  QByteArray shape(Columns().size(), kSkipped);
  bool writes = false;
  for (int i = 0; i < Columns().size(); ++i) {
    if (Columns()[i].autoIncrement || SameStoredValue(original[i], values[i])) continue;
    // Only changed columns are matched with their original values, so two users may change
    // different columns of one row without a clash.
    shape[i] = MatchCode(original[i]);
    writes = true;
  }
  // Nothing to write still means a check that the row is as it was read, and values gets the
  // stored row.
  if (!writes) {
    StillAsRead(rowId, original, values);
    return;
  }
  TSqliteStatement& update = Statement(updates_, shape, [&] {
    QStringList sets;
    for (int i = 0; i < Columns().size(); ++i)
      if (shape[i] != kSkipped) sets << SqlIdentifier(Columns()[i].name) + QStringLiteral("=?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
        .arg(table_, sets.join(QLatin1Char(',')), RowMatch(shape), selectList_);
  });
  TSqliteTransaction tx(db_);
  {
    TRun run(update);
    // The order follows the marks in the SQL. When only price changes, the text is SET price=?
    // WHERE rowid=? AND price IS ?, so 1 is the new price, 2 the row and 3 the old price.
    int k = 1;
    for (int i = 0; i < Columns().size(); ++i)
      if (shape[i] != kSkipped) update.Bind(k++, values[i]);
    update.Bind(k++, QVariant(rowId));
    for (int i = 0; i < Columns().size(); ++i)
      if (shape[i] != kSkipped) update.Bind(k++, original[i]);
    // No row back means that it was deleted or that one of the matched columns no longer holds its
    // original value.
    if (!update.Step()) ThrowRowChanged();
    ReadValues(update, values);
    while (update.Step()) {
    }
  }
  Record(TChangeKind::Changed, rowId, original, WrittenOver(original, values, shape));
  tx.Commit();
}

void TSqliteTable::StillAsRead(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values) {
  QByteArray shape(Columns().size(), kExact);
  for (int i = 0; i < Columns().size(); ++i) shape[i] = MatchCode(original[i]);
  TSqliteStatement& select = Statement(reads_, "still" + shape, [&] {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selectList_, table_, RowMatch(shape));
  });
  TRun run(select);
  select.Bind(1, QVariant(rowId));
  for (int i = 0; i < Columns().size(); ++i) select.Bind(i + 2, original[i]);
  if (!select.Step()) ThrowRowChanged();
  ReadValues(select, values);
}

// The rowid mark comes first and the others follow in column order; Update(), Delete() and
// StillAsRead() bind in that order.
QString TSqliteTable::RowMatch(const QByteArray& shape) const {
  QStringList match{QStringLiteral("rowid=?")};
  for (int i = 0; i < Columns().size(); ++i)
    if (shape[i] != kSkipped) match << MatchTerm(i, shape[i]);
  return match.join(QStringLiteral(" AND "));
}

// All columns have to match, unlike in Update(): a change to any of them by another writer stops
// the delete.
void TSqliteTable::Delete(qint64 rowId, const QVector<QVariant>& original) {
  RequireWritable();
  QByteArray shape(Columns().size(), kExact);
  for (int i = 0; i < Columns().size(); ++i) shape[i] = MatchCode(original[i]);
  TSqliteStatement& del =
      Statement(deletes_, shape, [&] { return QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, RowMatch(shape)); });
  TSqliteTransaction tx(db_);
  {
    TRun run(del);
    del.Bind(1, QVariant(rowId));
    for (int i = 0; i < Columns().size(); ++i) del.Bind(i + 2, original[i]);
    del.Step();
  }
  // Read before Record(), whose own INSERT would replace the count.
  if (db_.Changes() != 1) ThrowRowChanged();
  Record(TChangeKind::Deleted, rowId, original, {});
  tx.Commit();
}
