/*
 * Builds the card index in a PostgreSQL database and gives its clerks their rights through one
 * group role per database. CreatePostgresCardIndex makes the tables first, then makes sure the
 * role's name is free, then calls GrantClerkRights, all in one transaction. Roles belong to the
 * whole server, not to one database, which is why the role's name is derived from the database's
 * name.
 */
#include "PostgresSchema.h"

#include "Exceptions.h"
#include "PgDatabase.h"
#include "TableDdl.h"
#include "TableDefinitions.h"

#include <QCryptographicHash>

namespace {
const QString kPrefix = QStringLiteral("normfond_clerk_");
// The prefix of a role whose database name was cut: the plain prefix's last character
// replaced, so a cut name never equals a whole one.
const QString kCutPrefix = QStringLiteral("normfond_clerk~");
// Hex digits of the digest that tell apart database names cut to the same beginning.
constexpr int kDigestDigits = 16;

// The first bytes of `text`, at most `bytes` of them, never splitting a character.
QByteArray Beginning(const QString& text, int bytes) {
  QByteArray beginning;
  for (const QChar* c = text.constBegin(); c != text.constEnd(); ++c) {
    // A surrogate pair is encoded as one character; its halves apart would not give valid UTF-8.
    const int width = c->isHighSurrogate() && c + 1 != text.constEnd() ? 2 : 1;
    const QByteArray next = QStringView(c, width).toUtf8();
    if (beginning.size() + next.size() > bytes) break;
    beginning += next;
    c += width - 1;
  }
  return beginning;
}

QString Grant(const QString& rights, const QStringList& tables, const QString& role) {
  return QStringLiteral("GRANT %1 ON %2 TO %3;\n").arg(rights, tables.join(QStringLiteral(", ")), role);
}
}  // namespace

QString PostgresClerkRole(const QString& database) {
  const QByteArray name = database.toUtf8();
  // The prefix takes 15 of the 63 bytes, so database names of up to 48 bytes are kept whole.
  if (kPrefix.size() + name.size() <= kPostgresNameBytes) return kPrefix + database;
  const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(kDigestDigits);
  // Leaves 63 - 15 - 16 - 1 = 31 bytes for the start of the name. Cyrillic letters take two bytes
  // each, so 15 of them fit.
  const int room = kPostgresNameBytes - int(kCutPrefix.size()) - kDigestDigits - 1;
  return kCutPrefix + QString::fromLatin1(digest) + QLatin1Char('~') + QString::fromUtf8(Beginning(database, room));
}

QString SharedClerkRole() { return QStringLiteral("normfond_clerk"); }

bool PostgresRoleExists(TPgDatabase& db, const QString& role) {
  return db.Value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"), {role}).toInt() > 0;
}

void GrantClerkRights(TPgDatabase& db) {
  const QString role = TPgDatabase::Quoted(PostgresClerkRole(db.Database()));
  const QString database = TPgDatabase::Quoted(db.Database());
  QString sql;
  // The lookup needs the bare name, while the statements need the quoted one.
  if (!PostgresRoleExists(db, PostgresClerkRole(db.Database()))) sql += QStringLiteral("CREATE ROLE %1 NOLOGIN;\n").arg(role);
  // PostgreSQL lets PUBLIC connect by default, so without the REVOKE the grant would restrict
  // nobody.
  sql += QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC;\nGRANT CONNECT ON DATABASE %1 TO %2;\n").arg(database, role);
  sql += QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2;\n")
             .arg(TPgDatabase::Quoted(db.Value(QStringLiteral("SELECT current_schema()")).toString()), role);
  QStringList written, read;
  for (const TableDefinition& definition : TableDefinitions())
    (definition.declaresFields ? written : read) << TPgDatabase::Quoted(definition.name);
  sql += Grant(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), written, role) + Grant(QStringLiteral("SELECT"), read, role);
  // The clerks add entries to the table of changes and read them; none may alter what was recorded.
  if (HasPostgresTable(db, HistoryTableDefinition().name))
    sql += Grant(QStringLiteral("SELECT, INSERT"), {TPgDatabase::Quoted(HistoryTableDefinition().name)}, role);
  db.ExecScript(sql);
}

bool HasPostgresTable(TPgDatabase& db, const QString& table) {
  // Counts ordinary and partitioned tables that the search path finds without a schema name.
  return db.Value(QStringLiteral("SELECT count(*) FROM pg_class c WHERE c.relkind IN ('r', 'p') AND "
                                 "pg_table_is_visible(c.oid) AND c.relname = $1"),
                  {table})
             .toInt() > 0;
}

bool AddPostgresHistoryTable(TPgDatabase& db) {
  TPgTransaction transaction(db);
  // Returning here leaves the transaction uncommitted, with nothing changed in it.
  if (HasPostgresTable(db, HistoryTableDefinition().name)) return false;
  db.ExecScript(CreateTablesSql({HistoryTableDefinition()}, TSqlDialect::Postgres));
  transaction.Commit();
  return true;
}

void CreatePostgresCardIndex(TPgDatabase& db) {
  try {
    TPgTransaction transaction(db);
    db.ExecScript(CreateTablesSql(CardIndexSchema(), TSqlDialect::Postgres));
    const QString role = PostgresClerkRole(db.Database());
    // GrantClerkRights would accept an existing role and so give its members this card index; a
    // new card index refuses it instead.
    if (PostgresRoleExists(db, role))
      throw EDatabaseError(QStringLiteral("a role named %1 exists already; a card index's clerks' role is its own: drop "
                                          "that role or give the database another name")
                               .arg(role));
    // Comes after the tables, because rights can only be granted on tables that exist.
    GrantClerkRights(db);
    transaction.Commit();
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(QStringLiteral("Cannot create the card index in the database '%1': %2").arg(db.Database(), e.Message()));
  }
}
