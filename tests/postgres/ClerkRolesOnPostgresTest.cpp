// Several card indexes on one server: each has a clerks' role of its own, its user commands
// reach its own clerks alone, and a card index made with the server's one shared role is
// moved over by upgrade.
#include "AdminOnPostgres.h"
#include "AdminProcess.h"
#include "PgDatabase.h"
#include "PgTestServer.h"
#include "PostgresSchema.h"
#include "TableDdl.h"
#include "TableDefinitions.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
const QByteArray kPassword = "пароль клерка\n";
const QString kPasswordText = QStringLiteral("пароль клерка");

TPgDatabase AdminOf(const PgTestDatabase& db) { return TPgDatabase(TPgLogin{TestServer().AdminDataSource(db.Name()), {}, {}}); }

// An account name no other test uses (roles belong to the whole server).
QString Unique(const QString& name, const PgTestDatabase& db) { return name + QLatin1Char('_') + db.Name().right(16); }

Outcome User(const QStringList& args, const PgTestDatabase& db, const QByteArray& input = {}) {
  return Admin(QStringList{QStringLiteral("user")} + args + QStringList{QStringLiteral("--dir"), AdminTarget(db)}, input);
}

QStringList Listed(const PgTestDatabase& db) {
  const Outcome list = User({QStringLiteral("list")}, db);
  EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
  return list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

Outcome InitWith(const PgTestDatabase& db, const QString& clerk) {
  return Admin({QStringLiteral("init"), AdminTarget(db), QStringLiteral("--user"), clerk, QStringLiteral("--password-stdin")},
               kPassword);
}

// The card index as older versions made it: the tables, and the rights of the one group
// role normfond_clerk that the clerks of every card index on the server belong to.
void MakeTheOldWay(const PgTestDatabase& db) {
  QStringList written, read;
  for (const TableDefinition& table : TableDefinitions())
    (table.declaresFields ? written : read) << TPgDatabase::Quoted(table.name);
  AdminOf(db).ExecScript(CreateTablesSql(TableDefinitions(), TSqlDialect::Postgres) + QStringLiteral(R"sql(
DO $$ BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'normfond_clerk') THEN CREATE ROLE normfond_clerk NOLOGIN; END IF;
END $$;
GRANT CONNECT ON DATABASE %1 TO normfond_clerk;
GRANT USAGE ON SCHEMA public TO normfond_clerk;
GRANT SELECT, INSERT, UPDATE, DELETE ON %2 TO normfond_clerk;
GRANT SELECT ON %3 TO normfond_clerk;
)sql").arg(db.Name(), written.join(QStringLiteral(", ")), read.join(QStringLiteral(", "))));
}

TEST(ClerkRolesOnPostgres, EachCardIndexListsLetsInAndChangesOnlyItsOwnClerks) {
  PgTestDatabase a{false}, b{false};
  const QString anna = Unique(QStringLiteral("anna"), a), boris = Unique(QStringLiteral("boris"), b);
  ASSERT_EQ(InitWith(a, anna).exitCode, 0);
  ASSERT_EQ(InitWith(b, boris).exitCode, 0);
  EXPECT_EQ(Listed(a), QStringList{anna});
  EXPECT_EQ(Listed(b), QStringList{boris});
  EXPECT_EQ(Admin({QStringLiteral("check"), AdminTarget(a)}).out, "OK\n");

  EXPECT_TRUE(WorksAs(a, anna, kPasswordText));
  EXPECT_FALSE(WorksAs(b, anna, kPasswordText)) << "a clerk of one card index logs in to another";
  EXPECT_TRUE(WorksAs(b, boris, kPasswordText));
  EXPECT_FALSE(WorksAs(a, boris, kPasswordText));

  // A's user commands do not reach B's clerk.
  ExpectOneErrorLine(User({QStringLiteral("passwd"), boris, QStringLiteral("--password-stdin")}, a, "другой пароль\n"));
  ExpectOneErrorLine(User({QStringLiteral("remove"), boris}, a));
  EXPECT_TRUE(WorksAs(b, boris, kPasswordText));

  // A login role of the server that is no card index's clerk connects to neither.
  const QString outsider = Unique(QStringLiteral("outsider"), a);
  AdminOf(a).ExecScript(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'outsider pw'").arg(outsider));
  EXPECT_FALSE(WorksAs(a, outsider, QStringLiteral("outsider pw")));
  AdminOf(a).ExecScript(QStringLiteral("DROP ROLE %1").arg(outsider));
}

TEST(ClerkRolesOnPostgres, UpgradeGivesACardIndexMadeTheOldWayItsOwnClerks) {
  PgTestDatabase a{false}, b{false};
  MakeTheOldWay(a);
  MakeTheOldWay(b);
  const QString olga = Unique(QStringLiteral("olga"), a);
  AdminOf(a).ExecScript(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE normfond_clerk")
                            .arg(olga, AdminOf(a).Literal(kPasswordText)));
  ASSERT_TRUE(WorksAs(a, olga, kPasswordText));
  ASSERT_TRUE(WorksAs(b, olga, kPasswordText));
  const Outcome before = User({QStringLiteral("list")}, a);
  ExpectOneErrorLine(before);
  EXPECT_NE(before.err.indexOf(QStringLiteral("upgrade")), -1) << before.err.toStdString();

  const Outcome upgrade = Admin({QStringLiteral("upgrade"), AdminTarget(a)});
  ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
  EXPECT_NE(upgrade.out.indexOf(olga), -1) << "the moved clerks are named: " << upgrade.out.toStdString();
  EXPECT_TRUE(Listed(a).contains(olga));
  EXPECT_EQ(Admin({QStringLiteral("check"), AdminTarget(a)}).out, "OK\n");
  EXPECT_TRUE(WorksAs(a, olga, kPasswordText));
  EXPECT_TRUE(WorksAs(b, olga, kPasswordText)) << "a card index not upgraded yet keeps its clerks";
  EXPECT_EQ(a.Exec("SELECT has_database_privilege('normfond_clerk', current_database(), 'CONNECT')").toBool(), false);
  EXPECT_EQ(a.Exec(R"(SELECT has_table_privilege('normfond_clerk', '"GOST"', 'SELECT'))").toBool(), false);

  // A clerk added to the upgraded card index is not one of the other's.
  const QString petr = Unique(QStringLiteral("petr"), a);
  ASSERT_EQ(User({QStringLiteral("add"), petr, QStringLiteral("--password-stdin")}, a, kPassword).exitCode, 0);
  EXPECT_TRUE(WorksAs(a, petr, kPasswordText));
  EXPECT_FALSE(WorksAs(b, petr, kPasswordText));

  // Once both are upgraded the clerk they share leaves one and keeps the other.
  ASSERT_EQ(Admin({QStringLiteral("upgrade"), AdminTarget(b)}).exitCode, 0);
  EXPECT_TRUE(Listed(b).contains(olga));
  EXPECT_FALSE(Listed(b).contains(petr));
  const Outcome remove = User({QStringLiteral("remove"), olga}, a);
  ASSERT_EQ(remove.exitCode, 0) << remove.err.toStdString();
  EXPECT_FALSE(Listed(a).contains(olga));
  EXPECT_FALSE(WorksAs(a, olga, kPasswordText));
  EXPECT_TRUE(WorksAs(b, olga, kPasswordText)) << "user remove on one card index locks the clerk out of another";

  // Run again, upgrade changes nothing.
  const QStringList clerks = Listed(a);
  ASSERT_EQ(Admin({QStringLiteral("upgrade"), AdminTarget(a)}).exitCode, 0);
  EXPECT_EQ(Listed(a), clerks);
  AdminOf(b).ExecScript(QStringLiteral("DROP ROLE %1").arg(olga));
}

TEST(ClerkRolesOnPostgres, UpgradeLetsNoLeftRoleOfTheSameNameIn) {
  PgTestDatabase db{false};
  AdminOf(db).ExecScript(CreateTablesSql(TableDefinitions(), TSqlDialect::Postgres));
  // A role of the name the card index's would get, as a dropped database of that name leaves it.
  const QString left = PostgresClerkRole(db.Name());
  AdminOf(db).ExecScript(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(TPgDatabase::Quoted(left)));
  const Outcome upgrade = Admin({QStringLiteral("upgrade"), AdminTarget(db)});
  ExpectOneErrorLine(upgrade);
  EXPECT_NE(upgrade.err.indexOf(left), -1) << upgrade.err.toStdString();
  EXPECT_FALSE(db.Exec(R"(SELECT has_table_privilege($1, '"GOST"', 'SELECT'))", {left}).toBool());
  EXPECT_TRUE(db.Exec("SELECT has_database_privilege('public', current_database(), 'CONNECT')").toBool()) << "a change was left";
  AdminOf(db).ExecScript(QStringLiteral("DROP ROLE %1").arg(TPgDatabase::Quoted(left)));
}

// `text` padded with `pad` to `bytes` bytes of UTF-8 (or one byte short, when `pad` is wider).
QString Padded(QString text, const QString& pad, int bytes) {
  while (text.toUtf8().size() + pad.toUtf8().size() <= bytes) text += pad;
  return text;
}

TEST(ClerkRolesOnPostgres, AccountNamesLongerThanTheServerKeepsAreRefusedWhole) {
  PgTestDatabase db{false};
  ASSERT_EQ(Admin({QStringLiteral("init"), AdminTarget(db)}).exitCode, 0);
  struct Case {
    QString name;
    bool taken;
  };
  const QString start = Unique(QStringLiteral("x"), db);
  const Case cases[] = {
      {Padded(start, QStringLiteral("a"), 63), true},
      {Padded(start, QStringLiteral("a"), 64), false},
      {Padded(start + QLatin1Char('b'), QStringLiteral("я"), 64) + QStringLiteral("я"), false},  // its 63rd byte splits a letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const Outcome add = User({QStringLiteral("add"), c.name, QStringLiteral("--password-stdin")}, db, kPassword);
    if (c.taken) {
      EXPECT_EQ(add.exitCode, 0) << add.err.toStdString();
      EXPECT_EQ(Listed(db), QStringList{c.name});
      EXPECT_TRUE(WorksAs(db, c.name, kPasswordText));
      EXPECT_EQ(User({QStringLiteral("remove"), c.name}, db).exitCode, 0);
      continue;
    }
    ExpectOneErrorLine(add);
    EXPECT_NE(add.err.indexOf(QStringLiteral("at most 63 bytes")), -1) << add.err.toStdString();
    const Outcome init = InitWith(PgTestDatabase{false}, c.name);
    ExpectOneErrorLine(init);
    EXPECT_EQ(db.Exec("SELECT count(*) FROM pg_roles WHERE rolname LIKE $1", {start + QLatin1Char('%')}).toInt(), 0)
        << "a role was made of the name cut";
  }
}

TEST(ClerkRolesOnPostgres, DatabasesWithLongNamesAlikeInTheirFirstBytesKeepTheirClerksApart) {
  // 63 bytes each with the random part at the end, which the role's name cannot hold whole.
  const QString prefix = Padded(QStringLiteral("Картотека \"О'Бриена\" \\ "), QStringLiteral("я"), 63 - 21);
  PgTestDatabase a{false, prefix}, b{false, prefix};
  ASSERT_NE(PostgresClerkRole(a.Name()), PostgresClerkRole(b.Name()));
  const QString anna = Unique(QStringLiteral("anna"), a), boris = Unique(QStringLiteral("boris"), b);
  const Outcome init = InitWith(a, anna);
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  ASSERT_EQ(InitWith(b, boris).exitCode, 0);
  EXPECT_EQ(Admin({QStringLiteral("check"), AdminTarget(a)}).out, "OK\n");
  EXPECT_EQ(Listed(a), QStringList{anna});
  EXPECT_TRUE(WorksAs(a, anna, kPasswordText));
  EXPECT_FALSE(WorksAs(b, anna, kPasswordText));
  EXPECT_TRUE(WorksAs(b, boris, kPasswordText));
}

TEST(ClerkRolesOnPostgres, EachDatabaseNameGivesADistinctRoleNameTheServerKeepsWhole) {
  QStringList names{QStringLiteral("normfond"), QStringLiteral("Normfond"), QStringLiteral("a b\"c")};
  for (const QString& pad : {QStringLiteral("a"), QStringLiteral("я"), QStringLiteral("𝔸")})
    for (int bytes = 44; bytes <= 63; ++bytes) names << Padded(QString(), pad, bytes) << Padded(QString(), pad, bytes) + QLatin1Char('z');
  names.removeDuplicates();
  QSet<QString> roles;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString role = PostgresClerkRole(name);
    EXPECT_LE(role.toUtf8().size(), kPostgresNameBytes);
    EXPECT_EQ(QString::fromUtf8(role.toUtf8()), role) << "a character was split";
    if (QStringLiteral("normfond_clerk_").size() + name.toUtf8().size() <= kPostgresNameBytes) {
      EXPECT_EQ(role, QStringLiteral("normfond_clerk_") + name);
    }
    roles << role;
  }
  EXPECT_EQ(roles.size(), names.size()) << "two databases share a clerks' role";
}
}  // namespace
