// On a server the clerks add entries to the table of changes and read them, and may never
// alter or remove one; upgrade gives a card index made before changes were recorded the
// table, with those rights.
#include "AdminOnPostgres.h"
#include "AdminProcess.h"
#include "PgDatabase.h"
#include "PgTestDatabase.h"
#include "PgTestServer.h"
#include "PostgresSchema.h"
#include "TableDdl.h"
#include "TableDefinitions.h"

#include <gtest/gtest.h>

namespace {
// Tries out the clerks' rights on the table of changes by running statements under a clerk's login
// and then looking at the rows through the test database's own connection. One test probes a ready
// database; the other drops the table from an initialised card index, runs upgrade and expects the
// table, its rights and the recording to be there.
const QString kHistory = TPgDatabase::Quoted(HistoryTableDefinition().name);

// Has no line end, as logins use it as it stands; init reads it from standard input with a newline
// added.
const QString kPassword = QStringLiteral("пароль клерка");

// Runs `sql` as the clerk `user`; the server's refusal, or empty when it was done.
QString AsClerk(const PgTestDatabase& db, const QString& sql, const QString& user = QStringLiteral("tester"),
                const QString& password = QStringLiteral("secret")) {
  TPgDatabase clerk(TPgLogin{db.DataSource(), user, password});
  try {
    clerk.ExecScript(sql);
    // Empty means done, so callers compare with an empty string. Only database errors become text;
    // any other exception leaves the function and fails the test.
    return {};
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
}

TEST(HistoryOnPostgres, TheClerkAddsAndReadsEntriesAndCanNeitherChangeNorDeleteThem) {
  PgTestDatabase db;
  EXPECT_EQ(AsClerk(db, QStringLiteral(R"(INSERT INTO %1 ("Tablitsa", "Klyuch", "Vid") VALUES ('GOST', 1, 'Izmenenie'))")
                            .arg(kHistory)),
            QString());
  // Shows only that the clerk may read, as the count itself is not returned; the next line fetches
  // it.
  EXPECT_EQ(AsClerk(db, QStringLiteral("SELECT count(*) FROM %1").arg(kHistory)), QString());
  ASSERT_EQ(db.Exec(QStringLiteral("SELECT count(*) FROM %1").arg(kHistory)).toInt(), 1);
  for (const QString& probe : {QStringLiteral(R"(UPDATE %1 SET "Polzovatel" = 'someone')"), QStringLiteral("DELETE FROM %1"),
                               QStringLiteral("TRUNCATE %1"), QStringLiteral("DROP TABLE %1"),
                               QStringLiteral(R"(ALTER TABLE %1 DROP COLUMN "Znacheniya")")}) {
    // Each probe runs in a call of its own, so one refusal cannot hide that another statement
    // would have been let through.
    const QString refused = AsClerk(db, probe.arg(kHistory));
    EXPECT_NE(refused, QString()) << probe.toStdString();
  }
  // A refusal message alone does not prove that nothing happened, so the row is counted again and
  // its account, never filled by the insert, must still be empty.
  EXPECT_EQ(db.Exec(QStringLiteral("SELECT count(*) FROM %1").arg(kHistory)).toInt(), 1);
  EXPECT_EQ(db.Exec(QStringLiteral(R"(SELECT "Polzovatel" FROM %1)").arg(kHistory)).toString(), QString());
}

TEST(HistoryOnPostgres, UpgradeAddsTheTableOfChangesAndChangesAreRecordedFromThenOn) {
  PgTestDatabase db{false};
  const QString clerk = QStringLiteral("vera_") + db.Name().right(16);
  ASSERT_EQ(Admin({QStringLiteral("init"), AdminTarget(db), QStringLiteral("--user"), clerk, QStringLiteral("--password-stdin")},
                  (kPassword + QLatin1Char('\n')).toUtf8())
                .exitCode,
            0);
  // Dropped by the administrator to leave the card index without a table of changes, the state
  // upgrade has to mend.
  TPgDatabase(TPgLogin{TestServer().AdminDataSource(db.Name()), {}, {}}).ExecScript(QStringLiteral("DROP TABLE %1").arg(kHistory));
  ASSERT_TRUE(WorksAs(db, clerk, kPassword)) << "a card index without it still works";

  const Outcome upgrade = Admin({QStringLiteral("upgrade"), AdminTarget(db)});
  ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
  EXPECT_NE(upgrade.out.indexOf(HistoryTableDefinition().name), -1) << upgrade.out.toStdString();
  EXPECT_EQ(Admin({QStringLiteral("check"), AdminTarget(db)}).out, "OK\n");
  // Does more than test the login: its work on the cards as this clerk produces the entry the next
  // line looks for.
  ASSERT_TRUE(WorksAs(db, clerk, kPassword));
  EXPECT_EQ(db.Exec(QStringLiteral(R"(SELECT "Polzovatel" FROM %1 WHERE "Tablitsa" = 'GOST')").arg(kHistory)).toString(), clerk);
  EXPECT_NE(AsClerk(db, QStringLiteral("DELETE FROM %1").arg(kHistory), clerk, kPassword), QString());

  const Outcome again = Admin({QStringLiteral("upgrade"), AdminTarget(db)});
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(again.out.indexOf(HistoryTableDefinition().name), -1) << "run again it adds nothing: " << again.out.toStdString();
}
}  // namespace
