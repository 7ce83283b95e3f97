#include "PostgresSchema.h"

#include "Exceptions.h"
#include "PgDatabase.h"
#include "TableDdl.h"

namespace {
// The clerks' group role and its rights: to connect and to read and write the card
// index, but only to read the program's own tables.
const char* const kClerkRoleSql = R"sql(
DO $$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'normfond_clerk') THEN
    CREATE ROLE normfond_clerk NOLOGIN;
  END IF;
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO normfond_clerk', current_database());
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO normfond_clerk', current_schema());
END $$;
)sql";

QString Grant(const QString& rights, const QStringList& tables) {
  return QStringLiteral("GRANT %1 ON %2 TO %3;\n").arg(rights, tables.join(QStringLiteral(", ")), PostgresClerkRole());
}

QString ClerkRightsSql() {
  QStringList written, read;
  for (const TableDefinition& definition : TableDefinitions())
    (definition.declaresFields ? written : read) << TPgDatabase::Quoted(definition.name);
  return QString::fromUtf8(kClerkRoleSql) + Grant(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), written) +
         Grant(QStringLiteral("SELECT"), read);
}
}  // namespace

QString PostgresClerkRole() { return QStringLiteral("normfond_clerk"); }

void CreatePostgresCardIndex(TPgDatabase& db) {
  try {
    // One text of statements runs as one transaction.
    db.ExecScript(CreateTablesSql(TableDefinitions(), TSqlDialect::Postgres) + ClerkRightsSql());
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(QStringLiteral("Cannot create the card index in the database '%1': %2").arg(db.Database(), e.Message()));
  }
}
