/*
 * Reads and writes the rows of one PostgreSQL table, with a change entry for each write when a
 * history is kept. A row is found by its key, and a write also compares the old values, so a row
 * changed by someone else in the meantime is refused. With a history, a write first tries
 * RecordedInOne, a single statement that needs the stored values predicted by StoredOver; when
 * they cannot be predicted it falls back to Recorded, which sends write and entry separately in
 * one transaction. Every write ends by taking the server's answer.
 */
#include "PostgresTable.h"

#include "ValueEquality.h"
#include "PgCopyReader.h"
#include "PgRecordedWrite.h"
#include "PgValues.h"
#include "StoreNotice.h"
#include "Wording.h"

#include <QStringList>
#include <QUuid>

using namespace pgtype;

namespace {
// The codes of a shape: a column not written, and written.
constexpr char kSkipped = '-', kWritten = '=';

QString Param(int n) { return QStringLiteral("$%1").arg(n); }
}  // namespace

TPostgresTable::TPostgresTable(TPgDatabase& db, TPgTableInfo info, QVector<TStoreColumn> columns)
    : TStoreTable(std::move(columns)), db_(db), info_(std::move(info)), target_(TPgDatabase::Quoted(info_.name)) {
  // The key (when the table has one) and then the columns; a column the store does not read
  // in binary form comes as its text.
  QStringList names;
  // The key is field 0 even when it is also among the columns, so a table with columns Id and Name
  // selects "Id","Id","Name" and column i is field i + 1. Without a key, column i is field i.
  if (!info_.key.isEmpty()) names << TPgDatabase::Quoted(info_.key);
  for (const TStoreColumn& c : Columns()) {
    const QString name = TPgDatabase::Quoted(c.name);
    names << (PgReadsBinary(info_.types.value(c.name)) ? name : name + QStringLiteral("::text"));
  }
  selectList_ = names.join(QLatin1Char(','));
}

// Called at the start of everything that addresses a single row, before any statement is sent.
// Reading the whole table or the matching rows works without a key.
void TPostgresTable::RequireKey() const {
  if (info_.key.isEmpty())
    throw EDatabaseError(Worded("The table '%1' has no key of one integer column, so its rows cannot be written",
                                "У таблицы «%1» нет ключа из одного целочисленного столбца, поэтому её строки не записать")
                             .arg(info_.name));
}

// Builds a statement's text the first time its shape is asked for. Shapes of columns hold only '-'
// and '=', so the word keys such as "history" or "row" cannot meet them in the same hash. The
// reference points into `kept`, so it must be used before another text is added there.
const QString& TPostgresTable::Sql(QHash<QByteArray, QString>& kept, const QByteArray& shape,
                                   const std::function<QString()>& sql) {
  auto found = kept.find(shape);
  if (found == kept.end()) found = kept.insert(shape, sql());
  return *found;
}

// Timestamps compare to the millisecond the store reads, and values of the types read as
// text compare as text.
QString TPostgresTable::MatchTerm(int i, int param) const {
  const QString name = TPgDatabase::Quoted(Columns()[i].name);
  const Oid type = info_.types.value(Columns()[i].name);
  if (type == kTimestamp || type == kTimestampTz)
    return QStringLiteral("date_trunc('milliseconds', %1) IS NOT DISTINCT FROM %2").arg(name, Param(param));
  if (!PgReadsBinary(type)) return QStringLiteral("%1::text IS NOT DISTINCT FROM %2::text").arg(name, Param(param));
  // Unlike "=", this form takes two Nulls as equal; with "=" a row holding a Null in a compared
  // column would never match.
  return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(name, Param(param));
}

// Expects the key as $1 and every column's old value after it, Nulls included: column 0 is $2,
// column 1 is $3. The callers append the values in that order.
QString TPostgresTable::WholeRowMatch() const {
  QStringList match{TPgDatabase::Quoted(info_.key) + QStringLiteral("=$1")};
  for (int i = 0; i < Columns().size(); ++i) match << MatchTerm(i, i + 2);
  return match.join(QStringLiteral(" AND "));
}

// Reads row 0 from field 1 on, so the result must have a row and the table a key. `values` must
// already have one place for each column.
void TPostgresTable::ReadValues(const TPgResult& result, QVector<QVariant>& values) const {
  for (int i = 0; i < Columns().size(); ++i) values[i] = result.Value(0, 1 + i);
}

// Gives -1 both for a table without a key and for one whose key is not among the opened columns;
// in the second case the key still comes as field 0.
int TPostgresTable::KeyIndex() const {
  if (info_.key.isEmpty()) return -1;
  for (int i = 0; i < Columns().size(); ++i)
    if (Columns()[i].name.compare(info_.key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Puts the written values, as the server will keep them, over a copy of `row`. One value that
// cannot be predicted spoils the whole row, since the entry must not record something other than
// what is stored.
std::optional<QVector<QVariant>> TPostgresTable::StoredOver(QVector<QVariant> row, const QVector<QVariant>& values,
                                                            const QByteArray& shape) const {
  for (int i = 0; i < Columns().size(); ++i) {
    if (shape[i] == kSkipped) continue;
    std::optional<QVariant> stored = PgStoredValue(info_.types.value(Columns()[i].name), values[i]);
    if (!stored) return std::nullopt;
    row[i] = std::move(*stored);
  }
  return row;
}

std::optional<TPgResult> TPostgresTable::RecordedInOne(QHash<QByteArray, QString>& kept, const QByteArray& shape,
                                                       const std::function<QString()>& write, const QVariantList& params,
                                                       const TChangeRecord& entry, bool assignsKey, const QString& token) {
  std::optional<TPgRecordedWrite::TAssignedKey> assigned;
  if (assignsKey) {
    const int key = KeyIndex();
    assigned = TPgRecordedWrite::TAssignedKey{
        key >= 0 && Columns()[key].name.compare(history_.cardColumn, Qt::CaseInsensitive) == 0, key >= 0};
  }
  // One more than the columns, for the key that leads the select list.
  const TPgRecordedWrite recorded(1 + int(Columns().size()), int(params.size()), history_.table, assigned);
  const std::optional<QVariantList> entryParams = recorded.Params(entry);
  // Nothing has been sent yet, so the caller can still write the other way.
  if (!entryParams) return std::nullopt;
  // The prefix keeps this text apart from the plain write of the same shape, which may lie in the
  // same hash.
  const QString& sql = Sql(kept, QByteArrayLiteral("recorded") + shape, [&] { return recorded.Sql(write()); });
  const bool ownTransaction = !db_.InTransaction();
  try {
    return db_.ExecCommitting(sql, params + *entryParams, true);
  } catch (const EDatabaseError&) {
    // Only a lost connection leaves the outcome open; an error the server answered with means that
    // nothing was stored. Inside an outer transaction the statement was not committed by itself,
    // so no token is kept. Only Insert passes one.
    if (ownTransaction && db_.Lost() && !token.isEmpty()) pendingToken_ = token;
    throw;
  }
}

void TPostgresTable::RecordInto(const TChangeHistory& history, const QString& account) {
  history_ = history;
  account_ = account;
}

// Runs `write`, then inserts the entry, then commits. `record` is called after `write` because it
// uses the key and values that `write` fills in. An exception from either statement leaves before
// Commit, and the transaction rolls both back.
void TPostgresTable::Recorded(const std::function<void()>& write, const std::function<TChangeRecord()>& record,
                              const QString& token) {
  if (!history_.Keeps()) {
    write();
    return;
  }
  TPgTransaction transaction(db_);
  write();
  const QString& sql = Sql(inserts_, QByteArrayLiteral("history"), [&] {
    QStringList names, marks;
    for (const QString& name : ChangeRecordColumns()) {
      names << TPgDatabase::Quoted(name);
      marks << Param(int(marks.size()) + 1);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(TPgDatabase::Quoted(history_.table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  });
  TChangeRecord entry = record();
  entry.token = token;
  db_.ExecPrepared(sql, ChangeRecordValues(entry));
  try {
    transaction.Commit();
  } catch (const EDatabaseError&) {
    // After a failed commit the row may or may not be stored, so the token is kept for the next
    // Insert to look up. If the row is not there, the lookup finds nothing and the insert goes
    // ahead.
    pendingToken_ = token;
    throw;
  }
}

// Finds the key of the row whose entry carries `token`. The table's name is part of the search,
// since the table of changes has a column for it. This works because row and entry are stored
// together: no entry means no row.
std::optional<qint64> TPostgresTable::StoredUnder(const QString& token) {
  const QString& sql = Sql(reads_, QByteArrayLiteral("token"), [&] {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1 AND %4 = $2")
        .arg(TPgDatabase::Quoted(historycolumn::Klyuch), TPgDatabase::Quoted(history_.table),
             TPgDatabase::Quoted(historycolumn::Metka), TPgDatabase::Quoted(historycolumn::Tablitsa));
  });
  const TPgResult result = db_.ExecPrepared(sql, {token, info_.name});
  if (result.Rows() == 0) return std::nullopt;
  return result.Value(0, 0).toLongLong();
}

qint64 TPostgresTable::RowCount() {
  return db_.ExecPrepared(QStringLiteral("SELECT count(*) FROM %1").arg(target_)).Value(0, 0).toLongLong();
}

// The server's estimate costs nothing more, while the count makes it go through the table.
qint64 TPostgresTable::RowsToReserve() { return info_.estimatedRows >= 0 ? info_.estimatedRows : RowCount(); }

void TPostgresTable::ReadCells(TCellSink& sink) {
  QString select = QStringLiteral("SELECT %1 FROM %2").arg(selectList_, target_);
  // Ordered by key where there is one; otherwise the rows come in whatever order the server sends
  // them.
  if (!info_.key.isEmpty()) select += QStringLiteral(" ORDER BY ") + TPgDatabase::Quoted(info_.key);
  // The fields as the select list sends them: the key first, a column not read in binary form as text.
  QVector<Oid> types;
  if (!info_.key.isEmpty()) types << info_.types.value(info_.key);
  for (const TStoreColumn& c : Columns()) {
    const Oid type = info_.types.value(c.name);
    // Must follow the select list field by field: a column cast to text there is announced as text
    // here, or its bytes would be decoded as the wrong type.
    types << (PgReadsBinary(type) ? type : kText);
  }
  TPgCopyReader reader(types, sink, !info_.key.isEmpty());
  // COPY streams the rows, so they are read while the server still sends the rest.
  db_.CopyOut(QStringLiteral("COPY (%1) TO STDOUT (FORMAT binary)").arg(select),
              [&](const char* data, int bytes) { reader.Take(data, bytes); });
  reader.Finish();
}

void TPostgresTable::ReadMatching(const QString& column, const QVariant& value, TCellSink& sink) {
  // The column's name is part of the key, because it is written into the statement's text and only
  // the value is a parameter.
  const QString& sql = Sql(reads_, QByteArrayLiteral("matching:") + column.toUtf8(), [&] {
    QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1").arg(selectList_, target_, TPgDatabase::Quoted(column));
    if (!info_.key.isEmpty()) select += QStringLiteral(" ORDER BY ") + TPgDatabase::Quoted(info_.key);
    return select;
  });
  const TPgResult result = db_.ExecPrepared(sql, {value}, true);
  const int first = info_.key.isEmpty() ? 0 : 1;
  for (int r = 0; r < result.Rows(); ++r) {
    // A table without a key numbers its rows from 1 in the order they arrive; such a number holds
    // for this read only.
    sink.Row(first ? result.Value(r, 0).toLongLong() : r + 1);
    for (int i = 0; i < Columns().size(); ++i) sink.Value(result.Value(r, first + i));
  }
}

bool TPostgresTable::ReadRow(qint64 rowId, QVector<QVariant>& values) {
  RequireKey();  // only a key names one row
  const QString& sql = Sql(reads_, QByteArrayLiteral("row"), [&] {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1").arg(selectList_, target_, TPgDatabase::Quoted(info_.key));
  });
  const TPgResult result = db_.ExecPrepared(sql, {rowId}, true);
  // When the row is gone, `values` stays as the caller gave it.
  if (result.Rows() == 0) return false;
  ReadValues(result, values);
  return true;
}

// Numbers the parameters as Update appends them: new values, key, old values. With shape "-=-="
// and `written` 2, columns 1 and 3 are set from $1 and $2, the key is $3, and their old values are
// $4 and $5. Columns that are not written are not compared, so another user's change to those
// neither blocks this save nor is overwritten by it.
QString TPostgresTable::UpdateSql(const QByteArray& shape, qsizetype written) const {
  QStringList sets, match{TPgDatabase::Quoted(info_.key) + QLatin1Char('=') + Param(int(written) + 1)};
  int matched = int(written) + 2;
  for (int i = 0; i < Columns().size(); ++i) {
    if (shape[i] == kSkipped) continue;
    sets << TPgDatabase::Quoted(Columns()[i].name) + QLatin1Char('=') + Param(int(sets.size()) + 1);
    match << MatchTerm(i, matched++);
  }
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
      .arg(target_, sets.join(QLatin1Char(',')), match.join(QStringLiteral(" AND ")), selectList_);
}

// Tries to store the row and its entry at once, which means composing the entry before the server
// has answered. Gives nothing, with nothing sent, when no history is kept or the stored row cannot
// be known beforehand.
std::optional<TPgResult> TPostgresTable::InsertedInOne(const QByteArray& shape, const QVariantList& params,
                                                       const QVector<QVariant>& values, const QString& token) {
  if (!history_.Keeps()) return std::nullopt;
  // Only the key may be the server's to assign: the entry's values take it from the row.
  const int key = KeyIndex();
  QVector<QVariant> row(Columns().size());
  QByteArray given = shape;
  // Another column left to the server would get a value unknown here.
  for (int i = 0; i < Columns().size(); ++i)
    if (shape[i] == kSkipped && i != key) return std::nullopt;
  if (key >= 0) {
    // The mark stands in even when the caller gave a key. `given` makes StoredOver leave it alone,
    // while the statement itself still follows `shape` and sends the caller's key.
    row[key] = TPgRecordedWrite::KeyMark();
    given[key] = kSkipped;
  }
  const std::optional<QVector<QVariant>> after = StoredOver(row, values, given);
  if (!after) return std::nullopt;
  // The 0 is never stored as the entry's key: the statement takes that from the written row.
  TChangeRecord entry = MakeChangeRecord(history_, info_.name, Columns(), 0, TChangeKind::Added, {}, *after, account_);
  entry.token = token;
  return RecordedInOne(inserts_, shape, [&] { return InsertSql(shape); }, params, entry, true, token);
}

// Stores a new row, fills `values` with what the server made of it and returns its key. With a
// history kept, each insert carries a token in its entry, by which a later call can tell whether a
// save with an unknown outcome got through.
qint64 TPostgresTable::Insert(QVector<QVariant>& values) {
  RequireKey();
  QByteArray shape(Columns().size(), kWritten);
  QVariantList params;
  for (int i = 0; i < Columns().size(); ++i) {
    // A column the server assigns is left out only while it has no value; one given by the caller
    // is written like the others.
    if (Columns()[i].autoIncrement && !values[i].isValid()) shape[i] = kSkipped;
    else params << values[i];
  }
  const QString& sql = InsertSql(shape);
  // An insert whose commit's outcome was lost is not stored twice: the row its token marks
  // is taken when it was stored, or the insert is saved once, under the same token.
  const QString token = pendingToken_.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : pendingToken_;
  const bool uncertain = !pendingToken_.isEmpty();
  if (uncertain) {
    if (const std::optional<qint64> stored = StoredUnder(token)) {
      pendingToken_.clear();
      ReadRow(*stored, values);
      TellStoreNotice(Worded("The connection to the PostgreSQL server was lost while the record was being saved. It had "
                             "been stored (key %1): the stored record is shown, and nothing was saved twice",
                             "Связь с сервером PostgreSQL прервалась во время записи. Запись успела сохраниться "
                             "(ключ %1): показана сохранённая запись, дважды ничего не записано")
                          .arg(*stored));
      return *stored;
    }
  }
  qint64 rowId = 0;
  // Replaces the caller's values with the stored ones, so that assigned keys and anything the
  // server changed on the way in are seen.
  const auto take = [&](const TPgResult& result) {
    ReadValues(result, values);
    rowId = result.Value(0, 0).toLongLong();
  };
  if (std::optional<TPgResult> result = InsertedInOne(shape, params, values, token)) {
    take(*result);
  } else {
    // The entry is made from `values` and `rowId` after `take` has filled them, so here it records
    // the server's own answer and needs no prediction.
    Recorded([&] { take(db_.ExecPrepared(sql, params, true)); },
             [&] { return MakeChangeRecord(history_, info_.name, Columns(), rowId, TChangeKind::Added, {}, values, account_); },
             history_.Keeps() ? token : QString());
  }
  // Reached only after a successful save; if this attempt fails too, the token stays for the next
  // one.
  pendingToken_.clear();
  if (uncertain)
    TellStoreNotice(Worded("The connection to the PostgreSQL server was lost while the record was being saved. It had "
                           "not been stored: it is saved now, once (key %1)",
                           "Связь с сервером PostgreSQL прервалась во время записи. Запись не успела сохраниться: "
                           "теперь она сохранена один раз (ключ %1)")
                        .arg(rowId));
  return rowId;
}

const QString& TPostgresTable::InsertSql(const QByteArray& shape) {
  return Sql(inserts_, shape, [&] {
    QStringList names, marks;
    for (int i = 0; i < Columns().size(); ++i) {
      // The marks count only written columns: shape "-==" gives columns 1 and 2 the marks $1 and
      // $2, the order in which Insert collects its parameters.
      if (shape[i] == kSkipped) continue;
      names << TPgDatabase::Quoted(Columns()[i].name);
      marks << Param(int(marks.size()) + 1);
    }
    // SQL has no empty column list, so a row with nothing to write needs DEFAULT VALUES.
    const QString into = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target_)
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(target_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    return into + QStringLiteral(" RETURNING ") + selectList_;
  });
}

// The key was handed out by the key's sequence when the row was first stored, so the
// sequence is past it and never hands it out again.
void TPostgresTable::InsertRestored(QVector<QVariant>& values) {
  RequireKey();
  qsizetype key = 0;
  while (key < Columns().size() && Columns()[key].name != info_.key) ++key;
  if (key == Columns().size() || values[key].isNull())
    throw EDatabaseError(Worded("A record of %1 is restored only with its key", "Запись таблицы %1 восстанавливается только со своим ключом")
                             .arg(info_.name));
  const qint64 rowId = values[key].toLongLong();
  // Read into a row of its own, so that finding the key taken leaves the caller's values
  // untouched.
  QVector<QVariant> stored(Columns().size());
  if (ReadRow(rowId, stored)) ThrowKeyTaken(info_.name, rowId);
  const QVariantList params(values.begin(), values.end());
  // Every column is written, the key included, where Insert would leave a key without a value to
  // the server. No token is passed.
  Recorded([&] { ReadValues(db_.ExecPrepared(InsertSql(QByteArray(Columns().size(), kWritten)), params, true), values); },
           [&] { return MakeChangeRecord(history_, info_.name, Columns(), rowId, TChangeKind::Restored, {}, values, account_); });
}

// Writes only the columns whose value differs from `original`, and only while the row still holds
// the old values of those columns. `values` ends up as the whole row the server now holds,
// including what others changed in the remaining columns.
void TPostgresTable::Update(qint64 rowId, const QVector<QVariant>& original, QVector<QVariant>& values) {
  RequireKey();
  QByteArray shape(Columns().size(), kSkipped);
  QVariantList params;
  for (int i = 0; i < Columns().size(); ++i) {
    // Columns the server assigns are never updated, even when the caller changed their value.
    if (Columns()[i].autoIncrement || SameStoredValue(original[i], values[i])) continue;
    shape[i] = kWritten;
    params << values[i];
  }
  if (params.isEmpty()) {
    // With no column of its own to compare, the save must not take another's change for
    // the user's: the row must still be as read.
    QVariantList asRead{rowId};
    for (const QVariant& v : original) asRead << v;
    const QString& still = Sql(reads_, QByteArrayLiteral("still"), [&] {
      return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selectList_, target_, WholeRowMatch());
    });
    const TPgResult result = db_.ExecPrepared(still, asRead, true);
    // No row means that it was deleted or that a column no longer holds what was read.
    if (result.Rows() != 1) ThrowRowChanged();
    ReadValues(result, values);
    return;
  }
  const qsizetype written = params.size();
  // The order UpdateSql numbers by: new values first, then the key, then the old values of the
  // same columns.
  params << rowId;
  for (int i = 0; i < Columns().size(); ++i)
    if (shape[i] != kSkipped) params << original[i];
  if (history_.Keeps()) {
    if (const std::optional<QVector<QVariant>> after = StoredOver(original, values, shape)) {
      const TChangeRecord entry =
          MakeChangeRecord(history_, info_.name, Columns(), rowId, TChangeKind::Changed, original, *after, account_);
      if (const std::optional<TPgResult> result =
              RecordedInOne(updates_, shape, [&] { return UpdateSql(shape, written); }, params, entry, false)) {
        // The entry is inserted once for each returned row, so a write that matched nothing has
        // left no entry behind either.
        if (result->Rows() != 1) ThrowRowChanged();
        ReadValues(*result, values);
        return;
      }
    }
  }
  const QString& sql = Sql(updates_, shape, [&] { return UpdateSql(shape, written); });
  Recorded(
      [&] {
        const TPgResult result = db_.ExecPrepared(sql, params, true);
        // Thrown inside Recorded, before the entry is made, so the transaction is rolled back.
        if (result.Rows() != 1) ThrowRowChanged();
        ReadValues(result, values);
      },
      [&] {
        return MakeChangeRecord(history_, info_.name, Columns(), rowId, TChangeKind::Changed, original,
                                WrittenOver(original, values, shape), account_);
      });
}

// Compares every column, not just the key, so a row someone changed after it was read is not
// deleted.
void TPostgresTable::Delete(qint64 rowId, const QVector<QVariant>& original) {
  RequireKey();
  QVariantList params{rowId};
  for (const QVariant& v : original) params << v;
  if (history_.Keeps()) {
    const TChangeRecord entry = MakeChangeRecord(history_, info_.name, Columns(), rowId, TChangeKind::Deleted, original, {}, account_);
    // Needs RETURNING, as the entry is inserted from the rows the write returns; the plain delete
    // further down counts the affected rows instead.
    const auto write = [&] { return QStringLiteral("DELETE FROM %1 WHERE %2 RETURNING %3").arg(target_, WholeRowMatch(), selectList_); };
    if (const std::optional<TPgResult> result = RecordedInOne(reads_, QByteArrayLiteral("delete"), write, params, entry, false)) {
      if (result->Rows() != 1) ThrowRowChanged();
      return;
    }
  }
  const QString& sql = Sql(reads_, QByteArrayLiteral("delete"),
                           [&] { return QStringLiteral("DELETE FROM %1 WHERE %2").arg(target_, WholeRowMatch()); });
  // Without a matching row this throws before the entry is inserted, so the history does not show
  // a deletion that did not happen.
  Recorded([&] { if (db_.ExecPrepared(sql, params).Affected() != 1) ThrowRowChanged(); },
           [&] { return MakeChangeRecord(history_, info_.name, Columns(), rowId, TChangeKind::Deleted, original, {}, account_); });
}
