#include "ServerCommands.h"

#include "CopyCommand.h"
#include "DemoData.h"
#include "PasswordPrompt.h"
#include "PostgresConnection.h"
#include "PostgresSchema.h"
#include "Schema.h"
#include "ServerWriter.h"
#include "Sodium.h"
#include "SqliteConnection.h"
#include "TableDefinitions.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {
const QString kPrefix = QStringLiteral("postgres:");

bool RoleExists(TPgDatabase& db, const QString& name) {
  return db.Value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"), {name}).toInt() > 0;
}

// The password clause of a role, from a new password read for it and wiped at once.
QString PasswordClause(TPgDatabase& db, const QString& role, bool fromStdin) {
  QString password = ReadNewPassword(role, fromStdin);
  const QString verifier = db.PasswordVerifier(role, password);
  WipeText(password);
  return QStringLiteral(" PASSWORD ") + db.Literal(verifier);
}

void RefuseExistingRole(TPgDatabase& db, const QString& name) {
  if (RoleExists(db, name)) throw Exception(QStringLiteral("the account '%1' already exists").arg(name));
}

void AddClerk(TPgDatabase& db, const QString& name, const QString& passwordClause) {
  db.ExecScript(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(TPgDatabase::Quoted(name), PostgresClerkRole()) +
                passwordClause);
}

QStringList ClerkNames(TPgDatabase& db) {
  const TPgResult result = db.Exec(QStringLiteral("SELECT r.rolname FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.member "
                                                  "JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname = $1 ORDER BY 1"),
                                   {PostgresClerkRole()});
  QStringList names;
  for (int r = 0; r < result.Rows(); ++r) names << result.Value(r, 0).toString();
  return names;
}

// Refuses an account that is not among the clerks: user passwd and remove never touch another role.
void RequireClerk(TPgDatabase& db, const AdminArguments& a) {
  if (!ClerkNames(db).contains(a.account))
    throw Exception(QStringLiteral("there is no account '%1' among the clerks of %2").arg(a.account, TargetName(a.dir)));
}

// The declared fields of `table` that the server's columns lack or hold in another kind.
QStringList FieldProblems(const TableDefinition& table, const QVector<TStoreColumn>& columns) {
  QStringList problems;
  for (const FieldDefinition& field : table.fields) {
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const TStoreColumn& c) {
      return c.name.compare(field.name, Qt::CaseInsensitive) == 0;
    });
    if (column == columns.end())
      problems << QStringLiteral("%1: Field '%2' not found").arg(table.name, field.name);
    else if (!ColumnKindMatches(field.type, column->declaredType, column->autoIncrement))
      problems << QStringLiteral("%1: Type mismatch for field '%2', expecting: %3 actual: %4")
                      .arg(table.name, field.name, FieldTypeName(field.type),
                           ColumnKindName(column->declaredType, column->autoIncrement));
  }
  return problems;
}

// The rights a clerk needs on `table` that the clerks' group role lacks.
QStringList RightProblems(TPgDatabase& db, const TableDefinition& table) {
  QStringList needed{QStringLiteral("SELECT")};
  if (table.declaresFields) needed << QStringLiteral("INSERT") << QStringLiteral("UPDATE") << QStringLiteral("DELETE");
  QStringList lacking;
  for (const QString& right : needed)
    if (db.Value(QStringLiteral("SELECT has_table_privilege($1, $2, $3)"),
                 {PostgresClerkRole(), TPgDatabase::Quoted(table.name), right})
            .toString() != QLatin1String("t"))
      lacking << right;
  if (lacking.isEmpty()) return {};
  return {QStringLiteral("%1: the clerks' role %2 lacks %3").arg(table.name, PostgresClerkRole(), lacking.join(QLatin1Char(',')))};
}

// Makes the card index and, with --user, its first account; then `fill` writes into it. Roles
// are made in transactions too: a failure leaves neither tables nor account nor rows.
void MakeCardIndex(TPgDatabase& db, const AdminArguments& a, const std::function<void()>& fill) {
  QString passwordClause;
  if (!a.initUser.isEmpty()) {
    RefuseExistingRole(db, a.initUser);
    passwordClause = PasswordClause(db, a.initUser, a.passwordStdin);
  }
  TPgTransaction transaction(db);
  CreatePostgresCardIndex(db);
  if (!a.initUser.isEmpty()) AddClerk(db, a.initUser, passwordClause);
  if (fill) fill();
  transaction.Commit();
}
}  // namespace

bool NamesServer(const QString& target) { return target.startsWith(kPrefix); }

QString TargetName(const QString& target) {
  return NamesServer(target) ? TPgDatabase::DataSourceName(target.mid(kPrefix.size())) : target;
}

TPgLogin ServerLogin(const QString& target) { return {target.mid(kPrefix.size()), {}, {}}; }

void RefuseOnServer(const QString& command) {
  throw Exception(QStringLiteral("'%1' works on a folder: a card index on a PostgreSQL server is saved and restored by "
                                 "the server's own tools (pg_dump, pg_restore), or copied to and from a folder with "
                                 "'normfond-admin copy'")
                      .arg(command));
}

int InitOnServer(const AdminArguments& a, const TPrintLine& print) {
  TPgDatabase db(ServerLogin(a.dir));
  MakeCardIndex(db, a, {});
  print(a.initUser.isEmpty()
            ? QStringLiteral("Created the card index in %1; add the clerks' accounts with 'normfond-admin user add'.").arg(TargetName(a.dir))
            : QStringLiteral("Created the card index in %1 with the account '%2'.").arg(TargetName(a.dir), a.initUser));
  return 0;
}

int ListClerksOnServer(const AdminArguments& a, const TPrintLine& print) {
  TPgDatabase db(ServerLogin(a.dir));
  for (const QString& name : ClerkNames(db)) print(name);
  return 0;
}

int AddClerkOnServer(const AdminArguments& a, const TPrintLine& print) {
  TPgDatabase db(ServerLogin(a.dir));
  RefuseExistingRole(db, a.account);
  AddClerk(db, a.account, PasswordClause(db, a.account, a.passwordStdin));
  print(QStringLiteral("Added the account '%1'.").arg(a.account));
  return 0;
}

int SetClerkPasswordOnServer(const AdminArguments& a, const TPrintLine& print) {
  TPgDatabase db(ServerLogin(a.dir));
  RequireClerk(db, a);
  db.ExecScript(QStringLiteral("ALTER ROLE %1").arg(TPgDatabase::Quoted(a.account)) +
                PasswordClause(db, a.account, a.passwordStdin));
  print(QStringLiteral("Changed the password of '%1'.").arg(a.account));
  return 0;
}

int RemoveClerkOnServer(const AdminArguments& a, const TPrintLine& print) {
  TPgDatabase db(ServerLogin(a.dir));
  RequireClerk(db, a);
  db.ExecScript(QStringLiteral("DROP ROLE %1").arg(TPgDatabase::Quoted(a.account)));
  print(QStringLiteral("Removed the account '%1'.").arg(a.account));
  return 0;
}

int CheckOnServer(const AdminArguments& a, const TPrintLine& print) {
  QStringList problems;
  try {
    TPostgresConnection tables(ServerLogin(a.dir));
    TPgDatabase db(ServerLogin(a.dir));
    const bool clerksExist = RoleExists(db, PostgresClerkRole());
    if (!clerksExist) problems << QStringLiteral("The clerks' role %1 does not exist: no clerk can work").arg(PostgresClerkRole());
    for (const TableDefinition& table : TableDefinitions()) {
      try {
        problems += FieldProblems(table, tables.Columns(table.name));
        if (clerksExist) problems += RightProblems(db, table);
      } catch (const EDatabaseError& e) {
        problems << e.Message();
      }
    }
  } catch (const Exception& e) {
    problems << e.Message();
  }
  for (const QString& problem : problems) print(problem);
  if (!problems.isEmpty()) return 1;
  print(QStringLiteral("OK"));
  return 0;
}

int ImportOnServer(const AdminArguments& a, const TPrintLine& print) {
  const TJetImport import = ReadOldCardIndex(a, print);
  TPgDatabase db(ServerLogin(a.dir));
  QVector<TImportCount> counts;
  MakeCardIndex(db, a, [&] { counts = WriteImportOnServer(db, import.Tables()); });
  PrintCounts(counts, print);
  print(QStringLiteral("Imported %1 into %2.").arg(a.oldDatabase, TargetName(a.dir)));
  return 0;
}

int DemoOnServer(const AdminArguments& a, const TPrintLine& print) {
  TPgDatabase db(ServerLogin(a.dir));
  // The demonstration cards are made in a card index of their own, then written whole.
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw Exception(QStringLiteral("cannot make a temporary folder for the demonstration cards"));
  const QString path = scratch.filePath(QStringLiteral("demo.dat"));
  CreateDatabase(path);
  FillDemo(path);
  TSqliteConnection demo(path, DatabaseAccess(path, false));
  WriteImportOnServer(db, ReadCardIndex(demo, [](const QString&, const QString&) { return true; }));
  print(QStringLiteral("Filled %1 with demonstration cards.").arg(TargetName(a.dir)));
  return 0;
}
