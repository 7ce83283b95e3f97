// normfond-admin on a card index in a PostgreSQL database: init, the clerks' accounts,
// check, demo, and copying a whole card index with its table of changes between the two stores.
#include "AdminOnPostgres.h"
#include "AdminProcess.h"
#include "Exceptions.h"
#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "PostgresConnection.h"
#include "SqliteConnection.h"
#include "TableContents.h"
#include "TableDefinitions.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
// Gives each test a database and a folder of its own, so that normfond-admin can be run on either
// store and on copies between them.
class AdminOnPostgresTest : public ::testing::Test {
 protected:
  // With false the database has no card index yet, so init can run on it. One made without the
  // argument already has it, and init refuses that.
  PgTestDatabase empty{false};
  QTemporaryDir folder;

  static QString Target(const PgTestDatabase& db) { return AdminTarget(db); }
  // A role name no other test uses: roles belong to the whole server.
  QString Role(const char* name) const { return QString::fromLatin1(name) + QLatin1Char('_') + empty.Name(); }
  // Makes a card index in the folder, with a user whose password goes through the input. The tests
  // of copy need it, as either source or destination.
  Outcome InitFolder() const {
    return Admin({QStringLiteral("init"), folder.path(), QStringLiteral("--user"), QStringLiteral("tester"),
                  QStringLiteral("--password-stdin"), QStringLiteral("--fast-hash")},
                 "secret-pw\n");
  }
};

TEST_F(AdminOnPostgresTest, InitMakesACardIndexThatChecksOkWithAClerkWhoCanWork) {
  const QString clerk = Role("anna");
  const Outcome init = Admin({QStringLiteral("init"), Target(empty), QStringLiteral("--user"), clerk, QStringLiteral("--password-stdin")},
                             "пароль 1\n");
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  EXPECT_EQ(init.out.indexOf(TestServer().AdminDataSource(empty.Name())), -1) << "the output shows the connection string";
  const Outcome check = Admin({QStringLiteral("check"), Target(empty)});
  EXPECT_EQ(check.out, "OK\n") << check.out.toStdString() << check.err.toStdString();
  // Init itself fills this table, with five rows; the test has inserted nothing.
  EXPECT_EQ(empty.Exec(R"(SELECT count(*) FROM "Sostoyanie")").toInt(), 5);
  EXPECT_TRUE(WorksAs(empty, clerk, QStringLiteral("пароль 1")));
  // The wrong password must fail, or the success above could come from a server that asks for
  // none.
  EXPECT_FALSE(WorksAs(empty, clerk, QStringLiteral("пароль 2")));
}

TEST_F(AdminOnPostgresTest, InitOverACardIndexChangesNothingAndMakesNoAccount) {
  PgTestDatabase filled;
  const QString clerk = Role("boris");
  const Outcome init = Admin({QStringLiteral("init"), Target(filled), QStringLiteral("--user"), clerk, QStringLiteral("--password-stdin")},
                             "password-1\n");
  ExpectOneErrorLine(init);
  EXPECT_NE(init.err.indexOf(QStringLiteral("already exists")), -1) << init.err.toStdString();
  // Roles live outside the database, so a refused init could leave one behind without a trace in
  // its tables. That is why pg_roles is asked.
  EXPECT_EQ(filled.Exec("SELECT count(*) FROM pg_roles WHERE rolname = $1", {clerk}).toInt(), 0);
  // Still five: a second filling of the table would have doubled them or failed halfway.
  EXPECT_EQ(filled.Exec(R"(SELECT count(*) FROM "Sostoyanie")").toInt(), 5);
}

TEST_F(AdminOnPostgresTest, UserCommandsKeepTheClerksAccountsAndNoOtherRole) {
  PgTestDatabase db{false};
  ASSERT_EQ(Admin({QStringLiteral("init"), Target(db)}).exitCode, 0);
  const QString clerk = Role("vera");
  // Puts the command's words between "user" and "--dir" with the target, whereas init takes the
  // target as a plain argument. Passwords go through the input.
  const auto user = [&](const QStringList& args, const QByteArray& input = {}) {
    return Admin(QStringList{QStringLiteral("user")} + args + QStringList{QStringLiteral("--dir"), Target(db)}, input);
  };
  ASSERT_EQ(user({QStringLiteral("add"), clerk, QStringLiteral("--password-stdin")}, "first-pw\n").exitCode, 0);
  // The second add must fail and leave the account alone: the login below still uses the first
  // password.
  EXPECT_NE(user({QStringLiteral("add"), clerk, QStringLiteral("--password-stdin")}, "again-pw\n").exitCode, 0);
  // Split into lines so that the clerk's name must be a whole line, not a part of a longer name.
  EXPECT_TRUE(user({QStringLiteral("list")}).out.split('\n').contains(clerk));
  EXPECT_TRUE(WorksAs(db, clerk, QStringLiteral("first-pw")));

  ASSERT_EQ(user({QStringLiteral("passwd"), clerk, QStringLiteral("--password-stdin")}, "second-pw\n").exitCode, 0);
  EXPECT_FALSE(WorksAs(db, clerk, QStringLiteral("first-pw")));
  EXPECT_TRUE(WorksAs(db, clerk, QStringLiteral("second-pw")));

  // This role exists on the server but is no clerk of the card index, so remove must refuse it.
  // The count below shows that it is still there.
  const Outcome notAClerk = user({QStringLiteral("remove"), QStringLiteral("normfond_admin")});
  ExpectOneErrorLine(notAClerk);
  EXPECT_EQ(db.Exec("SELECT count(*) FROM pg_roles WHERE rolname = 'normfond_admin'").toInt(), 1);

  ASSERT_EQ(user({QStringLiteral("remove"), clerk}).exitCode, 0);
  EXPECT_FALSE(WorksAs(db, clerk, QStringLiteral("second-pw")));
  EXPECT_FALSE(user({QStringLiteral("list")}).out.split('\n').contains(clerk));
}

TEST_F(AdminOnPostgresTest, ARolesNewPasswordNeedsEightCharacters) {
  PgTestDatabase db{false};
  ASSERT_EQ(Admin({QStringLiteral("init"), Target(db)}).exitCode, 0);
  const QString clerk = Role("galina");
  const auto user = [&](const QStringList& args, const QByteArray& input) {
    return Admin(QStringList{QStringLiteral("user")} + args + QStringList{QStringLiteral("--dir"), Target(db)}, input);
  };
  const auto refusesShort = [](const Outcome& outcome) {
    ExpectOneErrorLine(outcome);
    EXPECT_NE(outcome.err.indexOf(QStringLiteral("at least 8 characters")), -1) << outcome.err.toStdString();
  };
  // "seven-7" has seven characters and "eight-88" below has eight, so the two stand on either side
  // of the limit.
  refusesShort(user({QStringLiteral("add"), clerk, QStringLiteral("--password-stdin")}, "seven-7\n"));
  // The refusal must come before the role is made, or an account without a valid password would
  // remain.
  EXPECT_EQ(db.Exec("SELECT count(*) FROM pg_roles WHERE rolname = $1", {clerk}).toInt(), 0);

  ASSERT_EQ(user({QStringLiteral("add"), clerk, QStringLiteral("--password-stdin")}, "eight-88\n").exitCode, 0);
  refusesShort(user({QStringLiteral("passwd"), clerk, QStringLiteral("--password-stdin")}, "short\n"));
  EXPECT_TRUE(WorksAs(db, clerk, QStringLiteral("eight-88"))) << "the password before stays";

  // A database without a card index is needed here: `db` already has one, and init could refuse it
  // for that reason instead of the short password.
  PgTestDatabase fresh{false};
  refusesShort(Admin({QStringLiteral("init"), Target(fresh), QStringLiteral("--user"), Role("dina"),
                      QStringLiteral("--password-stdin")},
                     "short\n"));
  EXPECT_EQ(fresh.Exec("SELECT count(*) FROM pg_roles WHERE rolname = $1", {Role("dina")}).toInt(), 0);
  EXPECT_EQ(user({QStringLiteral("remove"), clerk}, {}).exitCode, 0);
}

TEST_F(AdminOnPostgresTest, CheckNamesAMissingFieldAndAMissingRight) {
  ASSERT_EQ(Admin({QStringLiteral("init"), Target(empty)}).exitCode, 0);
  const QString role = QStringLiteral("normfond_clerk_") + empty.Name();
  // Three different faults are made by hand: a lost column, a right taken from the clerks' role
  // and a connection open to everyone. Role and database names are written into the text because
  // SQL parameters cannot stand for identifiers.
  empty.Exec(R"(ALTER TABLE "GOST" DROP COLUMN "Papka_GOST")");
  empty.Exec(QStringLiteral(R"(REVOKE INSERT ON "Kody_OKC" FROM %1)").arg(role));
  empty.Exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO PUBLIC").arg(empty.Name()));
  const Outcome check = Admin({QStringLiteral("check"), Target(empty)});
  // One run must report the three faults together, so check may not stop at the first. The
  // findings are expected in the output, not among the errors.
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.indexOf(QStringLiteral("GOST: Field 'Papka_GOST' not found")), -1) << check.out.toStdString();
  EXPECT_NE(check.out.indexOf(QStringLiteral("Kody_OKC: the clerks' role %1 lacks INSERT\n").arg(role)), -1) << check.out.toStdString();
  EXPECT_NE(check.out.indexOf(QStringLiteral("Every role of the server may connect")), -1) << check.out.toStdString();
}

TEST_F(AdminOnPostgresTest, CopyMovesTheDemoCardIndexToAFolderAndBackWithEveryKey) {
  PgTestDatabase original;
  PgTestDatabase back{false};
  ASSERT_EQ(Admin({QStringLiteral("demo"), Target(original)}).exitCode, 0);
  // With the smallest key gone, a copy that numbered the cards afresh would give other keys and be
  // caught below.
  original.Exec(R"(DELETE FROM "GOST" WHERE "ID_GOST" = (SELECT min("ID_GOST") FROM "GOST"))");  // keys with a gap
  // The record's own key is set to 7 by hand, so it too must be carried over as it is. The values
  // are a list of field, before and after; null after fits a deletion.
  original.Exec(R"(INSERT INTO "Istoriya_Izmeneniy" ("ID_Zapisi", "Tablitsa", "Klyuch", "ID_GOST", "Vid", "Polzovatel",
                   "Rabochee_Mesto", "Vremya", "Znacheniya") VALUES (7, 'GOST', 1, 1, 'Udalenie', 'ivanov', 'ws-7',
                   '2026-03-01 08:00:00', '[["Name_GOST","t:ГОСТ 1",null]]'))");
  ASSERT_EQ(InitFolder().exitCode, 0);
  const Outcome there = Admin({QStringLiteral("copy"), Target(original), folder.path()});
  ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
  EXPECT_NE(there.out.indexOf(QStringLiteral("GOST: ")), -1) << there.out.toStdString();
  const QString clerk = Role("copier");
  // The clerk is made now because the last step needs a login that can add a card to the copy.
  ASSERT_EQ(Admin({QStringLiteral("init"), Target(back), QStringLiteral("--user"), clerk, QStringLiteral("--password-stdin")},
                  "copier's password\n")
                .exitCode,
            0);
  const Outcome home = Admin({QStringLiteral("copy"), folder.path(), Target(back)});
  ASSERT_EQ(home.exitCode, 0) << home.err.toStdString();

  // Both ends are read as the administrator, so a clerk's rights cannot hide a row from the
  // comparison.
  TPostgresConnection from(TPgLogin{TestServer().AdminDataSource(original.Name()), {}, {}});
  TPostgresConnection to(TPgLogin{TestServer().AdminDataSource(back.Name()), {}, {}});
  const QString path = QDir(folder.path()).filePath(QStringLiteral("Data/Baza.dat"));
  TSqliteConnection between(path, DatabaseAccess(path, false));
  for (const TableDefinition& table : CardIndexSchema()) {
    SCOPED_TRACE(table.name.toStdString());
    const TableRows rows = ReadTable(from, table.name);
    // Both copies are compared with the original, so a failure tells whether the way to the folder
    // or the way back lost something.
    EXPECT_EQ(ReadTable(between, table.name), rows);
    EXPECT_EQ(ReadTable(to, table.name), rows);
    // Equal empty tables would show nothing about the copy, so the others must hold rows.
    if (table.name != QLatin1String("Sostoyanie")) {
      EXPECT_GT(rows.size(), 0);
    }
  }
  // The server's counters go on after the largest key copied.
  const qlonglong largest = back.Exec(R"(SELECT max("ID_GOST") FROM "GOST")").toLongLong();
  // WorksAs adds a card whose key the server chooses. If the largest key copied is 40, the new one
  // must be 41; a counter left at its start would run into copied keys.
  ASSERT_TRUE(WorksAs(back, clerk, QStringLiteral("copier's password")));
  EXPECT_EQ(back.Exec(R"(SELECT max("ID_GOST") FROM "GOST")").toLongLong(), largest + 1);
}

TEST_F(AdminOnPostgresTest, HistoryPrintsTheServersTableOfChanges) {
  ASSERT_EQ(Admin({QStringLiteral("init"), Target(empty)}).exitCode, 0);
  empty.Exec(R"(INSERT INTO "Istoriya_Izmeneniy" ("Tablitsa", "Klyuch", "ID_GOST", "Vid", "Polzovatel",
                "Rabochee_Mesto", "Vremya", "Znacheniya") VALUES ('GOST', 3, 3, 'Izmenenie', 'ivanov', 'ws-7',
                '2026-03-01 08:00:00', '[["Name_GOST","t:ГОСТ 3","t:ГОСТ 4"]]'))");
  // Run directly, not through Admin, to set the time zone: history prints local time, so the hour
  // expected below would otherwise depend on the machine.
  const Outcome o = RunProgram(QStringLiteral(NORMFOND_ADMIN),
                               {QStringLiteral("history"), Target(empty), QStringLiteral("--format"), QStringLiteral("csv")},
                               {.environment = {{QStringLiteral("TZ"), QStringLiteral("UTC")}}});
  ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
  // The stored kind 'Izmenenie' is printed as "changed", and the values lose their "t:" mark:
  // "t:ГОСТ 3" becomes "ГОСТ 3".
  EXPECT_EQ(o.out, QStringLiteral("Time,Account,Workstation,Table,Key,Kind,Field,Before,After\n"
                                  "2026-03-01 08:00:00,ivanov,ws-7,GOST,3,changed,Name_GOST,ГОСТ 3,ГОСТ 4\n"));
}

TEST_F(AdminOnPostgresTest, CopyRefusesADestinationThatHoldsCards) {
  PgTestDatabase filled;
  filled.Exec(R"(INSERT INTO "GOST" ("Name_GOST") VALUES ('ГОСТ 1'))");
  ASSERT_EQ(InitFolder().exitCode, 0);
  // The source is filled first, so that there are cards that could wrongly be added to the
  // destination.
  ASSERT_EQ(Admin({QStringLiteral("demo"), folder.path()}).exitCode, 0);
  const Outcome copy = Admin({QStringLiteral("copy"), folder.path(), Target(filled)});
  ExpectOneErrorLine(copy);
  EXPECT_NE(copy.err.indexOf(QStringLiteral("already holds rows in GOST")), -1) << copy.err.toStdString();
  EXPECT_EQ(copy.err.indexOf(TestServer().AdminDataSource(filled.Name())), -1) << "the message shows the connection string";
  // Only the card inserted above is left, so the refusal came before anything was copied.
  EXPECT_EQ(filled.Exec(R"(SELECT count(*) FROM "GOST")").toInt(), 1);
}
}  // namespace
