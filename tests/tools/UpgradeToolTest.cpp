// upgrade brings a folder's card index made before changes were recorded up to date: it gains
// the table of changes, which check then judges with the rest.
#include "AdminProcess.h"
#include "Schema.h"
#include "Sqlite.h"
#include "TableDefinitions.h"

#include <gtest/gtest.h>

namespace {
// Makes a folder's card index look older by dropping its table of changes, or spoils that table,
// and then runs upgrade and check on it. Holds and the tests open the database only between runs
// of the program, in short scopes that close it again.
const QString kHistory = HistoryTableDefinition().name;

bool Holds(const QString& database, const QString& table) {
  TSqliteDatabase db(database, TSqliteDatabase::TMode::ReadOnly);
  return HasTable(db, table);
}

TEST_F(AdminToolTest, UpgradeAddsTheTableOfChangesToAnOlderFolderOnce) {
  ASSERT_EQ(Init().exitCode, 0);
  ASSERT_TRUE(Holds(Database(), kHistory)) << "init makes it";
  {
    TSqliteDatabase db(Database(), TSqliteDatabase::TMode::ReadWrite);
    db.Exec(QStringLiteral("DROP TABLE %1").arg(kHistory));
  }
  // check accepts a card index that lacks the table, so only upgrade makes a difference between
  // the two states.
  EXPECT_EQ(Admin({QStringLiteral("check"), Dir()}).out, "OK\n") << "a card index without it is sound";

  const Outcome upgrade = Admin({QStringLiteral("upgrade"), Dir()});
  ASSERT_EQ(upgrade.exitCode, 0) << upgrade.err.toStdString();
  EXPECT_NE(upgrade.out.indexOf(kHistory), -1) << upgrade.out.toStdString();
  EXPECT_TRUE(Holds(Database(), kHistory));
  EXPECT_EQ(Admin({QStringLiteral("check"), Dir()}).out, "OK\n");

  // The second run finds the table in place, says so and still succeeds, so upgrade can be
  // repeated.
  const Outcome again = Admin({QStringLiteral("upgrade"), Dir()});
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_NE(again.out.indexOf(QStringLiteral("up to date")), -1) << again.out.toStdString();
}

TEST_F(AdminToolTest, CheckNamesATableOfChangesOfTheWrongShape) {
  ASSERT_EQ(Init().exitCode, 0);
  {
    TSqliteDatabase db(Database(), TSqliteDatabase::TMode::ReadWrite);
    // Both statements run in one Exec. The table keeps its name but loses most of its columns, so
    // finding it by name is not enough for check to pass it.
    db.Exec(QStringLiteral("DROP TABLE %1; CREATE TABLE %1 (ID_Zapisi INTEGER PRIMARY KEY, Tablitsa VARCHAR(64))").arg(kHistory));
  }
  const Outcome check = Admin({QStringLiteral("check"), Dir()});
  EXPECT_EQ(check.exitCode, 1);
  // check prints what it finds on standard output, naming the table and a missing column.
  EXPECT_NE(check.out.indexOf(kHistory + QStringLiteral(": Field 'Znacheniya' not found")), -1) << check.out.toStdString();
}

TEST_F(AdminToolTest, UpgradeOfAFolderWithoutACardIndexSaysSoAndMakesNothing) {
  // Init() is not called, so there is no database to upgrade.
  const Outcome upgrade = Admin({QStringLiteral("upgrade"), Dir()});
  EXPECT_EQ(upgrade.exitCode, 1);
  EXPECT_NE(upgrade.err.indexOf(QStringLiteral("does not exist")), -1) << upgrade.err.toStdString();
  // SQLite can create a missing file when it opens one, so the test makes sure that no empty
  // database was left behind.
  EXPECT_FALSE(QFileInfo::exists(Database()));
}
}  // namespace
