#include "PostgresConnection.h"

#include "PgCopyReader.h"
#include "PgValues.h"
#include "Wording.h"

#include <QStringList>

namespace {
// Type numbers of the integer types a key may have, and of the timestamps the server
// keeps to the microsecond.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kTimestamp = 1114, kTimestampTz = 1184;

// The table named `table` (case-insensitively, its own spelling first) and its columns in
// table order: name, declared type, type number, assigned by the server, the table's key.
const char* const kColumnsSql = R"sql(
WITH t AS (
  SELECT c.oid, c.relname FROM pg_class c
  WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND pg_table_is_visible(c.oid) AND lower(c.relname) = lower($1)
  ORDER BY c.relname = $1 DESC LIMIT 1)
SELECT t.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.atttypid::int8,
       a.attidentity <> '' OR coalesce(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false),
       EXISTS (SELECT 1 FROM pg_index i
               WHERE i.indrelid = t.oid AND i.indisprimary AND i.indnatts = 1 AND i.indkey[0] = a.attnum)
FROM t JOIN pg_attribute a ON a.attrelid = t.oid
LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
WHERE a.attnum > 0 AND NOT a.attisdropped
ORDER BY a.attnum
)sql";

QString Param(int n) { return QStringLiteral("$%1").arg(n); }

bool SameValue(const QVariant& a, const QVariant& b) {
  if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
  return a == b;
}
}  // namespace

TPostgresConnection::TPostgresConnection(const TPgLogin& login) : db_(login) {}

bool TPostgresConnection::ReadOnly() const { return db_.ReadOnly(); }

const TPostgresConnection::Table& TPostgresConnection::Resolve(const QString& table) {
  const auto known = tables_.constFind(table);
  if (known != tables_.constEnd()) return *known;
  const TPgResult result = db_.Exec(QString::fromUtf8(kColumnsSql), {table});
  if (result.Rows() == 0)
    throw EDatabaseError(Worded("Table '%1' not found in the database '%2' of the PostgreSQL server '%3'",
                                "Таблица «%1» не найдена в базе данных «%2» сервера PostgreSQL «%3»")
                             .arg(table, db_.Database(), db_.Server()));
  Table t;
  t.name = result.Value(0, 0).toString();
  for (int r = 0; r < result.Rows(); ++r) {
    const QString name = result.Value(r, 1).toString();
    const Oid type = result.Value(r, 3).toUInt();
    t.columns.push_back({name, result.Value(r, 2).toString(), result.Value(r, 4).toString() == QLatin1String("t")});
    t.types.insert(name, type);
    if (result.Value(r, 5).toString() == QLatin1String("t") && (type == kInt2 || type == kInt4 || type == kInt8))
      t.key = name;
  }
  return *tables_.insert(table, std::move(t));
}

const TPostgresConnection::Table& TPostgresConnection::Writable(const QString& table) {
  const Table& t = Resolve(table);
  if (t.key.isEmpty())
    throw EDatabaseError(Worded("The table '%1' has no key of one integer column, so its rows cannot be written",
                                "У таблицы «%1» нет ключа из одного целочисленного столбца, поэтому её строки не записать").arg(t.name));
  return t;
}

QVector<TStoreColumn> TPostgresConnection::Columns(const QString& table) { return Resolve(table).columns; }

qint64 TPostgresConnection::RowCount(const QString& table) {
  return db_.Value(QStringLiteral("SELECT count(*) FROM %1").arg(TPgDatabase::Quoted(Resolve(table).name))).toLongLong();
}

// The key (when the table has one) and then `columns`; a column the store does not read in
// binary form comes as its text.
QString TPostgresConnection::SelectList(const Table& t, const QVector<TStoreColumn>& columns) const {
  QStringList names;
  if (!t.key.isEmpty()) names << TPgDatabase::Quoted(t.key);
  for (const TStoreColumn& c : columns) {
    const QString name = TPgDatabase::Quoted(c.name);
    names << (PgReadsBinary(t.types.value(c.name)) ? name : name + QStringLiteral("::text"));
  }
  return names.join(QLatin1Char(','));
}

// The row's key and every value as read, from parameter `firstParam` on: a row changed
// meanwhile matches no longer. Timestamps compare to the millisecond the store reads, and
// values of the types read as text compare as text.
QString TPostgresConnection::MatchSql(const Table& t, const QVector<TStoreColumn>& columns, int firstParam) const {
  QStringList terms{TPgDatabase::Quoted(t.key) + QLatin1Char('=') + Param(firstParam)};
  for (int i = 0; i < columns.size(); ++i) {
    const QString name = TPgDatabase::Quoted(columns[i].name);
    const QString param = Param(firstParam + 1 + i);
    const Oid type = t.types.value(columns[i].name);
    if (type == kTimestamp || type == kTimestampTz)
      terms << QStringLiteral("date_trunc('milliseconds', %1) IS NOT DISTINCT FROM %2").arg(name, param);
    else if (!PgReadsBinary(type))
      terms << QStringLiteral("%1::text IS NOT DISTINCT FROM %2::text").arg(name, param);
    else
      terms << QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(name, param);
  }
  return terms.join(QStringLiteral(" AND "));
}

void TPostgresConnection::ReadAll(const QString& table, const QVector<TStoreColumn>& columns,
                                  const std::function<void(qint64, QVector<QVariant>&)>& row) {
  const Table& t = Resolve(table);
  QString select = QStringLiteral("SELECT %1 FROM %2").arg(SelectList(t, columns), TPgDatabase::Quoted(t.name));
  if (!t.key.isEmpty()) select += QStringLiteral(" ORDER BY ") + TPgDatabase::Quoted(t.key);
  // The fields as SelectList sends them: the key first, a column not read in binary form as text.
  QVector<Oid> types;
  if (!t.key.isEmpty()) types << t.types.value(t.key);
  for (const TStoreColumn& c : columns) types << (PgReadsBinary(t.types.value(c.name)) ? t.types.value(c.name) : kText);
  const int first = t.key.isEmpty() ? 0 : 1;
  QVector<QVariant> values(columns.size());
  qint64 ordinal = 0;
  TPgCopyReader reader(types, [&](QVector<QVariant>& fields) {
    for (int i = 0; i < columns.size(); ++i) values[i] = std::move(fields[first + i]);
    row(first ? fields[0].toLongLong() : ++ordinal, values);
  });
  // COPY streams the rows, so they are read while the server still sends the rest.
  db_.CopyOut(QStringLiteral("COPY (%1) TO STDOUT (FORMAT binary)").arg(select),
              [&](const char* data, int bytes) { reader.Take(data, bytes); });
  reader.Finish();
}

qint64 TPostgresConnection::Insert(const QString& table, const QVector<TStoreColumn>& columns, QVector<QVariant>& values) {
  const Table& t = Writable(table);
  QStringList names, marks;
  QVariantList params;
  for (int i = 0; i < columns.size(); ++i) {
    if (columns[i].autoIncrement && !values[i].isValid()) continue;
    names << TPgDatabase::Quoted(columns[i].name);
    params << values[i];
    marks << Param(int(params.size()));
  }
  const QString target = TPgDatabase::Quoted(t.name);
  const QString insert = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target)
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(target, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  const TPgResult result = db_.Exec(insert + QStringLiteral(" RETURNING ") + SelectList(t, columns), params, true);
  for (int i = 0; i < columns.size(); ++i) values[i] = result.Value(0, 1 + i);
  return result.Value(0, 0).toLongLong();
}

void TPostgresConnection::Update(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                                 const QVector<QVariant>& original, const QVector<QVariant>& values) {
  const Table& t = Writable(table);
  QStringList sets;
  QVariantList params;
  for (int i = 0; i < columns.size(); ++i) {
    if (columns[i].autoIncrement || SameValue(values[i], original[i])) continue;
    params << values[i];
    sets << TPgDatabase::Quoted(columns[i].name) + QLatin1Char('=') + Param(int(params.size()));
  }
  const QString match = MatchSql(t, columns, int(params.size()) + 1);
  params << rowId;
  for (const QVariant& v : original) params << v;
  const QString target = TPgDatabase::Quoted(t.name);
  if (sets.isEmpty()) {
    // Nothing to write; the row must still be there as read all the same.
    if (db_.Exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(target, match), params).Rows() != 1) ThrowRowChanged();
    return;
  }
  const TPgResult result =
      db_.Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(target, sets.join(QLatin1Char(',')), match), params);
  if (result.Affected() != 1) ThrowRowChanged();
}

void TPostgresConnection::Delete(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                                 const QVector<QVariant>& original) {
  const Table& t = Writable(table);
  QVariantList params{rowId};
  for (const QVariant& v : original) params << v;
  const TPgResult result = db_.Exec(
      QStringLiteral("DELETE FROM %1 WHERE %2").arg(TPgDatabase::Quoted(t.name), MatchSql(t, columns, 1)), params);
  if (result.Affected() != 1) ThrowRowChanged();
}

bool TPostgresConnection::ReadRow(const QString& table, const QVector<TStoreColumn>& columns, qint64 rowId,
                                  QVector<QVariant>& values) {
  const Table& t = Writable(table);  // only a key names one row
  const TPgResult result = db_.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = $1")
                                        .arg(SelectList(t, columns), TPgDatabase::Quoted(t.name), TPgDatabase::Quoted(t.key)),
                                    {rowId}, true);
  if (result.Rows() == 0) return false;
  for (int i = 0; i < columns.size(); ++i) values[i] = result.Value(0, 1 + i);
  return true;
}
