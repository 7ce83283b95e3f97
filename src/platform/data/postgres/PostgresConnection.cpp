/*
 * Connects the store to one PostgreSQL database and hands out its tables. Resolve asks the
 * catalogue about a table, and KeepsHistory asks whether a table of changes exists; both keep the
 * answer for the life of the connection, so a later change of the schema is not noticed. Every
 * table opened here works on the one connection db_, and so inside whatever transaction is open on
 * it.
 */
#include "PostgresConnection.h"

#include "PgValues.h"
#include "Wording.h"

using namespace pgtype;

namespace {
// The table named `table` (case-insensitively, its own spelling first) and its columns in
// table order: name, declared type, type number, assigned by the server, the table's key;
// and the server's estimate of its rows (negative when it has none).
const char* const kColumnsSql = R"sql(
WITH t AS (
  SELECT c.oid, c.relname, c.reltuples FROM pg_class c
  WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND pg_table_is_visible(c.oid) AND lower(c.relname) = lower($1)
  ORDER BY c.relname = $1 DESC LIMIT 1)
SELECT t.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.atttypid::int8,
       a.attidentity <> '' OR coalesce(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false),
       EXISTS (SELECT 1 FROM pg_index i
               WHERE i.indrelid = t.oid AND i.indisprimary AND i.indnatts = 1 AND i.indkey[0] = a.attnum),
       t.reltuples::int8
FROM t JOIN pg_attribute a ON a.attrelid = t.oid
LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
WHERE a.attnum > 0 AND NOT a.attisdropped
ORDER BY a.attnum
)sql";

// The role this session logged in as, and whether the table of changes $1 is there.
const char* const kHistorySql = R"sql(
SELECT session_user::text, EXISTS (SELECT 1 FROM pg_class c
                                   WHERE c.relkind IN ('r', 'p') AND pg_table_is_visible(c.oid) AND c.relname = $1)
)sql";
}  // namespace

TPostgresConnection::TPostgresConnection(const TPgLogin& login) : db_(login) {}

bool TPostgresConnection::ReadOnly() const { return db_.ReadOnly(); }

// The answer is kept under the spelling asked for, so two spellings of one table cost two queries.
// The reference points into tables_ and may not outlive the next insertion there. A table that is
// not found throws before anything is kept, so it is looked up again next time.
const TPgTableInfo& TPostgresConnection::Resolve(const QString& table) {
  const auto known = tables_.constFind(table);
  if (known != tables_.constEnd()) return *known;
  const TPgResult result = db_.Exec(QString::fromUtf8(kColumnsSql), {table});
  if (result.Rows() == 0)
    throw EDatabaseError(Worded("Table '%1' not found in the database '%2' of the PostgreSQL server '%3'",
                                "Таблица «%1» не найдена в базе данных «%2» сервера PostgreSQL «%3»")
                             .arg(table, db_.Database(), db_.Server()));
  TPgTableInfo t;
  t.name = result.Value(0, 0).toString();
  t.estimatedRows = result.Value(0, 6).toLongLong();
  for (int r = 0; r < result.Rows(); ++r) {
    const QString name = result.Value(r, 1).toString();
    const Oid type = result.Value(r, 3).toUInt();
    // The query runs without binary results, so a boolean arrives as the text "t" or "f".
    t.columns.push_back({name, result.Value(r, 2).toString(), result.Value(r, 4).toString() == QLatin1String("t")});
    t.types.insert(name, type);
    // A one-column primary key of another type, a uuid for instance, leaves `key` empty, and
    // TPostgresTable then refuses to write.
    if (result.Value(r, 5).toString() == QLatin1String("t") && (type == kInt2 || type == kInt4 || type == kInt8))
      t.key = name;
  }
  return *tables_.insert(table, std::move(t));
}

QVector<TStoreColumn> TPostgresConnection::Columns(const QString& table) { return Resolve(table).columns; }

std::unique_ptr<TStoreTable> TPostgresConnection::OpenTable(const QString& table, const QVector<TStoreColumn>& columns,
                                                            const TChangeHistory& history) {
  auto opened = std::make_unique<TPostgresTable>(db_, Resolve(table), columns);
  // KeepsHistory must run before RecordInto, as it is what fills account_.
  if (history.Keeps() && !ReadOnly() && KeepsHistory(history.table)) opened->RecordInto(history, account_);
  return opened;
}

// One transaction spans all the rows: those the tables begin inside join it, so a row that fails
// undoes the rows before it.
void TPostgresConnection::InsertRestored(const QVector<TRestoredRow>& rows) {
  TPgTransaction transaction(db_);
  for (const TRestoredRow& row : rows) {
    TPostgresTable table(db_, Resolve(row.table), row.columns);
    if (row.history.Keeps() && KeepsHistory(row.history.table)) table.RecordInto(row.history, account_);
    // A copy, because the table's InsertRestored overwrites the values with what the server
    // stored.
    QVector<QVariant> values = row.values;
    table.InsertRestored(values);
  }
  transaction.Commit();
}

// The name is matched exactly here, case included, unlike the lookup in Resolve.
bool TPostgresConnection::KeepsHistory(const QString& table) {
  const auto known = historyTables_.constFind(table);
  if (known != historyTables_.constEnd()) return *known;
  const TPgResult result = db_.Exec(QString::fromUtf8(kHistorySql), {table});
  account_ = result.Value(0, 0).toString();
  return *historyTables_.insert(table, result.Value(0, 1).toString() == QLatin1String("t"));
}
