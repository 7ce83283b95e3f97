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
// Matched with case, so "Postgres:x" counts as a folder. From "postgres:host=db dbname=cards" the
// rest, "host=db dbname=cards", goes to libpq.
const QString kPrefix = QStringLiteral("postgres:");

// Refuses a name the server would cut to 63 bytes: cut, two names could become one role.
void RequireServerName(const QString& name) {
  const qsizetype bytes = name.toUtf8().size();
  if (bytes > kPostgresNameBytes)
    throw Exception(QStringLiteral("the account name '%1' is %2 bytes long; a PostgreSQL server takes names of at most %3 "
                                   "bytes (UTF-8)")
                        .arg(name)
                        .arg(bytes)
                        .arg(kPostgresNameBytes));
}

// The password clause of a role, from a new password read for it and wiped at once.
QString PasswordClause(TPgDatabase& db, const QString& role, bool fromStdin) {
  QString password = ReadNewPassword(role, fromStdin);
  const QString verifier = db.PasswordVerifier(role, password);
  WipeText(password);
  // The clause carries the verifier, so the statement's text does not contain the plain password.
  // The leading space lets callers append it directly to CREATE ROLE or ALTER ROLE.
  return QStringLiteral(" PASSWORD ") + db.Literal(verifier);
}

void RefuseExistingRole(TPgDatabase& db, const QString& name) {
  if (PostgresRoleExists(db, name)) throw Exception(QStringLiteral("the account '%1' already exists").arg(name));
}

// The clerks' role of the card index `a` names, which `db` is connected to; throws when the
// card index has none: one made by an older normfond-admin, whose clerks are still those
// of every card index on the server.
QString ClerkRole(TPgDatabase& db, const AdminArguments& a) {
  const QString role = PostgresClerkRole(db.Database());
  if (!PostgresRoleExists(db, role))
    throw Exception(QStringLiteral("%1 has no clerks' role of its own (%2); a card index made by an older normfond-admin "
                                   "gets one with 'normfond-admin upgrade'")
                        .arg(TargetName(a.dir), role));
  return role;
}

void AddClerk(TPgDatabase& db, const QString& role, const QString& name, const QString& passwordClause) {
  db.ExecScript(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(TPgDatabase::Quoted(name), TPgDatabase::Quoted(role)) +
                passwordClause);
}

// The role names `column` (r: the member, g: the group) of the memberships that `where`
// picks with the parameters `params`, sorted.
QStringList Memberships(TPgDatabase& db, const char* column, const char* where, const QVariantList& params) {
  const TPgResult result = db.Exec(QStringLiteral("SELECT %1.rolname FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.member "
                                                  "JOIN pg_roles g ON g.oid = m.roleid WHERE %2 ORDER BY 1")
                                       .arg(QLatin1String(column), QLatin1String(where)),
                                   params);
  QStringList names;
  for (int r = 0; r < result.Rows(); ++r) names << result.Value(r, 0).toString();
  return names;
}

// The direct members of `role`.
QStringList Members(TPgDatabase& db, const QString& role) { return Memberships(db, "r", "g.rolname = $1", {role}); }

// The roles `member` belongs to directly.
QStringList RolesOf(TPgDatabase& db, const QString& member) { return Memberships(db, "g", "r.rolname = $1", {member}); }

// Refuses an account that is not among the clerks of this card index: user passwd and
// remove never touch another role, nor another card index's clerk.
void RequireClerk(TPgDatabase& db, const QString& role, const AdminArguments& a) {
  if (!Members(db, role).contains(a.account))
    throw Exception(QStringLiteral("there is no account '%1' among the clerks of %2").arg(a.account, TargetName(a.dir)));
}

// Whether the database's own access list lets `role` (an empty name: PUBLIC) connect.
bool MayConnect(TPgDatabase& db, const QString& role) {
  return db.Value(QStringLiteral("SELECT count(*) FROM pg_database d, aclexplode(coalesce(d.datacl, acldefault('d', d.datdba))) a "
                                 "WHERE d.datname = current_database() AND a.privilege_type = 'CONNECT' "
                                 "AND a.grantee = coalesce((SELECT oid FROM pg_roles WHERE rolname = $1), 0)"),
                  {role})
             .toInt() > 0;
}

// The accounts of the shared role that could work with the card index `db` is connected
// to: those that may log in and connect to it. The server keeps no trace of which card
// index a clerk of the shared role worked in, so each of them is taken.
QStringList SharedClerks(TPgDatabase& db) {
  return Memberships(db, "r",
                     "g.rolname = $1 AND r.rolcanlogin AND has_database_privilege(r.oid, current_database(), 'CONNECT')",
                     {SharedClerkRole()});
}

// Takes from the shared role every right it has on the card index `db` is connected to.
void RevokeSharedRights(TPgDatabase& db) {
  const QString shared = TPgDatabase::Quoted(SharedClerkRole());
  QStringList tables;
  for (const TableDefinition& table : TableDefinitions()) tables << TPgDatabase::Quoted(table.name);
  db.ExecScript(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM %2;\nREVOKE ALL ON SCHEMA %3 FROM %2;\nREVOKE ALL ON %4 FROM %2")
                    .arg(TPgDatabase::Quoted(db.Database()), shared,
                         TPgDatabase::Quoted(db.Value(QStringLiteral("SELECT current_schema()")).toString()),
                         tables.join(QStringLiteral(", "))));
}

// The declared fields of `table` that the server's columns lack or hold in another kind.
QStringList FieldProblems(const TableDefinition& table, const QVector<TStoreColumn>& columns) {
  // Columns are matched without regard to case, and a missing one gives a single message, as there
  // is no kind to compare. Columns the definition does not declare are ignored.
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

// The rights a clerk needs on `table` that the clerks' role `role` lacks.
QStringList RightProblems(TPgDatabase& db, const QString& role, const TableDefinition& table) {
  QStringList needed{QStringLiteral("SELECT")};
  if (table.declaresFields) needed << QStringLiteral("INSERT") << QStringLiteral("UPDATE") << QStringLiteral("DELETE");
  QStringList lacking;
  for (const QString& right : needed)
    if (db.Value(QStringLiteral("SELECT has_table_privilege($1, $2, $3)"),
                 {role, TPgDatabase::Quoted(table.name), right})
            .toString() != QLatin1String("t"))
      lacking << right;
  if (lacking.isEmpty()) return {};
  return {QStringLiteral("%1: the clerks' role %2 lacks %3").arg(table.name, role, lacking.join(QLatin1Char(',')))};
}

// Makes the card index and, with --user, its first account; then `fill` writes into it. Roles
// are made in transactions too: a failure leaves neither tables nor account nor rows.
void MakeCardIndex(TPgDatabase& db, const AdminArguments& a, const std::function<void()>& fill) {
  QString passwordClause;
  if (!a.initUser.isEmpty()) {
    RequireServerName(a.initUser);
    RefuseExistingRole(db, a.initUser);
    passwordClause = PasswordClause(db, a.initUser, a.passwordStdin);
  }
  TPgTransaction transaction(db);
  CreatePostgresCardIndex(db);
  if (!a.initUser.isEmpty()) AddClerk(db, PostgresClerkRole(db.Database()), a.initUser, passwordClause);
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
  for (const QString& name : Members(db, ClerkRole(db, a))) print(name);
  return 0;
}

int AddClerkOnServer(const AdminArguments& a, const TPrintLine& print) {
  RequireServerName(a.account);
  TPgDatabase db(ServerLogin(a.dir));
  const QString role = ClerkRole(db, a);
  RefuseExistingRole(db, a.account);
  AddClerk(db, role, a.account, PasswordClause(db, a.account, a.passwordStdin));
  print(QStringLiteral("Added the account '%1'.").arg(a.account));
  return 0;
}

int SetClerkPasswordOnServer(const AdminArguments& a, const TPrintLine& print) {
  RequireServerName(a.account);
  TPgDatabase db(ServerLogin(a.dir));
  RequireClerk(db, ClerkRole(db, a), a);
  db.ExecScript(QStringLiteral("ALTER ROLE %1").arg(TPgDatabase::Quoted(a.account)) +
                PasswordClause(db, a.account, a.passwordStdin));
  print(QStringLiteral("Changed the password of '%1'.").arg(a.account));
  return 0;
}

int RemoveClerkOnServer(const AdminArguments& a, const TPrintLine& print) {
  RequireServerName(a.account);
  TPgDatabase db(ServerLogin(a.dir));
  const QString role = ClerkRole(db, a);
  RequireClerk(db, role, a);
  TPgTransaction transaction(db);
  db.ExecScript(QStringLiteral("REVOKE %1 FROM %2").arg(TPgDatabase::Quoted(role), TPgDatabase::Quoted(a.account)));
  // An account that is also another card index's clerk (or in another group) stays for that one.
  const QStringList others = RolesOf(db, a.account);
  if (others.isEmpty()) db.ExecScript(QStringLiteral("DROP ROLE %1").arg(TPgDatabase::Quoted(a.account)));
  transaction.Commit();
  print(others.isEmpty() ? QStringLiteral("Removed the account '%1'.").arg(a.account)
                         : QStringLiteral("Removed the account '%1' from the clerks of %2; it stays a member of %3.")
                               .arg(a.account, TargetName(a.dir), others.join(QStringLiteral(", "))));
  return 0;
}

int CheckOnServer(const AdminArguments& a, const TPrintLine& print) {
  QStringList problems;
  try {
    TPostgresConnection tables(ServerLogin(a.dir));
    TPgDatabase db(ServerLogin(a.dir));
    const QString role = PostgresClerkRole(db.Database());
    const bool clerksExist = PostgresRoleExists(db, role);
    if (!clerksExist)
      problems << QStringLiteral("The clerks' role %1 does not exist: no clerk can work; a card index made by an older "
                                 "normfond-admin gets it with 'normfond-admin upgrade'")
                      .arg(role);
    else if (!MayConnect(db, role))
      problems << QStringLiteral("The clerks' role %1 may not connect to the database").arg(role);
    if (MayConnect(db, QString()))
      problems << QStringLiteral("Every role of the server may connect to the database (CONNECT is granted to PUBLIC)");
    for (const TableDefinition& table : TableDefinitions()) {
      try {
        problems += FieldProblems(table, tables.Columns(table.name));
        if (clerksExist) problems += RightProblems(db, role, table);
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

int UpgradeOnServer(const AdminArguments& a, const TPrintLine& print) {
  TPgDatabase db(ServerLogin(a.dir));
  const QString role = PostgresClerkRole(db.Database());
  TPgTransaction transaction(db);
  // A role of that name that may not connect here is not this card index's: one left by a
  // dropped database of the same name, whose members must not come in with it.
  if (PostgresRoleExists(db, role) && !MayConnect(db, role))
    throw Exception(QStringLiteral("a role named %1 exists already and is not the clerks' role of %2; drop it, or give the "
                                   "database another name. Nothing was changed")
                        .arg(role, TargetName(a.dir)));
  const bool shared = PostgresRoleExists(db, SharedClerkRole());
  const QStringList moved = shared ? SharedClerks(db) : QStringList();
  const bool history = AddPostgresHistoryTable(db);
  try {
    GrantClerkRights(db);
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(QStringLiteral("Cannot give the card index in %1 a clerks' role of its own: %2").arg(TargetName(a.dir), e.Message()));
  }
  for (const QString& clerk : moved)
    if (!Members(db, role).contains(clerk))
      db.ExecScript(QStringLiteral("GRANT %1 TO %2").arg(TPgDatabase::Quoted(role), TPgDatabase::Quoted(clerk)));
  if (shared) RevokeSharedRights(db);
  transaction.Commit();
  if (history)
    print(QStringLiteral("Added the table of changes %1 to %2: every change made from now on is recorded.")
              .arg(HistoryTableDefinition().name, TargetName(a.dir)));
  print(QStringLiteral("The clerks of %1 are the members of its own role %2, the one role that may connect to it.")
            .arg(TargetName(a.dir), role));
  if (moved.isEmpty()) return 0;
  print(QStringLiteral("Made clerks of it the accounts of %1 that could connect: %2. They stay in %1 for the card "
                       "indexes not upgraded yet; take out any who do not belong here with 'normfond-admin user "
                       "remove NAME --dir postgres:...', which leaves their other card indexes alone. pg_hba.conf "
                       "lines naming +%1 for this database want +\"%3\" now.")
            .arg(SharedClerkRole(), moved.join(QStringLiteral(", ")), role));
  return 0;
}

int ImportOnServer(const AdminArguments& a, const TPrintLine& print) {
  const TJetImport import = ReadOldCardIndex(a, print);
  TPgDatabase db(ServerLogin(a.dir));
  QVector<TImportCount> counts;
  MakeCardIndex(db, a, [&] {
    const QString account = db.Value(QStringLiteral("SELECT current_user")).toString();
    TServerImportTarget target(db);
    counts = WriteImport(target, ImportedTables(import, a.oldDatabase, account));
  });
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
  TServerImportTarget target(db);
  CopyTables(demo, CardIndexTables(demo, [](const QString&, const QString&) { return true; }), target);
  print(QStringLiteral("Filled %1 with demonstration cards.").arg(TargetName(a.dir)));
  return 0;
}
